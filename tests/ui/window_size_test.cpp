// The window on screens of laptop size and smaller: it opens inside the screen with room
// for the window manager's frame, and a smaller window scrolls instead of squeezing its
// controls over one another.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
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

TEST_F(WindowSize, FitsALaptopScreenWithItsFrameAndWithoutScrolling) {
    MainWindow& window = open();
    // CSD mode shows the clock button, the widest in the strip.
    form().Command_set_time.setVisible(true);
    QApplication::processEvents();
    auto* scroll = window.findChild<QScrollArea*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(scroll, nullptr);
    const QSize least = scroll->widget()->minimumSizeHint();
    // 1366 x 768 less a frame of 4 pixels a side, a title bar and a panel of 40 pixels each.
    EXPECT_LE(least.width(), 1366 - 8);
    EXPECT_LE(least.height(), 768 - 40 - 40);
}

TEST_F(WindowSize, SmallWindowScrollsAndKeepsEveryControlWhole) {
    MainWindow& window = open();
    window.resize(900, 500);
    QApplication::processEvents();
    auto* scroll = window.findChild<QScrollArea*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(scroll, nullptr);
    EXPECT_GT(scroll->horizontalScrollBar()->maximum(), 0);
    EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0);
    QTabWidget* tabs = window.tabs();
    for (int page = 0; page < tabs->count(); ++page) {
        tabs->setCurrentIndex(page);
        QApplication::processEvents();
        for (QWidget* w : window.findChildren<QWidget*>()) {
            if (w->objectName().isEmpty() || !w->isVisible()) continue;
            if (!qobject_cast<QAbstractButton*>(w) && !qobject_cast<QComboBox*>(w)) continue;
            EXPECT_GE(w->width(), w->sizeHint().width()) << w->objectName().toStdString();
            EXPECT_GE(w->height(), w->minimumSizeHint().height()) << w->objectName().toStdString();
        }
    }
}

}  // namespace
}  // namespace zat::ui::test

namespace zat::ui::test {
namespace {
// The window opens at the size its largest page needs, though it builds most pages later:
// showing them all asks for no more room than it was given.
TEST_F(WindowSize, PagesBuiltLaterNeedNoMoreRoomThanTheWindowOpenedWith) {
    MainWindow& window = open();
    auto* scroll = window.findChild<QScrollArea*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(scroll, nullptr);
    const QSize first = scroll->widget()->sizeHint();
    window.buildAllPages();
    QApplication::processEvents();
    EXPECT_EQ(scroll->widget()->sizeHint(), first);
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
    QWidget* content =
        window.findChild<QScrollArea*>(QString(), Qt::FindDirectChildrenOnly)->widget();
    const QSize first = content->sizeHint();
    const int firstHeight = content->heightForWidth(first.width());
    const QSize room = window.tabs()->widget(1)->sizeHint();
    window.buildAllPages();
    QApplication::processEvents();
    EXPECT_EQ(content->sizeHint(), first);
    EXPECT_LE(content->heightForWidth(first.width()), firstHeight);
    // The inputs page, the largest, as it needs to be.
    const QSize needed = window.tabs()->widget(1)->layout()->itemAt(0)->widget()->sizeHint();
    EXPECT_LE(room.width(), needed.width() * 103 / 100) << needed.width();
    EXPECT_LE(room.height(), needed.height() * 105 / 100) << needed.height();
}

INSTANTIATE_TEST_SUITE_P(Faces, WindowSizeInFace,
                         ::testing::Values(6.0, 7.0, 8.0, 9.0, 9.5, 10.0, 10.5, 11.0, 12.0, 13.0,
                                           14.0, 16.0));

}  // namespace
}  // namespace zat::ui::test
