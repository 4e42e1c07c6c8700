/*
 * Puts the Dialogs interface on Qt Widgets. message and question each build a modal QMessageBox
 * with plain text, parented to the stored window, and take their title from boxTitle. chooseFile
 * turns the program's "|"-separated filter into Qt's form with qtFilter and picks a starting
 * folder. It then stores the chosen file's folder in lastFolder_, so a later dialog without a
 * folder of its own starts there.
 */
#include "qt_dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QStringList>

namespace zat {

namespace {
// Maps the program's icon to Qt's. Exclamation becomes Warning, and None, or any value the switch
// does not list, ends as NoIcon.
QMessageBox::Icon qtIcon(Dialogs::Icon icon) {
    switch (icon) {
        case Dialogs::Icon::Information:
            return QMessageBox::Information;
        case Dialogs::Icon::Critical:
            return QMessageBox::Critical;
        case Dialogs::Icon::Exclamation:
            return QMessageBox::Warning;
        case Dialogs::Icon::Question:
            return QMessageBox::Question;
        case Dialogs::Icon::None:
            break;
    }
    return QMessageBox::NoIcon;
}
}  // namespace

// The application name replaces the title only when the title is empty and the option is set;
// otherwise the title is kept as given.
QString QtDialogs::boxTitle(const QString& title) const {
    return title.isEmpty() && options_.untitledShowsProgramName ? QApplication::applicationName()
                                                                : title;
}

void QtDialogs::message(const QString& text, const QString& title, Icon icon) {
    QMessageBox box(qtIcon(icon), boxTitle(title), text, QMessageBox::Ok, parent_);
    // Plain text, so markup-like characters in a message are shown as typed rather than read as
    // rich text.
    box.setTextFormat(Qt::PlainText);
    // Enter (and Escape) close the box.
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    box.exec();
}

Dialogs::Answer QtDialogs::question(const QString& text, const QString& title, bool defaultNo) {
    QMessageBox box(QMessageBox::Question, boxTitle(title), text,
                    QMessageBox::Yes | QMessageBox::No, parent_);
    box.setTextFormat(Qt::PlainText);
    // defaultNo only decides which button Enter presses; Escape answers No either way.
    box.setDefaultButton(defaultNo ? QMessageBox::No : QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::No);
    const int result = box.exec();
    // Any exec result other than Yes or No becomes Cancel.
    return result == QMessageBox::Yes  ? Answer::Yes
           : result == QMessageBox::No ? Answer::No
                                       : Answer::Cancel;
}

QString QtDialogs::qtFilter(const QString& filter) {
    // Pairs of description and pattern separated by "|".
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    // Walks whole pairs only. "Name (*.php)|*.php|" splits into three parts; the pair at 0 is
    // used, and the empty trailing part is dropped because 3 < 3 fails.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts[i].trimmed();
        const QString pattern = parts[i + 1].trimmed();
        if (pattern.isEmpty()) continue;
        // "Name (*.php)" already contains "*.php" and is kept as is; "PHP|*.php" becomes "PHP
        // (*.php)".
        out << (description.contains(pattern)
                    ? description
                    : description + QStringLiteral(" (") + pattern + QStringLiteral(")"));
    }
    return out.join(QStringLiteral(";;"));
}

QString QtDialogs::chooseFile(const FileRequest& request) {
    QString dir = request.initialDir;
    // The order is the request's folder, then the remembered folder if it still exists, then the
    // working directory if the option asks for it; otherwise it stays empty and Qt picks the
    // folder.
    if (dir.isEmpty() && !lastFolder_.isEmpty() && QDir(lastFolder_).exists()) dir = lastFolder_;
    if (dir.isEmpty() && options_.startInWorkingDir) dir = QDir::currentPath();
    QFileDialog dialog(parent_, request.title, dir, qtFilter(request.filter));
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(request.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    // The program decides about replacing a file; the dialog does not ask.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.setOption(QFileDialog::ReadOnly, false);
    if (!request.proposedName.isEmpty()) dialog.selectFile(request.proposedName);
    // A cancelled dialog, or one that returns no file, gives an empty string.
    if (dialog.exec() != QDialog::Accepted) return QString();
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) return QString();
    lastFolder_ = QFileInfo(chosen.first()).absolutePath();
    return chosen.first();
}

}  // namespace zat
