#pragma once

#include <QString>
#include <stdexcept>

namespace zat {

// A failure raised inside a handler. It carries a number and a description like the
// platform's run-time errors, and is caught by the handlers that trap errors (port
// opening, SMS, start-up, file operations, exchange tick); it never crosses the event loop.
class ZatError : public std::runtime_error {
  public:
    ZatError(int number, const QString& description)
        : std::runtime_error(description.toStdString()),
          number_(number),
          description_(description) {}

    int number() const { return number_; }
    const QString& description() const { return description_; }

  private:
    int number_;
    QString description_;
};

// Error numbers used by this project's own failures.
namespace errnum {
inline constexpr int kPortNotFound = 8002;                      // no such serial device
inline constexpr int kPortInUse = 8005;                         // device held by another program
inline constexpr int kPortPermission = 8015;                    // no access to the device
inline constexpr int kInvalidPropertyValue = 380;               // a value an element cannot take
inline constexpr int kBadPortSettings = kInvalidPropertyValue;  // malformed settings string
inline constexpr int kPortOther = 8020;                         // any other open/IO failure
inline constexpr int kPortNotOpen = 8018;  // a write or read on a port that is not open
inline constexpr int kLineLost = 8021;     // the line went away while the port was open
inline constexpr int kFileNotFound = 53;
inline constexpr int kFileIo = 75;                // path/file access error
inline constexpr int kBadData = 13;               // malformed contents (image, file)
inline constexpr int kSubscriptOutOfRange = 381;  // an element or grid index beyond its range
inline constexpr int kInternalError = 51;         // a fault of the program itself
}  // namespace errnum

}  // namespace zat
