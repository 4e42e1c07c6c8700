// The window's views of its settings: the comparison with a file and its "take this value",
// the backup browser (open into the window and undo, compare, save, delete) and the handover
// sheet as PDF.
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <QUndoStack>

#include "backup_browser.h"
#include "backup_store.h"
#include "compare_dialog.h"
#include "configuration_compare.h"
#include "gprs_file.h"
#include "image_encoder.h"
#include "image_text.h"
#include "pdf_text.h"
#include "sheet_dialog.h"
#include "text_files.h"
#include "view_actions.h"
#include "window_fixture.h"

namespace zat::ui::test {
namespace {

// The factory configuration with the edits made.
model::Form* edited(model::Form& f, const std::function<void(model::Form&)>& edit) {
    // Resetting to the factory configuration has to come first, so that the edit is not
    // overwritten; the image is filled last, so that f.SEND_EEPROM holds the edited settings for
    // the backup and file helpers that read it.
    f.Command_flat_Click();
    edit(f);
    image::fill_send_eeprom(f);
    return &f;
}

// How a window with an undo stack would wrap a change of the whole window: the settings
// before and after, kept as a configuration file's bytes.
class WholeWindowChange : public QUndoCommand {
  public:
    // Nothing happens here: apply runs only on the first redo, which QUndoStack::push calls when
    // the command is pushed.
    WholeWindowChange(model::Form& form, const QString& what, std::function<void()> apply)
        : QUndoCommand(what), form_(form), apply_(std::move(apply)) {}
    // The first redo records the settings before and after the change and then drops apply_. Any
    // later redo, after an undo, restores the recorded after bytes and does not run the change
    // again.
    void redo() override {
        if (apply_) {
            before_ = snapshot();
            apply_();
            // Clearing apply_ is the only thing that tells the first redo from the later ones.
            apply_ = nullptr;
            after_ = snapshot();
        } else {
            files::readGprsBytes(form_, after_);
        }
    }
    // This restores the window to the bytes taken before the change. If the first redo has not run
    // yet, before_ is still empty.
    void undo() override { files::readGprsBytes(form_, before_); }

