/*
 * Checks that internal setting names turn into the texts shown to the installer. describeSetting
 * gives the quoted label followed by the page name, and settingPlace gives the bare label and a
 * page index. Labels are built from the form's current captions and grid cells, so changing those
 * changes the result. The last test walks every element that image::imageLayout refers to, and
 * requires each one to get a label that differs from its own name and a page index of zero or
 * more.
 */
#include "element_labels.h"

#include <gtest/gtest.h>

#include "form.h"
#include "image_layout.h"

namespace zat::model {
namespace {

// One table row: the element's full name, with any index or grid cell in parentheses, and the
// exact UTF-16 text expected back.
struct Case {
    const char* setting;
    const char16_t* described;
};

TEST(ElementLabels, SettingsAreDescribedInTheInstallersWords) {
    // Rows cover plain elements, indexed ones and grid cells given as (row,col). They also cover
    // an element with a label but no page, and an unknown name that comes back quoted as it is.
    const Case cases[] = {
        {"Text_f_1", u"«Фильтр, *10 мс, вход 1» (страница «ВХОДЫ И ВЫХОДЫ»)"},
        {"phone(3)", u"«Телефоны Хозяев, 3» (страница «РЕЖИМ, ТЕЛЕФОНЫ»)"},
        {"Text_DS_Tmax", u"«Tmax, температура внешняя DS1821» (страница «РЕЖИМ, ТЕЛЕФОНЫ»)"},
        {"Check_gprs", u"«ВКЛ. передачу на веб-сервер через GPRS» (страница «GPRS-НАСТРОЙКИ»)"},
        {"Text_zat_phone", u"«телефон GSM-сигнализации:» (страница «CSD-соединение»)"},
        {"Combo_mic", u"«Усиление микрофона» (страница «ЗВОНОК ХОЗЯИНА»)"},
        {"MSFlexGrid_inputs_properties(5,10)",
         u"«Свойства входов: вход 5, вход охр» (страница «ВХОДЫ И ВЫХОДЫ»)"},
        {"MSFlexGrid_z_o(2,3)",
         u"«входы для оповещения: Хозяин 2, 4» (страница «РЕЖИМ, ТЕЛЕФОНЫ»)"},
        {"txtComSet", u"«настройки порта»"},
        {"No_such_element", u"«No_such_element»"},
    };
    // A fresh default form, so every case reads the same starting captions.
    Form form;
    for (const Case& c : cases)
        EXPECT_EQ(describeSetting(form, QString::fromLatin1(c.setting)),
                  QString::fromUtf16(c.described))
            << c.setting;
}

TEST(ElementLabels, CaptionsFollowTheLabelsSoACaptionFileRelabelsMessages) {
    Form form;
    // A caption changed after the form is built must show up in the next lookup, so the label is
    // read from the form on each call.
    form.Label24.setCaption(QStringLiteral("Filter"));
    EXPECT_EQ(settingPlace(form, QStringLiteral("Text_f_2")).label,
              QStringLiteral("Filter, вход 2"));
    // Cell (0,0) of this grid serves as the label of the APN text field.
    form.MSFlexGrid_gprs_label.setCell(0, 0, QStringLiteral("APN"));
    EXPECT_EQ(settingPlace(form, QStringLiteral("Text_apn_sim1")).label, QStringLiteral("APN"));
}

// Every setting the device stores can be named to the installer: a label and a page.
TEST(ElementLabels, EverySettingOfTheImageHasALabelAndAPage) {
    Form form;
    QStringList names;
    // Collects full names through the member pointers: each check box, list and grid a bit points
    // to, each text field, and each field's own list.
    for (const image::Field& field : image::imageLayout()) {
        for (const image::Bit& bit : field.bits) {
            if (bit.check) names << (form.*bit.check).fullName();
            if (bit.list) names << (form.*bit.list).fullName();
            if (bit.grid) names << (form.*bit.grid).fullName();
        }
        for (const image::TextRef& text : field.texts) names << text.of(form).fullName();
        if (field.list) names << (form.*field.list).fullName();
    }
    // An empty layout would let the loop below pass without checking anything.
    ASSERT_FALSE(names.isEmpty());
    for (const QString& name : names) {
        const SettingPlace place = settingPlace(form, name);
        // A label equal to the raw name means the lookup fell back to the name, as it does for an
        // unknown element.
        EXPECT_NE(place.label, name) << name.toStdString();
        EXPECT_GE(place.page, 0) << name.toStdString();
    }
}

}  // namespace
}  // namespace zat::model
