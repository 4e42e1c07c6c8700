#include "device_link.h"

#include <QDir>
#include <QFile>

namespace zat::test {

bool DeviceLink::pointAt(const QString& target) {
    if (!path_.isEmpty()) QFile::remove(path_);
    path_.clear();
    if (target.isEmpty() || !dir_.isValid()) return false;
    // Open to every user, as /dev/pts is: a test may open the terminal as another user.
    QFile::setPermissions(dir_.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                           QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                           QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                           QFileDevice::ExeOther);
    const QString link = QDir(dir_.path()).filePath(QStringLiteral("line"));
    if (!QFile::link(target, link)) return false;
    path_ = link;
    return true;
}

}  // namespace zat::test
