// The file dialogs open where the installer chose a file last (remembered between runs
// through RememberedChoices::lastFolder).
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>

#include "qt_dialogs.h"
#include "widgets_app.h"

namespace zat {
namespace {

// Answers the file dialog that is about to open with `file`; records the folder it opened in.
void answerNextDialog(const QString& file, QString* openedIn) {
    QTimer::singleShot(0, [file, openedIn] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            answerNextDialog(file, openedIn);
            return;
        }
        *openedIn = dialog->directory().absolutePath();
        dialog->selectFile(file);
        QMetaObject::invokeMethod(dialog, "accept");
    });
}

TEST(FileDialogFolder, NextDialogOpensWhereTheLastFileWasChosen) {
    test::widgetsApp();
    QTemporaryDir customer;
    QTemporaryDir remembered;
    ASSERT_TRUE(customer.isValid() && remembered.isValid());
    const QString site = customer.filePath("site.php");
    QFile(site).open(QIODevice::WriteOnly);

    QtDialogs dialogs;
    dialogs.setLastFolder(remembered.path());
    QString openedIn;
    answerNextDialog(site, &openedIn);
    EXPECT_EQ(dialogs.chooseFile({.title = QStringLiteral("Открыть"),
                                  .filter = QStringLiteral("Php Files (*.php)|*.php|"),
                                  .mustExist = true}),
              site);
    EXPECT_EQ(openedIn, QDir(remembered.path()).absolutePath());
    EXPECT_EQ(dialogs.lastFolder(), QDir(customer.path()).absolutePath());

    answerNextDialog(customer.filePath("new.php"), &openedIn);
    dialogs.chooseFile({.title = QStringLiteral("Сохранить"), .save = true});
    EXPECT_EQ(openedIn, QDir(customer.path()).absolutePath());
}

}  // namespace
}  // namespace zat
