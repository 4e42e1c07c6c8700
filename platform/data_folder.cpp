/*
 * Chooses between the working folder and the per-user folder for a named file, preferring the
 * working folder whenever the file already exists there.
 */
#include "data_folder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace zat::data_folder {

QString userFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/zat-tools");
}

QString folderFor(const QString& fileName, const QString& workingDir) {
    if (QFileInfo::exists(QDir(workingDir).filePath(fileName))) return workingDir;
    const QString user = userFolder();
    // mkpath also succeeds when the folder already exists; only a failure to create it falls back
    // to workingDir.
    return QDir().mkpath(user) ? user : workingDir;
}

QString pathFor(const QString& fileName, const QString& workingDir) {
    const QString here = QDir(workingDir).filePath(fileName);
    return QFileInfo::exists(here) ? here : QDir(userFolder()).filePath(fileName);
}

}  // namespace zat::data_folder
