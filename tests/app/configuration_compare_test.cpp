// Two configurations compared: exactly the settings that differ, grouped by the pages in
// their order; values in the installer's words; a value taken into the window.
#include "configuration_compare.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QTemporaryDir>

#include "element_labels.h"
#include "form.h"
#include "gprs_file.h"
#include "image_encoder.h"
#include "start_up_steps.h"
#include "zat_error.h"

namespace zat::app {
namespace {

using model::Form;

class ConfigurationCompareTest : public ::testing::Test {
  protected:
    // A configuration file: the factory configuration with the edits made.
    QString fileWith(const QString& name, const std::function<void(Form&)>& edit) {
        Form f;
        f.Command_flat_Click();
        edit(f);
        image::fill_send_eeprom(f);
        const QString path = dir.filePath(name);
        files::writeGprsFile(f, path, QDateTime(QDate(2026, 12, 13), QTime(10, 0)));
        return path;
    }

    // A form with the window's captions for the labels.
    Form names;
    QTemporaryDir dir;
};

// Two configurations as typed values give the same lines as their named values do.
TEST_F(ConfigurationCompareTest, TypedConfigurationsDifferAsTheirNamedValuesDo) {
    Form a;
    a.Command_flat_Click();
    Form b;
    b.Command_flat_Click();
    b.Text_DS_Tmax.setText(QStringLiteral("+51"));  // a temperature
    b.Check_ring1.setValue(0);
    b.Combo_out2.setListIndex(3);
    b.Text_charge1.setText(QStringLiteral("0433"));  // a text of digits, not a number
    b.MSFlexGrid_temperature.click(1, 9);
    b.Text_email.setText(QStringLiteral("a@b.c"));
    const auto typedA = image::Settings::fromImage(image::encodeImage(a));
    const auto typedB = image::Settings::fromImage(image::encodeImage(b));

    const std::vector<Difference> typed = differences(names, typedA, typedB);
    const std::vector<Difference> named =
        differences(names, typedA.namedValues(), typedB.namedValues());
    QStringList settings;
    for (const Difference& d : typed) settings << d.setting;
    EXPECT_EQ(
        settings,
        (QStringList{QStringLiteral("Check_ring1"), QStringLiteral("Text_DS_Tmax"),
                     QStringLiteral("Text_email"), QStringLiteral("MSFlexGrid_temperature(1,9)"),
                     QStringLiteral("Combo_out2"), QStringLiteral("Text_charge1")}));
    ASSERT_EQ(typed.size(), named.size());
    for (std::size_t i = 0; i < typed.size(); ++i) {
        EXPECT_EQ(typed[i].setting, named[i].setting);
        EXPECT_EQ(typed[i].page, named[i].page);
        EXPECT_EQ(typed[i].label, named[i].label);
        EXPECT_EQ(typed[i].left, named[i].left);
        EXPECT_EQ(typed[i].right, named[i].right);
    }
}

TEST_F(ConfigurationCompareTest, TwoFilesDifferInExactlyTheEditedSettingsInTheOrderOfThePages) {
    const QString a = fileWith(QStringLiteral("a.php"), [](Form&) {});
    // Edited in an order that is neither the pages' nor the names'.
    const QString b = fileWith(QStringLiteral("b.php"), [](Form& f) {
        f.Check_csd_in.setValue(1);                           // CSD page
        f.Text_z[10].setText(QStringLiteral("Sire"));         // inputs page, output 3
        f.Combo_auto_oxrana_on.setListIndex(3);               // arming page
        f.Combo_mic.setListIndex(0);                          // owner call page
        f.Text_short2.setText(QStringLiteral("Dver"));        // inputs page
        f.MSFlexGrid_z_o.click(2, 1);                         // modes page, a grid cell
        f.phone[3].setText(QStringLiteral("+380671234567"));  // modes page
        f.Text_z[2].setText(QStringLiteral("Okno"));          // inputs page, input 3
    });

    const std::vector<Difference> d =
        differences(names, configurationOfFile(a), configurationOfFile(b));
    QStringList settings;
    std::vector<int> pages;
    for (const Difference& x : d) {
        settings << x.setting;
        pages.push_back(x.page);
    }
    // Fields before grid cells within a page; numbers in names in their natural order.
    EXPECT_EQ(
        settings,
        (QStringList{QStringLiteral("phone(3)"), QStringLiteral("MSFlexGrid_z_o(2,1)"),
                     QStringLiteral("Text_short2"), QStringLiteral("Text_z(2)"),
                     QStringLiteral("Text_z(10)"), QStringLiteral("Combo_mic"),
                     QStringLiteral("Combo_auto_oxrana_on"), QStringLiteral("Check_csd_in")}));
    EXPECT_EQ(pages, (std::vector<int>{0, 0, 1, 1, 1, 2, 3, 6}));
    // Each line carries both values and the words beside the field.
    EXPECT_EQ(d[0].left, QString());
    EXPECT_EQ(d[0].right, QStringLiteral("+380671234567"));
    EXPECT_EQ(d[2].label, model::settingPlace(names, QStringLiteral("Text_short2")).label);

    // The other way round: the same settings, the values swapped.
    const std::vector<Difference> back =
        differences(names, configurationOfFile(b), configurationOfFile(a));
    ASSERT_EQ(back.size(), d.size());
    EXPECT_EQ(back[0].left, d[0].right);
    // A file compared with itself has no differences.
    EXPECT_TRUE(differences(names, configurationOfFile(b), configurationOfFile(b)).empty());
}

TEST_F(ConfigurationCompareTest, ANumberDiffersOnlyWhenTheImageWouldHoldAnotherOne) {
    auto one = [](const char* name, const char* value) {
        return Configuration{{QString::fromLatin1(name), QString::fromLatin1(value)}};
    };
    // The window's factory text "+50" is the 50 a file holds.
    EXPECT_TRUE(differences(names, one("Text_DS_Tmax", "+50"), one("Text_DS_Tmax", "50")).empty());
    EXPECT_EQ(differences(names, one("Text_DS_Tmax", "+50"), one("Text_DS_Tmax", "51")).size(), 1u);
    // A text is a text.
    EXPECT_EQ(differences(names, one("Text_short1", "05"), one("Text_short1", "5")).size(), 1u);
}

TEST_F(ConfigurationCompareTest, AFileThatIsNotAConfigurationIsAnError) {
    const QString path = dir.filePath(QStringLiteral("x.php"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<?php\r\n?>\r\n");
    f.close();
    EXPECT_THROW(configurationOfFile(path), ZatError);
    EXPECT_THROW(configurationOfFile(dir.filePath(QStringLiteral("none.php"))), ZatError);
}

TEST_F(ConfigurationCompareTest, ValuesInTheInstallersWords) {
    start_up::fillLists(names);
    start_up::fillOutputModes(names);
    const struct {
        const char* setting;
        const char* value;
        QString words;
    } cases[] = {
        {"Text_short1", "Kitchen", QStringLiteral("«Kitchen»")},
        {"Check_sms1", "1", QStringLiteral("отмечено")},
        {"Check_sms1", "0", QStringLiteral("не отмечено")},
        {"Combo_mic", "0", QStringLiteral("«%1»").arg(names.Combo_mic.items().value(0))},
        {"Combo_mic", "99", QStringLiteral("ничего не выбрано")},
        {"MSFlexGrid_z_o(1,0)", "v", QStringLiteral("отмечено")},
        {"MSFlexGrid_z_o(1,0)", "", QStringLiteral("не отмечено")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(valueText(names, QString::fromLatin1(c.setting), QString::fromLatin1(c.value)),
                  c.words)
            << c.setting << "=" << c.value;
}

TEST_F(ConfigurationCompareTest, ATakenValueGoesInAsAnEditWouldAndOnlyWhereTheWindowTakesIt) {
    Form f;
    start_up::fillLists(f);
    start_up::fillOutputModes(f);
    f.Command_flat_Click();
    EXPECT_TRUE(takeValue(f, QStringLiteral("Text_short1"), QStringLiteral("Kitchen")));
    EXPECT_EQ(f.Text_short1.text(), QStringLiteral("Kitchen"));
    const int sms = f.Check_sms1.value();
    EXPECT_TRUE(takeValue(f, QStringLiteral("Check_sms1"), QString::number(1 - sms)));
    EXPECT_EQ(f.Check_sms1.value(), 1 - sms);
    EXPECT_TRUE(takeValue(f, QStringLiteral("Combo_mic"), QStringLiteral("0")));
    EXPECT_EQ(f.Combo_mic.listIndex(), 0);
    const bool marked = f.MSFlexGrid_z_o.marked(2, 1);
    EXPECT_TRUE(takeValue(f, QStringLiteral("MSFlexGrid_z_o(2,1)"),
                          marked ? QString() : QStringLiteral("v")));
    EXPECT_EQ(f.MSFlexGrid_z_o.marked(2, 1), !marked);
    // The field's rule keeps another value: not taken.
    EXPECT_FALSE(takeValue(f, QStringLiteral("Text_z(10)"), QStringLiteral("Sirena")));
    // Not a setting, or out of the list.
    EXPECT_FALSE(takeValue(f, QStringLiteral("Label_version"), QStringLiteral("x")));
    EXPECT_FALSE(takeValue(f, QStringLiteral("Combo_mic"), QStringLiteral("99")));
    // A field the window shows disabled.
    f.Text_short2.setEnabled(false);
    EXPECT_FALSE(takeValue(f, QStringLiteral("Text_short2"), QStringLiteral("Dver")));
    EXPECT_NE(f.Text_short2.text(), QStringLiteral("Dver"));
}

}  // namespace
}  // namespace zat::app
