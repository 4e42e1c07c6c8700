// A refused value names the setting as the installer sees it and takes the window to it.
#include <QApplication>
#include <QLineEdit>
#include <QTabWidget>

#include "element_labels.h"
#include "image_encoder.h"
#include "window_fixture.h"
#include "zat_error.h"

namespace zat::ui::test {
namespace {

using SettingFocus = WindowFixture;

TEST_F(SettingFocus, RefusedValueNamesLabelAndPageAndFocusesTheField) {
    MainWindow& window = open();
    const model::SettingPlace place = model::settingPlace(form(), QStringLiteral("Text_DS_Tmax"));
    ASSERT_GE(place.page, 0);
    const int elsewhere = place.page == 3 ? 4 : 3;
    form().SSTab1.setCurrentTab(elsewhere);
    // The field's rule lets a lone sign stand while it is typed; the image has no byte for it.
    form().Text_DS_Tmax.setText(QStringLiteral("-"));

    QString message;
    try {
        image::fill_send_eeprom(form());
    } catch (const ZatError& e) {
        message = e.description();
    }
    ASSERT_FALSE(message.isEmpty()) << "the value must be refused";
    EXPECT_TRUE(message.contains(QStringLiteral("«%1»").arg(place.label))) << message.toStdString();
    EXPECT_TRUE(message.contains(model::pageTitle(form(), place.page))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("\"-\""))) << message.toStdString();

    QApplication::processEvents();
    EXPECT_EQ(window.tabs()->currentIndex(), place.page);
    EXPECT_EQ(window.focusWidget(), widget("Text_DS_Tmax"));
    EXPECT_EQ(widget<QLineEdit>("Text_DS_Tmax")->selectedText(), QStringLiteral("-"));
}

}  // namespace
}  // namespace zat::ui::test
