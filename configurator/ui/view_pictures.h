#pragma once

#include <QString>

namespace zat::ui {

class MainWindow;

// For the documentation: pictures of the comparison view and the backup browser over a
// sample configuration and sample backups made in dir (compare.png, backups.png), and the
// handover sheet of that configuration (sheet.pdf); then the window with that configuration
// opened and three settings of one page edited, their changes marked (marked.png).
bool saveViewPictures(MainWindow& window, const QString& dir);

}  // namespace zat::ui