  private:
    // Fills the image from the window's current fields before encoding it, so the snapshot
    // reflects edits made since the last fill. The bytes are those of a configuration file,
    // carrying the version caption.
    QByteArray snapshot() {
        image::fill_send_eeprom(form_);
        return files::gprsFileBytes(form_.SEND_EEPROM, form_.Label_version.caption(), {});
    }
    // The command holds a reference, so the form must outlive the command and the undo stack
    // holding it.
    model::Form& form_;
    std::function<void()> apply_;
    QByteArray before_;
    QByteArray after_;
};

class ViewsWindow : public WindowFixture {
  protected:
    ViewActions& views() { return program->window()->views(); }
    // Builds a configuration from the factory settings plus the edit and writes it into the
    // fixture's folder with a fixed timestamp. It returns the path for the file dialog queue.
    QString configurationFile(const QString& name, const std::function<void(model::Form&)>& edit) {
        model::Form f;
        edited(f, edit);
        const QString path = dir.filePath(name);
        files::writeGprsFile(f, path, QDateTime(QDate(2026, 12, 13), QTime(10, 0)));
        return path;
    }
    // Stores the edited image as a backup made by a read, under the given time and origin. The
    // EXPECT shows the store's error text if it fails, and the path is returned either way.
    QString backup(const QDateTime& when, const files::BackupOrigin& origin,
                   const std::function<void(model::Form&)>& edit) {
        model::Form f;
        edited(f, edit);
        const files::BackupResult r = files::storeBackup(
            image::imageFromCompactText(f.SEND_EEPROM), QStringLiteral("2i0.7"),
            files::BackupReason::Read, when, backups(), files::kBackupsKept, origin);
        EXPECT_TRUE(r.ok()) << r.error.toStdString();
        return r.path;
    }
    QString backups() const { return dir.filePath(QStringLiteral("backups")); }
};

TEST_F(ViewsWindow, TheWindowComparedWithAFileListsTheDifferencesByPageAndTakesOneWithEnter) {
    open();
    const QString file = configurationFile(QStringLiteral("site.php"), [](model::Form& f) {
        f.Check_csd_in.setValue(1);
        f.Text_short2.setText(QStringLiteral("Dver"));
        f.phone[3].setText(QStringLiteral("+380671234567"));
    });
    int changes = 0;
    // Counting calls and applying at once shows that each take passes through this function and
    // changes the window immediately.
    views().setWindowChange([&](const QString&, const std::function<void()>& apply) {
        ++changes;
        apply();
    });
    dialogs.queueFile(file);
    views().compareWithFile();
    CompareDialog* d = views().compareDialog();
    ASSERT_NE(d, nullptr);
    // The settings come in page order: phone(3) is on the first page and Check_csd_in on the CSD
    // page. The same order appears in the three page groups below.
    EXPECT_EQ(d->listedSettings(),
              (QStringList{QStringLiteral("phone(3)"), QStringLiteral("Text_short2"),
                           QStringLiteral("Check_csd_in")}));
    // One group per page, in the order of the pages, each counting its lines.
    ASSERT_EQ(d->list()->topLevelItemCount(), 3);
    EXPECT_TRUE(d->list()->topLevelItem(0)->text(0).contains(QStringLiteral("РЕЖИМ, ТЕЛЕФОНЫ")));
    EXPECT_TRUE(d->list()->topLevelItem(1)->text(0).endsWith(QStringLiteral(": 1")));
    EXPECT_TRUE(d->list()->topLevelItem(2)->text(0).contains(QStringLiteral("CSD")));
    QTreeWidgetItem* first = d->list()->topLevelItem(0)->child(0);
    // The window's phone 3 is empty in the factory configuration, so the window's column shows
    // empty quotes beside the file's number.
    EXPECT_EQ(first->text(1), QStringLiteral("«»"));
    EXPECT_EQ(first->text(2), QStringLiteral("«+380671234567»"));

    // Enter on the line in focus takes the file's value into the window.
    d->list()->setFocus();
    // Focus falls on the first line, phone(3). Taking it removes that line from the list, and the
    // remaining lines keep their order.
    QTest::keyClick(d->list(), Qt::Key_Return);
    EXPECT_EQ(form().phone[3].text(), QStringLiteral("+380671234567"));
    EXPECT_EQ(changes, 1) << "the take went through the window's change function";
    EXPECT_EQ(d->listedSettings(),
              (QStringList{QStringLiteral("Text_short2"), QStringLiteral("Check_csd_in")}));
    // The button takes the next.
    ASSERT_TRUE(d->takeButton()->isEnabled());
    // After the first take the current line is Text_short2, so the button takes that one next.
    QTest::mouseClick(d->takeButton(), Qt::LeftButton);
    EXPECT_EQ(form().Text_short2.text(), QStringLiteral("Dver"));
    EXPECT_EQ(d->listedSettings(), QStringList{QStringLiteral("Check_csd_in")});
}

TEST_F(ViewsWindow, TheWindowAndADeviceNotReadCannotBeComparedAndTwoFilesTakeNoValues) {
    open();
    // No device has been read, so the dialog opens with nothing listed and a summary saying the
    // comparison cannot be made.
    views().compareWithDevice();
    ASSERT_NE(views().compareDialog(), nullptr);
    EXPECT_TRUE(views().compareDialog()->listedSettings().isEmpty());
    EXPECT_TRUE(views().compareDialog()->summary()->text().contains(QStringLiteral("нельзя")));

    const QString a = configurationFile(QStringLiteral("a.php"), [](model::Form&) {});
    const QString b = configurationFile(QStringLiteral("b.php"), [](model::Form& f) {
        f.Text_short1.setText(QStringLiteral("Kitchen"));
    });
    dialogs.queueFile(a);
    dialogs.queueFile(b);
    views().compareFiles();
    CompareDialog* d = views().compareDialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->listedSettings(), QStringList{QStringLiteral("Text_short1")});
    // When two files are compared, neither side is the window, so there is nowhere to take a
    // value: the button is hidden and takeCurrent refuses.
    EXPECT_TRUE(d->takeButton()->isHidden());
    EXPECT_FALSE(d->takeCurrent());
}

TEST_F(ViewsWindow, ABackupIsListedFilteredComparedOpenedIntoTheWindowAndUndone) {
    open();
    program->app().safeWrites().setBackupFolder(backups());
    const QString older = backup(QDateTime(QDate(2026, 12, 12), QTime(9, 0)),
                                 {QStringLiteral("ttyS0"), QString()}, [](model::Form&) {});
    const QString kitchen =
        backup(QDateTime(QDate(2026, 12, 13), QTime(11, 30)),
               {QStringLiteral("ttyUSB0"), QStringLiteral("A10K3X")},
               [](model::Form& f) { f.Text_short1.setText(QStringLiteral("Kitchen")); });

    QUndoStack undo;
    model::Form& f = form();
    // QUndoStack::push calls redo, so pushing the command is what applies the opened backup to the
    // window.
    views().setWindowChange([&](const QString& what, const std::function<void()>& apply) {
        undo.push(new WholeWindowChange(f, what, apply));
    });
    // The configuration is captured before anything is opened, so the test can check that undo
    // brings it back exactly.
    const app::Configuration before = app::configurationOf(f);

    views().showBackups();
    BackupBrowser* b = views().backupBrowser();
    ASSERT_NE(b, nullptr);
    // The newer backup is listed first. Its columns show time, port, serial number, version and
    // the reason, a read.
    EXPECT_EQ(b->listedPaths(), (QStringList{kitchen, older}));
    QTreeWidgetItem* top = b->list()->topLevelItem(0);
    EXPECT_EQ(top->text(0), QStringLiteral("13.12.2026 11:30:00"));
    EXPECT_EQ(top->text(1), QStringLiteral("ttyUSB0"));
    EXPECT_EQ(top->text(2), QStringLiteral("A10K3X"));
    EXPECT_EQ(top->text(3), QStringLiteral("2i0.7"));
    EXPECT_EQ(top->text(4), QStringLiteral("чтение"));
    // Typing into the filter keeps only the backups whose port matches, leaving the older one.
    QTest::keyClicks(b->filter(), QStringLiteral("ttyS0"));
    EXPECT_EQ(b->listedPaths(), QStringList{older});
    b->filter()->clear();
    ASSERT_TRUE(b->select(kitchen));

    // Compared with the window: the one setting.
    b->compareSelected();
    ASSERT_NE(views().compareDialog(), nullptr);
    EXPECT_EQ(views().compareDialog()->listedSettings(),
              QStringList{QStringLiteral("Text_short1")});

    // Opened (Enter on the line): the window holds the backup's settings, undone it holds
    // its own again.
    b->list()->setFocus();
    // Opening a backup also sets the window's file name to the backup's path and marks the window
    // as matching that file.
    QTest::keyClick(b->list(), Qt::Key_Return);
    EXPECT_EQ(f.Text_short1.text(), QStringLiteral("Kitchen"));
    EXPECT_EQ(f.Text_file_name.text(), kitchen);
    EXPECT_EQ(program->app().safeWrites().matchFile(), app::SafeWrites::Match::Same);
    ASSERT_EQ(undo.count(), 1);
    EXPECT_EQ(undo.text(0), QStringLiteral("Открыть резервную копию"));
    // Undo reads back the snapshot taken before the open, so no setting differs from the captured
    // configuration.
    undo.undo();
    EXPECT_TRUE(app::differences(f, app::configurationOf(f), before).empty());
    EXPECT_NE(f.Text_short1.text(), QStringLiteral("Kitchen"));
    // Redo reuses the stored after bytes; apply_ was dropped on the first redo and does not run
    // again.
    undo.redo();
    EXPECT_EQ(f.Text_short1.text(), QStringLiteral("Kitchen"));
}

TEST_F(ViewsWindow, ABackupIsSavedAsAFileUnchangedAndDeletedOnlyWhenTheInstallerSaysYes) {
    open();
    program->app().safeWrites().setBackupFolder(backups());
    const QString kept = backup(QDateTime(QDate(2026, 12, 13), QTime(11, 30)),
                                {QStringLiteral("ttyUSB0"), QString()}, [](model::Form&) {});
    views().showBackups();
    BackupBrowser* b = views().backupBrowser();
    ASSERT_TRUE(b->select(kept));

    const QString copy = dir.filePath(QStringLiteral("customer"));
    dialogs.queueFile(copy);
    b->saveSelected();
    // The dialog answers with a name without an extension, and the browser adds ".php". The saved
    // copy must be the backup's bytes, unchanged.
    EXPECT_EQ(files::readWholeFile(copy + QStringLiteral(".php")), files::readWholeFile(kept));

    // Answering No to the confirmation leaves the file in place. Only the Yes below deletes it and
    // empties the list.
    dialogs.queueAnswer(Dialogs::Answer::No);
    b->deleteSelected();
    EXPECT_TRUE(QFile::exists(kept));
    dialogs.queueAnswer(Dialogs::Answer::Yes);
    b->deleteSelected();
    EXPECT_FALSE(QFile::exists(kept));
    EXPECT_TRUE(b->listedPaths().isEmpty());
}

TEST_F(ViewsWindow, TheSheetOfTheFactoryConfigurationHasEveryPageAndTheOwnersTable) {
    open();
    form().phone[1].setText(QStringLiteral("+380501112233"));
    views().showSheet();
    SheetDialog* s = views().sheetDialog();
    ASSERT_NE(s, nullptr);
    s->note()->setPlainText(QStringLiteral("Объект 7, подъезд 2"));
    const QString pdf = dir.filePath(QStringLiteral("sheet"));
    dialogs.queueFile(pdf);
    ASSERT_TRUE(s->savePdf());

    // As with the saved copy, the browser adds the ".pdf" extension to the chosen name.
    const QString text = zat::test::pdfText(pdf + QStringLiteral(".pdf"));
    QStringList expected = {QStringLiteral("Объект 7, подъезд 2"), QStringLiteral("+380501112233")};
    for (int page = 0; page < MainWindow::kPages; ++page)
        expected << form().SSTab1.tabCaption(page);
    // The owners' table is expected to have one row for each of owners 1 to 8.
    for (int k = 1; k <= 8; ++k) expected << QStringLiteral("Хозяин %1").arg(k);
    for (const QString& e : expected) EXPECT_TRUE(text.contains(e)) << e.toStdString();
}

TEST_F(ViewsWindow, TheStripButtonsAreReachableByKeyboardAndNamed) {
    MainWindow& w = open();
    for (QPushButton* b :
         {views().compareButton(), views().backupsButton(), views().printButton()}) {
        ASSERT_NE(b, nullptr);
        EXPECT_TRUE(w.isAncestorOf(b));
        EXPECT_TRUE(b->focusPolicy() & Qt::TabFocus) << b->text().toStdString();
        EXPECT_FALSE(b->accessibleName().isEmpty()) << b->text().toStdString();
        EXPECT_FALSE(b->shortcut().isEmpty()) << b->text().toStdString();
    }
    // Ctrl+P opens the sheet (a button's shortcut clicks it a moment later).
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QTest::keyClick(&w, Qt::Key_P, Qt::ControlModifier);
    // QTRY_VERIFY keeps polling, because the shortcut clicks the button a moment after the key
    // press.
    QTRY_VERIFY(views().sheetDialog() != nullptr);
}

}  // namespace
}  // namespace zat::ui::test
