// zatcfg names a setting with the words the started window shows beside it, grid cells with
// their row and column captions, without running the window's start-up.
#include "setting_labels.h"

#include <gtest/gtest.h>

#include "element_labels.h"
#include "form.h"
#include "setting_values.h"
#include "settings_sheet.h"

namespace zat::cli {
namespace {

TEST(SettingLabels, AreTheWordsOfTheStartedWindowForEverySetting) {
    const std::unique_ptr<model::Form> started = sheet::windowForm();
    int cells = 0;
    for (const auto& [name, value] : image::settingValues(*started)) {
        const QString expected = name + u' ' + model::describeSetting(*started, name);
        EXPECT_EQ(labelledName(name).toStdString(), expected.toStdString());
        cells += name.startsWith(QLatin1String("MSFlexGrid_"));
    }
    EXPECT_GT(cells, 100);
}

TEST(SettingLabels, LeaveANameTheWindowHasNoWordsForAsItIs) {
    EXPECT_EQ(labelledName(QStringLiteral("Text_nothing")), QStringLiteral("Text_nothing"));
    EXPECT_EQ(describeSettings({QStringLiteral("Text_nothing"), QStringLiteral("Text_short1")}),
              QStringLiteral("Text_nothing; ") + labelledName(QStringLiteral("Text_short1")));
}

}  // namespace
}  // namespace zat::cli
