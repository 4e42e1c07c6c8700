// The window as keyboard users and assistive technology meet it: typed values stick,
// every input element has a name a person would say, check boxes follow their state
// however it changes, and Tab reads each page from left to right, top to bottom.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMessageBox>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include "element_labels.h"
#include "grid_widget.h"
#include "qt_dialogs.h"
#include "window_fixture.h"

namespace zat::ui::test {
namespace {

using KeyboardAndAccess = WindowFixture;

bool isInput(const model::Element& e) {
    switch (e.kind()) {
        case model::Kind::Text:
        case model::Kind::Check:
        case model::Kind::List:
        case model::Kind::Grid:
        case model::Kind::Button:
            return true;
        default:
            return false;
    }
}

QString accessibleText(QWidget* w, QAccessible::Text t) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
    return iface ? iface->text(t) : QString();
}

// The page that holds a widget (its tab index), or -1 for the strip beside the pages.
int pageOf(MainWindow& window, const QWidget* w) {
    for (int i = 0; i < window.tabs()->count(); ++i)
        if (window.tabs()->widget(i)->isAncestorOf(w)) return i;
    return -1;
}

TEST_F(KeyboardAndAccess, ClearingAFieldAndTypingGivesWhatWasTyped) {
    open();
    auto* filter = widget<QLineEdit>("Text_f_1");
    showPageOf(filter);
    filter->setFocus();
    filter->selectAll();
    QTest::keyClick(filter, Qt::Key_Backspace);
    // The rule's fallback stands in the emptied box, selected: typing replaces it.
    ASSERT_FALSE(filter->text().isEmpty());
    EXPECT_EQ(filter->selectedText(), filter->text());
    QTest::keyClicks(filter, QStringLiteral("25"));
    EXPECT_EQ(filter->text(), QStringLiteral("25"));
    EXPECT_EQ(form().Text_f_1.text(), QStringLiteral("25"));

    // Every field whose rule puts something into an emptied box: the whole of it is
    // selected.
    form().Check_gprs.setValue(1);
    int fallbacks = 0;
    for (model::Element* e : form().reg.all()) {
        auto* edit = qobject_cast<QLineEdit*>(program->window()->widget(e->fullName()));
        if (!edit || !edit->isEnabled() || edit->isReadOnly()) continue;
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        if (edit->text().isEmpty()) continue;
        ++fallbacks;
        EXPECT_EQ(edit->selectedText(), edit->text()) << e->fullName().toStdString();
        EXPECT_EQ(edit->cursorPosition(), 0) << e->fullName().toStdString();
    }
    EXPECT_GT(fallbacks, 10);
}

TEST_F(KeyboardAndAccess, EveryInputElementHasANameUniqueOnItsPageAndKeepsItsElementName) {
    MainWindow& window = open();
    QMap<int, QMap<QString, QString>> named;  // page -> accessible name -> element
    for (model::Element* e : form().reg.all()) {
        if (!isInput(*e)) continue;
        QWidget* w = window.widget(e->fullName());
        ASSERT_NE(w, nullptr) << e->fullName().toStdString();
        const QString name = accessibleText(w, QAccessible::Name).simplified();
        const std::string element = e->fullName().toStdString();
        EXPECT_FALSE(name.isEmpty()) << element;
        EXPECT_NE(name, e->fullName()) << "no human name for " << element;
        EXPECT_TRUE(accessibleText(w, QAccessible::Description)
                        .endsWith(QLatin1Char('[') + e->fullName() + QLatin1Char(']')))
            << element;
        QMap<QString, QString>& page = named[pageOf(window, w)];
        EXPECT_FALSE(page.contains(name)) << element << " and " << page.value(name).toStdString()
                                          << " are both \"" << name.toStdString() << "\"";
        page.insert(name, e->fullName());
    }
    // A few names as the installer reads them on screen.
    EXPECT_EQ(accessibleText(window.widget("phone(3)"), QAccessible::Name),
              QStringLiteral("Телефоны Хозяев, 3"));
    EXPECT_EQ(accessibleText(window.widget("Text_f_1"), QAccessible::Name),
              QStringLiteral("Фильтр, *10 мс, вход 1"));
    EXPECT_EQ(accessibleText(window.widget("Check_gprs"), QAccessible::Name),
              form().Check_gprs.caption());

    // Grid cells by row and column caption, unique within their grid.
    for (model::Element* e : form().reg.all()) {
        if (e->kind() != model::Kind::Grid) continue;
        const auto& g = static_cast<const model::Grid&>(*e);
        auto* w = qobject_cast<GridWidget*>(window.widget(e->fullName()));
        QAccessibleTableInterface* table =
            QAccessible::queryAccessibleInterface(w)->tableInterface();
        ASSERT_NE(table, nullptr);
        QSet<QString> cells;
        for (int r = g.fixedRows(); r < g.rows(); ++r) {
            for (int c = g.fixedCols(); c < g.cols(); ++c) {
                if (w->isRowHidden(r) || w->isColumnHidden(c)) continue;
                QAccessibleInterface* cell = table->cellAt(r, c);
                ASSERT_NE(cell, nullptr);
                const QString name = cell->text(QAccessible::Name);
                EXPECT_FALSE(name.isEmpty()) << e->fullName().toStdString() << r << "," << c;
                EXPECT_FALSE(cells.contains(name)) << name.toStdString();
                cells.insert(name);
            }
        }
    }

    // A caption label beside one field is that field's buddy.
    EXPECT_EQ(widget<QLabel>("Label21")->buddy(), window.widget("Text_charge2"));
}

TEST_F(KeyboardAndAccess, ACheckBoxRunsItsRuleOnceHoweverItsStateChanges) {
    open();
    auto* gprs = widget<QCheckBox>("Check_gprs");
    showPageOf(gprs);
    const struct {
        const char* how;
        std::function<void()> toggle;
    } ways[] = {
        {"mouse",
         [&] { QTest::mouseClick(gprs, Qt::LeftButton, {}, QPoint(8, gprs->height() / 2)); }},
        {"space key", [&] { QTest::keyClick(gprs, Qt::Key_Space); }},
        {"accessibility toggle",
         [&] {
             QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(gprs);
             ASSERT_TRUE(iface->actionInterface());
             iface->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
         }},
    };
    // Every change of the box's value reaches its observers once.
    int changes = 0;
    form().Check_gprs.observers().add([&changes] { ++changes; });
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        form().Check_gprs.setValue(0);
        ASSERT_FALSE(widget("Text_gprs_period")->isEnabled());
        changes = 0;
        way.toggle();
        EXPECT_EQ(form().Check_gprs.value(), 1);
        EXPECT_TRUE(gprs->isChecked());
        EXPECT_TRUE(widget("Text_gprs_period")->isEnabled());  // the rule ran
        EXPECT_EQ(changes, 1);
    }
    // A change the model makes is drawn and runs nothing more.
    changes = 0;
    form().Check_gprs.setValue(0);
    EXPECT_FALSE(gprs->isChecked());
    EXPECT_EQ(changes, 1);
}

