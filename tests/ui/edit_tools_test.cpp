// The window's editing aids: changed settings marked against what was read from the device
// (or the file), taking values back, undo of a factory reset, finding a setting.
#include "edit_tools.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QUndoStack>

#include "change_marks.h"
#include "find_setting.h"
#include "grid_widget.h"
#include "setting_values.h"
#include "sim_device.h"
#include "sim_peer.h"
#include "window_fixture.h"
#include "window_history.h"
#include "window_reference.h"

namespace zat::ui::test {
namespace {

// window stays null until a test calls open() or connectDevice(), and tools() dereferences it, so
// every test opens the window first.
class EditTools_ : public WindowWithSimulatedDevice {
  protected:
    // Opens the window, connects the simulated device and waits for its settings.
    void connectDevice() {
        // ASSERT_NO_FATAL_FAILURE returns from here if connecting failed, so settle() never runs
        // on a half-connected window.
        window = &open();
        ASSERT_NO_FATAL_FAILURE(connectOpenWindow());
        settle();
    }
    // Lets the marks and the history take the last changes.
    void settle() {
        // Advances the shared clock 10 ms and then runs queued events; tests call this after each
        // model change and before reading marks, notes or the undo stack.
        clock.advance(10);
        QApplication::processEvents();
    }
    EditTools& tools() { return window->editTools(); }
    // The settings whose widgets carry a mark now.
    QStringList markedWidgets() {
        // Pages are built only when first shown, so all are built before looking; a widget counts
        // as marked when its zatChangeNote property is non-empty, and the names are sorted so
        // comparisons do not depend on the binder's order.
        window->buildAllPages();
        settle();
        QStringList names;
        for (QWidget* w : window->binder().widgets())
            if (!w->property("zatChangeNote").toString().isEmpty()) names << w->objectName();
        names.sort();
        return names;
    }
    QString tabText(int page) { return window->tabs()->tabText(page); }

