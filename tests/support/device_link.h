#pragma once

#include <QString>
#include <QTemporaryDir>

namespace zat::test {

// A name of the test's own for a pseudo-terminal. The serial port locks a device under its
// name (/run/lock/LCK..pts_5), and a pts number is handed out again as soon as its terminal
// is freed: a program of another test that has just let go of pts/5 can still hold that lock
// for an instant, and a test opening the new pts/5 then finds the port "in use". A link in a
// directory of the test's own gives every test a lock name that nobody else uses.
class DeviceLink {
  public:
    DeviceLink() = default;
    explicit DeviceLink(const QString& target) { pointAt(target); }
    DeviceLink(const DeviceLink&) = delete;
    DeviceLink& operator=(const DeviceLink&) = delete;

    // Makes the link name `target`; false when it could not be made (path() is then empty).
    bool pointAt(const QString& target);
    // The link's path; empty when there is none.
    const QString& path() const { return path_; }

  private:
    QTemporaryDir dir_;
    QString path_;
};

}  // namespace zat::test
