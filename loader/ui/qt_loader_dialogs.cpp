/*
 * Shows the loader's message boxes, yes/no questions and file choosers with Qt widgets on top of
 * the parent window. Titles default to the application's name, texts are shown as plain text, and
 * filters written as name and pattern pairs split by bars are turned into Qt's filter syntax.
 */
#include "qt_loader_dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QStringList>

namespace zat::loader {
namespace {

// Exclamation becomes Qt's Warning; None and any unlisted value give no icon.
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

// A box without a title of its own carries the program's name.
QString titleOrName(const QString& title) {
    return title.isEmpty() ? QApplication::applicationName() : title;
}

}  // namespace

void QtLoaderDialogs::message(const QString& text, const QString& title, Icon icon) {
    QMessageBox box(qtIcon(icon), titleOrName(title), text, QMessageBox::Ok, parent_);
    // Plain text keeps a message with angle brackets from being read as markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

Dialogs::Answer QtLoaderDialogs::question(const QString& text, const QString& title,
                                          bool defaultNo) {
    QMessageBox box(QMessageBox::Question, titleOrName(title), text,
                    QMessageBox::Yes | QMessageBox::No, parent_);
    box.setTextFormat(Qt::PlainText);
    // The default button answers Enter: No when defaultNo is set.
    box.setDefaultButton(defaultNo ? QMessageBox::No : QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes ? Answer::Yes : Answer::No;
}

// Entries come in name and pattern pairs: "Firmware (*.u)|*.u|All|*.*" gives "Firmware (*.u);;All
// (*.*)". An unpaired last part is dropped, and so is an entry with an empty pattern.
QString QtLoaderDialogs::qtFilter(const QString& filter) {
    const QStringList parts = filter.split(u'|');
    QStringList out;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString name = parts[i].trimmed();
        const QString pattern = parts[i + 1].trimmed();
        if (pattern.isEmpty()) continue;
        // Qt takes the patterns from the last parentheses of each entry.
        out.append(name.endsWith(u')') ? name : name + QStringLiteral(" (") + pattern + u')');
    }
    return out.join(QStringLiteral(";;"));
}

QString QtLoaderDialogs::chooseFile(const FileRequest& request) {
    // An empty starting folder falls back to the current directory.
    const QString dir = request.initialDir.isEmpty() ? QDir::currentPath() : request.initialDir;
    const QString start =
        request.proposedName.isEmpty() ? dir : QDir(dir).filePath(request.proposedName);
    if (request.save)
        return QFileDialog::getSaveFileName(parent_, request.title, start,
                                            qtFilter(request.filter));
    return QFileDialog::getOpenFileName(parent_, request.title, start, qtFilter(request.filter));
}

}  // namespace zat::loader
