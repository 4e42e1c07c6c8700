#pragma once

#include <QString>

namespace zat::data_folder {

// The per-user folder every program of the suite shares for the files an installer may
// edit (caption files, logo.jpg) and for its remembered choices:
// <the user's configuration folder>/zat-tools, usually ~/.config/zat-tools. Tests switch
// on QStandardPaths' test mode, which moves it away from the real home folder.
QString userFolder();

// The folder from which a program takes fileName: the working folder when the file is
// there (an installer who keeps a folder per customer starts the program in it),
// otherwise the per-user folder, which is created when missing so that a first start can
// write the file there. Falls back to the working folder when the per-user folder cannot
// be made.
QString folderFor(const QString& fileName, const QString& workingDir);

// The path from which a program reads fileName that it never writes (logo.jpg): in the
// working folder when it is there, otherwise in the per-user folder. Creates nothing.
QString pathFor(const QString& fileName, const QString& workingDir);

}  // namespace zat::data_folder