// Positions of the widgets Tab stops at on one page, in the order Tab visits them.
TEST_F(KeyboardAndAccess, TabVisitsEachPageInReadingOrder) {
    MainWindow& window = open();
    QTabWidget* tabs = window.tabs();
    for (int i = 0; i < tabs->count(); ++i) {
        SCOPED_TRACE(i);
        tabs->setCurrentIndex(i);
        QApplication::processEvents();
        QWidget* page = tabs->widget(i);
        QList<QWidget*> visited;
        QWidget* w = tabs;
        do {
            w = w->nextInFocusChain();
            if (page->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isVisible() &&
                !w->focusProxy())
                visited << w;
        } while (w != tabs);
        // Every field of the page is on the way.
        qsizetype fields = 0;
        for (QWidget* x : page->findChildren<QWidget*>())
            if ((x->focusPolicy() & Qt::TabFocus) && x->isVisible() && x->window() == &window &&
                !x->focusProxy())
                ++fields;
        EXPECT_EQ(visited.size(), fields);
        for (qsizetype k = 1; k < visited.size(); ++k) {
            const QRect a(visited[k - 1]->mapTo(page, QPoint()), visited[k - 1]->size());
            const QRect b(visited[k]->mapTo(page, QPoint()), visited[k]->size());
            const std::string pair =
                (visited[k - 1]->objectName() + QStringLiteral(" -> ") + visited[k]->objectName())
                    .toStdString();
            // Never back up to a line above; along one line, to the right.
            EXPECT_GT(b.bottom(), a.top()) << pair;
            if (std::abs(b.top() - a.top()) <= 2) {
                EXPECT_GT(b.x(), a.x()) << pair;
            }
        }
    }
}

