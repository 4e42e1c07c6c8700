// The window on screens of laptop size and smaller: it opens inside the screen with room
// for the window manager's frame, and in a smaller window the pages scroll inside their area
// instead of squeezing their controls over one another, while the strip beside them stays
// whole.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>

#include "window_fixture.h"

namespace zat::ui::test {
namespace {

using WindowSize = WindowFixture;

TEST_F(WindowSize, OpensInsideTheScreenWithRoomForItsFrame) {
    MainWindow& window = open();
    const QSize room = QGuiApplication::primaryScreen()->availableGeometry().size();
    EXPECT_LE(window.width() + 8, room.width());
    EXPECT_LE(window.height() + 40, room.height());
}

// The strip beside the pages: every control of it that is shown.
QList<QWidget*> stripControls(MainWindow& window) {
    QList<QWidget*> controls;
    for (const char* name :
         {"Cmd(0)", "cmbPort", "Combo_com", "txtComSet", "Check_csd_mode", "Label_link",
          "Command_receiv", "Command_send", "Command_set_time", "Label_ok", "Label_clock",
          "Command_flat", "Command_load_php", "Command_save_gprs", "Text_file_name", "Cmd(1)"})
        if (QWidget* w = window.widget(QString::fromLatin1(name)); w && w->isVisible())
            controls << w;
    controls << window.verifyCheck() << window.stateLine();
    return controls;
}

QScrollArea* pageArea(MainWindow& window) {
    return qobject_cast<QScrollArea*>(window.tabs()->currentWidget());
}

TEST_F(WindowSize, FitsALaptopScreenWithItsFrameAndWithoutScrolling) {
    MainWindow& window = open();
    // CSD mode shows the clock button, the widest in the strip.
    form().Command_set_time.setVisible(true);
    // 1366 x 768 less a frame of 4 pixels a side, a title bar and a panel of 40 pixels each.
    window.resize(1366 - 8, 768 - 40 - 40);
    window.tabs()->setCurrentIndex(1);  // the largest page
    QApplication::processEvents();
    EXPECT_EQ(pageArea(window)->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(pageArea(window)->verticalScrollBar()->maximum(), 0);
}

// A 1920 x 1080 laptop at 150 %: 1280 x 720, less the panel, the title bar and the borders.
// The strip stays whole beside the pages, which scroll inside their own area.
TEST_F(WindowSize, OnA1280By720ScreenTheStripIsWholeAndThePagesScroll) {
    MainWindow& window = open();
    form().Command_set_time.setVisible(true);
    form().Label_ok.setCaption(QStringLiteral("L    OK"));
    form().Label_clock.setCaption(QStringLiteral("12:00:00 01.01.14"));
    window.resize(1280 - 8, 720 - 40 - 40);
    QApplication::processEvents();
    EXPECT_LE(window.height(), 720 - 40 - 40) << "the window may not ask for more";
    const QRect inside = window.rect();
    for (QWidget* w : stripControls(window)) {
        const QRect at(w->mapTo(&window, QPoint()), w->size());
        EXPECT_TRUE(inside.contains(at)) << w->objectName().toStdString();
        EXPECT_GE(w->height(), w->minimumSizeHint().height()) << w->objectName().toStdString();
    }
    window.tabs()->setCurrentIndex(1);  // the largest page
    QApplication::processEvents();
    ASSERT_NE(pageArea(window), nullptr);
    EXPECT_GT(pageArea(window)->verticalScrollBar()->maximum(), 0);
}

TEST_F(WindowSize, SmallWindowScrollsItsPagesAndKeepsEveryControlWhole) {
    MainWindow& window = open();
    window.resize(900, 500);
    QApplication::processEvents();
    QTabWidget* tabs = window.tabs();
    for (int page = 0; page < tabs->count(); ++page) {
        tabs->setCurrentIndex(page);
        QApplication::processEvents();
        if (page == 1) {
            EXPECT_GT(pageArea(window)->horizontalScrollBar()->maximum(), 0);
            EXPECT_GT(pageArea(window)->verticalScrollBar()->maximum(), 0);
        }
        for (QWidget* w : window.findChildren<QWidget*>()) {
            if (!w->property("zatBound").toBool() || !w->isVisible()) continue;
            if (!qobject_cast<QAbstractButton*>(w) && !qobject_cast<QComboBox*>(w)) continue;
            EXPECT_GE(w->width(), w->sizeHint().width()) << w->objectName().toStdString();
            EXPECT_GE(w->height(), w->minimumSizeHint().height()) << w->objectName().toStdString();
        }
    }
    for (QWidget* w : stripControls(window))
        EXPECT_TRUE(window.rect().contains(QRect(w->mapTo(&window, QPoint()), w->size())))
            << w->objectName().toStdString();
}

}  // namespace
}  // namespace zat::ui::test

namespace zat::ui::test {
namespace {
// The window opens at the size its largest page needs, though it builds most pages later:
// showing them all asks for no more room than it was given.
TEST_F(WindowSize, PagesBuiltLaterNeedNoMoreRoomThanTheWindowOpenedWith) {
    MainWindow& window = open();
    const QSize first = window.sizeHint();
    window.buildAllPages();
    QApplication::processEvents();
    EXPECT_EQ(window.sizeHint(), first);
}
}  // namespace
}  // namespace zat::ui::test
namespace zat::ui::test {
namespace {
// The same in faces from 6 to 16 points: the room kept for the pages built later is enough
// (the window need not grow when they come) and hardly more than they need.
class WindowSizeInFace : public WindowFixture, public ::testing::WithParamInterface<double> {
  protected:
    WindowSizeInFace() : usual_(QApplication::font()) {
        QFont face = usual_;
        face.setPointSizeF(GetParam());
        QApplication::setFont(face);
    }
    ~WindowSizeInFace() override {
        program.reset();
        QApplication::setFont(usual_);
    }

  private:
    QFont usual_;
};

TEST_P(WindowSizeInFace, RoomKeptForPagesBuiltLaterFitsThem) {
    MainWindow& window = open();
    QWidget* content = &window;
    const QSize first = content->sizeHint();
    const int firstHeight = content->heightForWidth(first.width());
    const QSize room = window.tabs()->widget(1)->sizeHint();
    window.buildAllPages();
    QApplication::processEvents();
    EXPECT_EQ(content->sizeHint(), first);
    EXPECT_LE(content->heightForWidth(first.width()), firstHeight);
    // The inputs page, the largest, as it needs to be.
    const QSize needed = qobject_cast<QScrollArea*>(window.tabs()->widget(1))
                             ->widget()
                             ->layout()
                             ->itemAt(0)
                             ->widget()
                             ->sizeHint();
    EXPECT_LE(room.width(), needed.width() * 103 / 100) << needed.width();
    EXPECT_LE(room.height(), needed.height() * 105 / 100) << needed.height();
}

INSTANTIATE_TEST_SUITE_P(Faces, WindowSizeInFace,
                         ::testing::Values(6.0, 7.0, 8.0, 9.0, 9.5, 10.0, 10.5, 11.0, 12.0, 13.0,
                                           14.0, 16.0));

}  // namespace
}  // namespace zat::ui::test
