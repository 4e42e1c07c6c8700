#pragma once

#include <QString>
#include <QTemporaryDir>

namespace zat::test {

// A name of the test's own for a pseudo-terminal, as /dev/serial/by-id/... is a name of an
// adapter's own: the programs are given a link, as an installer often gives one. (The
// serial port locks the terminal itself, links followed, so two links to one terminal
// name one locked device.)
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