TEST_F(KeyboardAndAccess, AGridCellIsClickedWithTheArrowsAndSpace) {
    open();
    auto* grid = widget<GridWidget>("MSFlexGrid_z_o");
    showPageOf(grid);
    const model::Grid& g = form().MSFlexGrid_z_o;
    ASSERT_EQ(grid->focusPolicy(), Qt::StrongFocus);
    grid->setFocus();
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(grid, &in);  // the keyboard starts at the first data cell
    QTest::keyClick(grid, Qt::Key_Down);
    QTest::keyClick(grid, Qt::Key_Right);
    const QModelIndex at = grid->currentIndex();
    ASSERT_TRUE(at.isValid());
    ASSERT_FALSE(grid->isFixedCell(at.row(), at.column()));
    const QString before = g.cell(at.row(), at.column());
    QTest::keyClick(grid, Qt::Key_Space);
    // The click rule ran on that cell: it is the model's current cell and its mark turned.
    EXPECT_EQ(g.row(), at.row());
    EXPECT_EQ(g.col(), at.column());
    EXPECT_NE(g.cell(at.row(), at.column()), before);

    // Grids that only show captions are passed over.
    EXPECT_EQ(widget("MSFlexGrid_gprs_label")->focusPolicy(), Qt::NoFocus);
}

TEST_F(KeyboardAndAccess, MainButtonsHaveShortcutsNamedInTheirToolTips) {
    MainWindow& window = open();
    const struct {
        const char* button;
        QKeySequence keys;
    } shortcuts[] = {
        {"Cmd(0)", QKeySequence(Qt::Key_F2)},
        {"Command_receiv", QKeySequence(Qt::Key_F5)},
        {"Command_send", QKeySequence(Qt::Key_F6)},
        {"Command_load_php", QKeySequence(Qt::CTRL | Qt::Key_O)},
        {"Command_save_gprs", QKeySequence(Qt::CTRL | Qt::Key_S)},
        {"Cmd(1)", QKeySequence(Qt::CTRL | Qt::Key_Q)},
    };
    for (const auto& s : shortcuts) {
        auto* b = widget<QPushButton>(QString::fromLatin1(s.button));
        EXPECT_EQ(b->shortcut(), s.keys) << s.button;
        EXPECT_TRUE(b->toolTip().endsWith(
            QLatin1Char('(') + s.keys.toString(QKeySequence::NativeText) + QLatin1Char(')')))
            << s.button << ": " << b->toolTip().toStdString();
    }

    // New captions (the caption file, the exchange's own relabelling) keep the shortcuts.
    form().Cmd[0].setCaption(QStringLiteral("Open"));
    form().Command_send.setCaption(QStringLiteral("Write"));
    form().Cmd[1].setCaption(QStringLiteral("Quit"));
    for (const auto& s : shortcuts)
        EXPECT_EQ(widget<QPushButton>(QString::fromLatin1(s.button))->shortcut(), s.keys)
            << s.button << " after a new caption";

    // F2 opens the port, as a click on "Соединиться (открыть порт)" does.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_F2);
    // A shortcut's click comes a moment later.
    for (int i = 0; i < 40 && !port.isOpen(); ++i) QTest::qWait(50);
    EXPECT_TRUE(port.isOpen());
}

TEST(MessageBoxes, EnterPressesTheDefaultButton) {
    zat::test::widgetsApp();
    QtDialogs dialogs;
    // Enter goes to the box once it is up; a box still up a moment later did not take it
    // and is closed so the test goes on.
    bool leftOpen = false;
    auto pressEnter = [&leftOpen] {
        QTimer::singleShot(0, [] {
            if (QWidget* box = QApplication::activeModalWidget())
                QTest::keyClick(box, Qt::Key_Return);
        });
        QTimer::singleShot(300, [&leftOpen] {
            if (QWidget* box = QApplication::activeModalWidget()) {
                leftOpen = true;
                box->close();
            }
        });
    };
    pressEnter();
    EXPECT_EQ(dialogs.question(QStringLiteral("?"), QStringLiteral("t"), true),
              Dialogs::Answer::No);
    pressEnter();
    EXPECT_EQ(dialogs.question(QStringLiteral("?"), QStringLiteral("t"), false),
              Dialogs::Answer::Yes);
    pressEnter();
    dialogs.message(QStringLiteral("done"), QStringLiteral("t"), Dialogs::Icon::Information);
    QTest::qWait(350);
    EXPECT_FALSE(leftOpen);
}

}  // namespace
}  // namespace zat::ui::test
