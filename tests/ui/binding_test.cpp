// Every element of the form has exactly one widget of its name, and the two stay bound in
// both directions: model changes show at once, the installer's edits go through the rules.
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "drawing_widget.h"
#include "grid_widget.h"
#include "help_window.h"
#include "window_fixture.h"

namespace zat::ui::test {
namespace {

// The widget class an element of each kind is shown by.
bool rightKind(const model::Element& e, const QWidget* w) {
    switch (e.kind()) {
        case model::Kind::Text:
            return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w);
        case model::Kind::Check:
            return qobject_cast<const QCheckBox*>(w);
        case model::Kind::List:
            return qobject_cast<const QComboBox*>(w);
        case model::Kind::Grid:
            return qobject_cast<const GridWidget*>(w);
        case model::Kind::Label:
            return qobject_cast<const QLabel*>(w);
        case model::Kind::Button:
            return qobject_cast<const QPushButton*>(w);
        case model::Kind::Picture:
            return qobject_cast<const DrawingWidget*>(w);
        case model::Kind::Tab:
            return qobject_cast<const QTabWidget*>(w);
        case model::Kind::Window:
            return w->isWindow();
    }
    return false;
}

using BindingTest = WindowFixture;

TEST_F(BindingTest, EveryElementHasExactlyOneWidgetAndEveryNamedWidgetAnElement) {
    MainWindow& window = open();
    window.buildAllPages();
    const struct {
        QWidget* top;
        const model::Registry& reg;
    } windows[] = {{&window, form().reg}, {&window.helpWindow(), form().Form_help.reg}};

    for (const auto& [top, reg] : windows) {
        QSet<QString> names;
        for (const model::Element* e : reg.all()) {
            const QString name = e->fullName();
            names.insert(name);
            const QList<QWidget*> found = top->findChildren<QWidget*>(name);
            ASSERT_EQ(found.size(), 1) << "widgets named " << name.toStdString();
            EXPECT_TRUE(rightKind(*e, found[0])) << name.toStdString();
        }
        // The help window is a child of the main window: its names belong to its own form.
        for (const QWidget* w : top->findChildren<QWidget*>()) {
            const QString name = w->objectName();
            // Qt names some parts of its own widgets (the tab bar's scroll buttons).
            if (name.isEmpty() || name.startsWith(QLatin1String("qt_"))) continue;
            if (qobject_cast<const QTabBar*>(w->parentWidget())) continue;
            if (top == &window && window.helpWindow().isAncestorOf(w)) continue;
            EXPECT_TRUE(names.contains(name)) << "no element for widget " << name.toStdString();
        }
    }
}

// The window starts with the page in view and builds the others when first shown: a page
// built late shows the values, states, captions (as the caption file sets them) and tool
// tips its elements have by then, and draws their changes from then on.
TEST_F(BindingTest, APageBuiltLateShowsTheStateItsElementsHaveThen) {
    MainWindow& window = open();
    EXPECT_TRUE(window.pageBuilt(0));
    for (int page = 2; page < MainWindow::kPages; ++page) EXPECT_FALSE(window.pageBuilt(page));

    model::Form& f = form();
    f.Check_gprs.setCaption(QStringLiteral("Проба"));  // as the caption file relabels it
    f.Check_gprs.setValue(1);
    f.Text_ip.setText(QStringLiteral("10.1.2.3"));
    f.Text_ip.setToolTip(QStringLiteral("a tip set before the page was built"));
    QTest::mouseClick(window.tabs()->tabBar(), Qt::LeftButton, {},
                      window.tabs()->tabBar()->tabRect(5).center());
    EXPECT_TRUE(window.pageBuilt(5));
    auto* gprs = qobject_cast<QCheckBox*>(window.findChild<QWidget*>(QStringLiteral("Check_gprs")));
    ASSERT_NE(gprs, nullptr);
    EXPECT_EQ(gprs->text(), QStringLiteral("Проба"));
    EXPECT_TRUE(gprs->isChecked());
    auto* ip = window.findChild<QLineEdit*>(QStringLiteral("Text_ip"));
    ASSERT_NE(ip, nullptr);
    EXPECT_EQ(ip->text(), QStringLiteral("10.1.2.3"));
    EXPECT_TRUE(ip->isEnabled());
    EXPECT_EQ(ip->toolTip(), QStringLiteral("a tip set before the page was built"));
    EXPECT_TRUE(ip->accessibleDescription().startsWith(QStringLiteral("a tip set before")));
    f.Check_gprs.setValue(0);
    EXPECT_FALSE(gprs->isChecked());
    EXPECT_FALSE(ip->isEnabled());

    // A page the model turns to (a setting shown) is built as well.
    f.SSTab1.setCurrentTab(3);
    EXPECT_TRUE(window.pageBuilt(3));
    EXPECT_EQ(window.tabs()->currentIndex(), 3);
}

TEST_F(BindingTest, ModelChangesShowAtOnce) {
    open();
    model::Form& f = form();

    f.Text_pin.setText(QStringLiteral("ab"));
    EXPECT_EQ(widget<QLineEdit>("Text_pin")->text(), QStringLiteral("ab"));
    f.Check_tone_on.setValue(0);
    EXPECT_FALSE(widget<QCheckBox>("Check_tone_on")->isChecked());
    f.Check_tone_on.setValue(2);  // greyed, as an outside image can bring it
    EXPECT_EQ(widget<QCheckBox>("Check_tone_on")->checkState(), Qt::PartiallyChecked);
    f.Combo_out2.setListIndex(14);
    EXPECT_EQ(widget<QComboBox>("Combo_out2")->currentIndex(), 14);
    EXPECT_TRUE(widget("Text_Tds")->isEnabled());  // mode 14 enables the thermostat point
    EXPECT_EQ(widget("Combo_out2")->toolTip(), f.Combo_out2.toolTip());
    f.Combo_sms.setItems({QStringLiteral("a"), QStringLiteral("b")});
    EXPECT_EQ(widget<QComboBox>("Combo_sms")->count(), 2);
    EXPECT_EQ(widget<QComboBox>("Combo_sms")->currentIndex(), -1);

    f.MSFlexGrid_z_o.setCell(3, 4, QString());
    EXPECT_EQ(widget<GridWidget>("MSFlexGrid_z_o")->item(3, 4)->text(), QString());
    f.MSFlexGrid_z_o.setRowHeight(3, 1);
    EXPECT_TRUE(widget<GridWidget>("MSFlexGrid_z_o")->isRowHidden(3));

    f.Cmd[0].setCaption(QStringLiteral("Open & go"));
    EXPECT_EQ(widget<QPushButton>("Cmd(0)")->text(), QStringLiteral("Open && go"));
    f.Label_ok.setCaption(QStringLiteral("L    OK"));
    EXPECT_EQ(widget<QLabel>("Label_ok")->text(), QStringLiteral("L    OK"));
    f.Picture_z1.setDrawing(QStringLiteral("d1_of_d2_of"));
    EXPECT_EQ(widget<DrawingWidget>("Picture_z1")->drawing(), QStringLiteral("d1_of_d2_of"));

    f.Label_link.setVisible(true);
    EXPECT_FALSE(widget("Label_link")->isHidden());
    f.phone[3].setEnabled(false);
    EXPECT_FALSE(widget("phone(3)")->isEnabled());
    f.phone[3].setToolTip(QStringLiteral("tip"));
    EXPECT_EQ(widget("phone(3)")->toolTip(), QStringLiteral("tip"));
    f.SSTab1.setEnabled(false);
    EXPECT_FALSE(program->window()->tabs()->isEnabled());
    f.SSTab1.setCurrentTab(4);
    EXPECT_EQ(program->window()->tabs()->currentIndex(), 4);
}

TEST_F(BindingTest, BackColoursComeFromThePalette) {
    open();
    model::Form& f = form();
    QWidget* label8 = widget("Label8");
    const QColor highlight = label8->palette().color(QPalette::Highlight);
    const QColor face = QApplication::palette(label8).color(QPalette::Window);

    f.Label8.setBackColour(model::kSystemHighlight);
    EXPECT_TRUE(label8->autoFillBackground());
    EXPECT_EQ(label8->palette().color(QPalette::Window), highlight);
    f.Label8.setBackColour(model::kSystemButtonFace);
    EXPECT_EQ(label8->palette().color(QPalette::Window), face);
    EXPECT_NE(face, highlight);

    f.Command_send.setBackColour(model::kSystemHighlight);
    EXPECT_EQ(widget("Command_send")->palette().color(QPalette::Button), highlight);
    f.Label_clock.setBackColour(model::rgb(255, 0, 0));
    EXPECT_EQ(widget("Label_clock")->palette().color(QPalette::Window), QColor(255, 0, 0));
}

TEST_F(BindingTest, TypingShowsTheCorrectedTextAndKeepsTheCursorWhereTheInstallerTyped) {
    open();
    auto* filter = widget<QLineEdit>("Text_f_1");
    showPageOf(filter);
    filter->setFocus();
    filter->selectAll();
    QTest::keyClicks(filter, QStringLiteral("25"));
    EXPECT_EQ(filter->text(), QStringLiteral("25"));
    QTest::keyClick(filter, Qt::Key_0);  // 250 is still a byte
    EXPECT_EQ(form().Text_f_1.text(), QStringLiteral("250"));
    filter->selectAll();
    QTest::keyClicks(filter, QStringLiteral("300"));
    EXPECT_EQ(filter->text(), QStringLiteral("0"));
    EXPECT_EQ(form().Text_f_1.text(), QStringLiteral("0"));

    // The short texts cut at a character that is not printable ASCII; typing goes on at
    // the end of what is left.
    auto* text = widget<QLineEdit>("Text_short1");
    text->setFocus();
    text->setCursorPosition(2);
    QKeyEvent cyrillic(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("ы"));
    QApplication::sendEvent(text, &cyrillic);
    EXPECT_EQ(text->text(), QStringLiteral("ZO"));
    EXPECT_EQ(text->cursorPosition(), 2);
    QTest::keyClicks(text, QStringLiteral("X"));
    EXPECT_EQ(form().Text_short1.text(), QStringLiteral("ZOX"));
    EXPECT_EQ(text->cursorPosition(), 3);

    // A 32nd character brings the last accepted text back, with the cursor where it was
    // before the keystroke.
    const QString full(31, QLatin1Char('a'));
    form().Text_short1.setText(full);
    text->setCursorPosition(5);
    QTest::keyClicks(text, QStringLiteral("b"));
    EXPECT_EQ(text->text(), full);
    EXPECT_EQ(text->cursorPosition(), 5);
}

TEST_F(BindingTest, ChoicesAndChecksOfTheInstallerRunTheRules) {
    open();
    auto* gprs = widget<QCheckBox>("Check_gprs");
    showPageOf(gprs);
    ASSERT_FALSE(widget("Text_ip")->isEnabled());
    QTest::mouseClick(gprs, Qt::LeftButton, {}, QPoint(8, gprs->height() / 2));
    EXPECT_EQ(form().Check_gprs.value(), 1);
    EXPECT_TRUE(widget("Text_ip")->isEnabled());

    auto* sms = widget<QComboBox>("Combo_sms");
    showPageOf(sms);
    sms->setCurrentIndex(2);
    emit sms->activated(2);
    EXPECT_EQ(form().Combo_sms.listIndex(), 2);
    EXPECT_EQ(widget<QLineEdit>("Text_sms")->text(), QStringLiteral("Wdoasj8i"));
}

}  // namespace
}  // namespace zat::ui::test