    MainWindow* window = nullptr;
};

// Two edits on two pages are marked against the values read from the device: each tooltip ends
// with, and each accessible description begins with, a note quoting the old value, and each page's
// tab shows a count. Ctrl+Shift+Backspace on the focused field takes back that field alone,
// clearing its mark and its page's count.
TEST_F(EditTools_, AReadAndTwoEditsMarkExactlyThoseFieldsAndTakingOneBackClearsIt) {
    connectDevice();
    ASSERT_EQ(tools().reference().source(), app::WindowReference::Source::Device);
    EXPECT_TRUE(markedWidgets().isEmpty()) << markedWidgets().join(u' ').toStdString();
    const QString oldName = form().Text_short1.text();
    form().Text_short1.setText(QStringLiteral("Kitchen"));        // inputs page
    form().Text_email.setText(QStringLiteral("me@example.com"));  // modes page
    settle();

    EXPECT_EQ(markedWidgets(),
              (QStringList{QStringLiteral("Text_email"), QStringLiteral("Text_short1")}));
    QWidget* name = widget(QStringLiteral("Text_short1"));
    const QString note = QStringLiteral("изменено: в устройстве «%1»").arg(oldName);
    EXPECT_TRUE(name->toolTip().endsWith(note)) << name->toolTip().toStdString();
    EXPECT_TRUE(name->accessibleDescription().startsWith(note))
        << name->accessibleDescription().toStdString();
    // Page indices as the edit comments above give them; a page with one change reads its caption
    // plus " (1)", every other page its bare caption.
    const int inputs = 1, modes = 0;
    for (int page = 0; page < MainWindow::kPages; ++page) {
        const QString caption = form().SSTab1.tabCaption(page);
        const bool counted = page == inputs || page == modes;
        EXPECT_EQ(tabText(page), counted ? caption + QStringLiteral(" (1)") : caption) << page;
    }
    // Turning the page draws the captions again: the counts stay.
    window->tabs()->setCurrentIndex(3);
    EXPECT_EQ(tabText(inputs), form().SSTab1.tabCaption(inputs) + QStringLiteral(" (1)"));

    // The shortcut on the field with the cursor takes its value back.
    showPageOf(name);
    window->activateWindow();
    // The key goes to the window, so it is activated and the test waits for that before focusing
    // the field.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    name->setFocus();
    QTest::keyClick(window, Qt::Key_Backspace, Qt::ControlModifier | Qt::ShiftModifier);
    settle();
    EXPECT_EQ(form().Text_short1.text(), oldName);
    EXPECT_EQ(markedWidgets(), QStringList{QStringLiteral("Text_email")});
    EXPECT_FALSE(name->toolTip().contains(QStringLiteral("изменено")));
    EXPECT_FALSE(name->accessibleDescription().contains(QStringLiteral("изменено")));
    EXPECT_EQ(tabText(inputs), form().SSTab1.tabCaption(inputs));
    EXPECT_EQ(tabText(modes), form().SSTab1.tabCaption(modes) + QStringLiteral(" (1)"));
}

// A grid cell's change is noted on the cell, not as a widget mark, so only the check box and the
// list appear in markedWidgets though three settings changed; the neighbouring cell stays without
// a note.
TEST_F(EditTools_, GridCellsCheckBoxesAndListsAreMarkedAndAllComeBackAtOnce) {
    connectDevice();
    const std::vector<image::NamedValue> read = image::settingValues(form());
    window->buildAllPages();
    // Flipping between 0 and 1 makes the new value differ from the read one whatever the device
    // held.
    form().Check_gprs.setValue(form().Check_gprs.value() == 1 ? 0 : 1);
    form().Combo_sms1.setListIndex(form().Combo_sms1.listIndex() == 0 ? 1 : 0);
    form().MSFlexGrid_z_o.click(1, 2);
    settle();
    EXPECT_EQ(markedWidgets(),
              (QStringList{QStringLiteral("Check_gprs"), QStringLiteral("Combo_sms1")}));
    auto* grid = widget<GridWidget>(QStringLiteral("MSFlexGrid_z_o"));
    EXPECT_TRUE(grid->cellNote(1, 2).startsWith(QStringLiteral("изменено: в устройстве «")))
        << grid->cellNote(1, 2).toStdString();
    EXPECT_TRUE(grid->cellNote(1, 3).isEmpty());
    EXPECT_TRUE(
        widget(QStringLiteral("Check_gprs"))->toolTip().contains(QStringLiteral("отмечено»")));

    // After taking all back the values equal the whole snapshot read at connect, and every mark
    // and cell note is gone.
    tools().takeAllBackAction()->trigger();
    settle();
    EXPECT_EQ(image::settingValues(form()), read);
    EXPECT_TRUE(markedWidgets().isEmpty());
    EXPECT_TRUE(grid->cellNote(1, 2).isEmpty());
}

// With no read the window has nothing to compare against, so the first edit is unmarked; saving
// through a queued file answer makes that file the reference, and the next edit is marked against
// the saved Porch.
TEST_F(EditTools_, WithoutAReadTheSavedFileIsTheReference) {
    window = &open();
    EXPECT_EQ(tools().reference().source(), app::WindowReference::Source::None);
    form().Text_short2.setText(QStringLiteral("Porch"));
    settle();
    EXPECT_TRUE(markedWidgets().isEmpty()) << "nothing to compare with";
    dialogs.queueFile(dir.filePath(QStringLiteral("site.php")));
    form().Command_save_gprs.click();
    settle();
    ASSERT_EQ(tools().reference().source(), app::WindowReference::Source::File);
    form().Text_short2.setText(QStringLiteral("Shed"));
    settle();
    EXPECT_EQ(markedWidgets(), QStringList{QStringLiteral("Text_short2")});
    EXPECT_TRUE(widget(QStringLiteral("Text_short2"))
                    ->toolTip()
                    .endsWith(QStringLiteral("изменено: в файле «Porch»")));
}

// Five settings of four kinds are edited first. The reset asks; No leaves the edited values, Yes
// sets factory values as one undo step named like the question, Ctrl+Z brings every edited value
// back and Ctrl+Shift+Z returns to the factory values.
TEST_F(EditTools_, UndoOfAFactoryResetRestoresEveryValue) {
    connectDevice();
    form().Text_short1.setText(QStringLiteral("Kitchen"));
    form().Combo_out1.setListIndex(5);
    form().Check_gprs.setValue(form().Check_gprs.value() == 1 ? 0 : 1);
    form().MSFlexGrid_z_o.click(2, 1);
    form().phone[3].setText(QStringLiteral("+79001234567"));
    settle();
    const std::vector<image::NamedValue> edited = image::settingValues(form());

    // Asked first; No leaves everything.
    dialogs.queueAnswer(Dialogs::Answer::No);
    QTest::mouseClick(widget<QPushButton>(QStringLiteral("Command_flat")), Qt::LeftButton);
    settle();
    // Checked before back(), which needs a non-empty list.
    ASSERT_FALSE(dialogs.shown().empty());
    const auto& asked = dialogs.shown().back();
    EXPECT_EQ(asked.title, QStringLiteral("Сброс в заводские настройки"));
    EXPECT_TRUE(asked.text.contains(QStringLiteral("Изменится только окно")));
    EXPECT_TRUE(asked.text.contains(QStringLiteral("Записать настройки")));
    EXPECT_EQ(image::settingValues(form()), edited);

    dialogs.queueAnswer(Dialogs::Answer::Yes);
    QTest::mouseClick(widget<QPushButton>(QStringLiteral("Command_flat")), Qt::LeftButton);
    settle();
    const std::vector<image::NamedValue> factory = image::settingValues(form());
    ASSERT_NE(factory, edited);
    EXPECT_EQ(tools().history().stack().undoText(), QStringLiteral("Сброс в заводские настройки"));

    QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
    settle();
    const std::vector<image::NamedValue> undone = image::settingValues(form());
    // Every setting the undo left different becomes its own failure naming the setting and both
    // values, so a partial undo shows what it missed.
    for (const image::SettingChange& c : image::settingChanges(edited, undone))
        ADD_FAILURE() << c.name.toStdString() << ": " << c.before.toStdString() << " -> "
                      << c.after.toStdString();
    QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    settle();
    EXPECT_EQ(image::settingValues(form()), factory);
}

// Four growing texts in the focused field make one undo step and the edit of another field makes
// the second, so the count is 2; two undos restore the field's first text and leave nothing to
// undo.
TEST_F(EditTools_, TypingInAFieldIsOneStepAndUndoGoesBackPastIt) {
    window = &open();
    const QString before = form().Text_short3.text();
    auto* field = widget<QLineEdit>(QStringLiteral("Text_short3"));
    showPageOf(field);
    field->setFocus();
    field->selectAll();
    for (const char* part : {"D", "Do", "Doo", "Door"}) {
        form().Text_short3.setText(QString::fromLatin1(part));
        settle();
    }
    form().Text_short4.setText(QStringLiteral("Roof"));
    settle();
    QUndoStack& stack = tools().history().stack();
    EXPECT_EQ(stack.count(), 2);
    tools().undoAction()->trigger();
    tools().undoAction()->trigger();
    EXPECT_EQ(form().Text_short3.text(), before);
    EXPECT_FALSE(tools().undoAction()->isEnabled());
}

// Ctrl+F opens the find dialog, whose word box and match list both carry accessible names; Return
// after "e-mail" takes the first match, closes the dialog, focuses Text_email and turns to its
// page.
TEST_F(EditTools_, FindEmailLandsOnItsField) {
    window = &open();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QTest::keyClick(window, Qt::Key_F, Qt::ControlModifier);
    FindSettingDialog& find = tools().findDialog();
    ASSERT_TRUE(find.isVisible());
    EXPECT_FALSE(find.words()->accessibleName().isEmpty());
    EXPECT_FALSE(find.matches()->accessibleName().isEmpty());
    QTest::keyClicks(find.words(), QStringLiteral("e-mail"));
    ASSERT_GT(find.matches()->count(), 0);
    EXPECT_TRUE(find.matches()->item(0)->text().contains(QStringLiteral("страница «")));
    QTest::keyClick(find.words(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_FALSE(find.isVisible());
    QWidget* email = widget(QStringLiteral("Text_email"));
    EXPECT_EQ(window->focusWidget(), email) << find.matches()->item(0)->text().toStdString();
    EXPECT_TRUE(window->tabs()->currentWidget()->isAncestorOf(email));

    // By element name and by value too; a grid's cell is made the grid's current cell.
    std::vector<FoundSetting> byName = findSettings(form(), QStringLiteral("Text_short7"));
    ASSERT_EQ(byName.size(), 1u);
    EXPECT_EQ(byName[0].setting, QStringLiteral("Text_short7"));
    form().Text_short8.setText(QStringLiteral("Garage"));
    std::vector<FoundSetting> byValue = findSettings(form(), QStringLiteral("garage"));
    ASSERT_EQ(byValue.size(), 1u);
    EXPECT_EQ(byValue[0].setting, QStringLiteral("Text_short8"));
    EXPECT_TRUE(findSettings(form(), QStringLiteral("нет такой настройки")).empty());
}

}  // namespace
}  // namespace zat::ui::test
