// The window as built, before any start-up rule has run: element set, grid shapes,
// state at creation, list items and fixed captions.
#include "form.h"

#include <gtest/gtest.h>

#include <set>

#include "element_access.h"
#include "qt_print.h"
#include "zat_error.h"

using namespace zat::model;

namespace {

// One expected grid shape: the element name, its row and column counts, and how many leading rows
// and columns are fixed.
struct GridShape {
    const char* name;
    int rows, cols, fixedRows, fixedCols;
};

// Each name is looked up through ElementAccess, checked to be a Grid, then compared on all four
// dimensions; the table below it pins the exact shape of every grid the window builds.
TEST(FormShape, GridsHaveTheirShapesAndFixedCells) {
    Form f;
    ElementAccess access(f);
    const GridShape shapes[] = {
        {"MSFlexGrid_inputs_properties", 9, 14, 1, 0},
        {"MSFlexGrid_z_o", 9, 8, 1, 0},
        {"MSFlexGrid_sms_command", 8, 1, 0, 0},
        {"MSFlexGrid_active_unch", 8, 1, 0, 0},
        {"MSFlexGrid_temperature", 3, 10, 1, 1},
        {"MSFlexGrid_inputs_to_out", 4, 8, 1, 0},
        {"MSFlexGrid_owner_call", 9, 4, 1, 0},
        {"MSFlexGrid_input_oxr", 3, 9, 1, 1},
        {"MSFlexGrid_dtmf_oxr", 3, 9, 1, 1},
        {"MSFlexGrid_sms_oxr", 3, 9, 1, 1},
        {"MSFlexGrid_call_to_owner", 9, 8, 1, 0},
        {"MSFlexGrid_sms_to_owner", 9, 8, 1, 0},
        {"MSFlexGrid_owners", 9, 2, 1, 1},
        {"MSFlexGrid_owners_", 9, 2, 1, 1},
        {"MSFlexGrid_custom_out", 4, 1, 1, 0},
        {"MSFlexGrid_zone_number", 8, 1, 0, 1},
        {"MSFlexGrid_out_number", 3, 1, 0, 1},
        {"MSFlexGrid_gprs_label", 5, 1, 0, 0},
        {"MSFlexGrid_pins", 12, 2, 0, 0},
        {"MSFlexGrid_csd_input", 17, 4, 1, 0},
    };
    for (const auto& s : shapes) {
        // SCOPED_TRACE tags any failure in this pass with the grid name, since every grid
        // otherwise reports the same source line.
        SCOPED_TRACE(s.name);
        Element* e = access.find(QString::fromLatin1(s.name));
        // ASSERT rather than EXPECT, because the cast and dereference below would be undefined on
        // a null or non-grid element; an ASSERT failure ends the whole test, so later grids go
        // unchecked.
        ASSERT_NE(e, nullptr);
        ASSERT_EQ(e->kind(), Kind::Grid);
        // The static_cast relies on the kind check just above; without it a wrong kind would be
        // read as a Grid.
        const auto& g = static_cast<Grid&>(*e);
        EXPECT_EQ(g.rows(), s.rows);
        EXPECT_EQ(g.cols(), s.cols);
        EXPECT_EQ(g.fixedRows(), s.fixedRows);
        EXPECT_EQ(g.fixedCols(), s.fixedCols);
    }
    // Hidden header rows.
    EXPECT_EQ(f.MSFlexGrid_inputs_properties.rowHeight(0), 1);
    // The pins grid has no fixed rows, yet rows 0 and 1 are both at height 1; row 2 being taller
    // shows that height 1 is not the default row height.
    EXPECT_EQ(f.MSFlexGrid_pins.rowHeight(0), 1);
    EXPECT_EQ(f.MSFlexGrid_pins.rowHeight(1), 1);
    EXPECT_GT(f.MSFlexGrid_pins.rowHeight(2), 1);
}

// Names the other parts of the configurator address; each must resolve to an element of
// the stated kind.
TEST(FormShape, EveryNamedElementExistsWithItsKind) {
    // Control-array members are named "name(index)"; phone spans 0 to 9 and Text_z spans 0 to 10,
    // and both ends of each range are listed.
    Form f;
    ElementAccess access(f);
    const std::pair<const char*, Kind> names[] = {
        {"phone(0)", Kind::Text},
        {"phone(9)", Kind::Text},
        {"Text_z(0)", Kind::Text},
        {"Text_z(10)", Kind::Text},
        {"Cmd(0)", Kind::Button},
        {"Cmd(1)", Kind::Button},
        {"Check_zero1", Kind::List},
        {"Check_zero8", Kind::List},
        {"Combo_out1", Kind::List},
        {"Combo_mic", Kind::List},
        {"Check_csd_mode", Kind::Check},
        {"Check_ring8", Kind::Check},
        {"Text_short8", Kind::Text},
        {"Text_f_8", Kind::Text},
        {"Text_DS_Tfiltr", Kind::Text},
        {"txtComSet", Kind::Text},
        {"Text_at", Kind::Text},
        {"cmbPort", Kind::List},
        {"Combo_com", Kind::List},
        {"Combo_sms", Kind::List},
        {"Label8", Kind::Label},
        {"Label62", Kind::Label},
        {"Label_ext_power", Kind::Label},
        {"Label_adc", Kind::Label},
        {"Label_modem_problem", Kind::Label},
        {"Label_version", Kind::Label},
        {"Cmd_atd", Kind::Button},
        {"Cmd_ath", Kind::Button},
        {"Command_flat", Kind::Button},
        {"Command_send_sms", Kind::Button},
        {"Command_load_php", Kind::Button},
        {"Command_save_gprs", Kind::Button},
        {"Picture_z4", Kind::Picture},
        {"Picture_rele_plus", Kind::Picture},
        {"Image1", Kind::Picture},
        {"SSTab1", Kind::Tab},
    };
    // Only existence and kind are checked here; a kind mismatch is an EXPECT, so the remaining
    // names are still tried.
    for (const auto& [name, kind] : names) {
        SCOPED_TRACE(name);
        Element* e = access.find(QString::fromLatin1(name));
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->kind(), kind);
    }
    // One past each array's end must be absent, and find reports this with nullptr rather than
    // throwing.
    EXPECT_EQ(access.find(QStringLiteral("phone(10)")), nullptr);
    EXPECT_EQ(access.find(QStringLiteral("Text_z(11)")), nullptr);
    // Seven tabs, so index 6 is the last caption.
    EXPECT_EQ(f.SSTab1.tabs(), 7);
    EXPECT_EQ(f.SSTab1.tabCaption(6), QStringLiteral("CSD-соединение"));
}

// Every registered element is checked in both directions: names in a set must be disabled or
// hidden, and every other element must be enabled and visible. An element added to the form that
// starts disabled or hidden therefore needs its name added to the matching set.
TEST(FormShape, StateAtCreation) {
    Form f;
    const std::set<QString> disabled = {"Command_receiv",
                                        "Command_send",
                                        "Command_set_time",
                                        "Command_send_sms",
                                        "Cmd_atd",
                                        "Cmd_ath",
                                        "Text_sms",
                                        "Text_zat_phone",
                                        "Text_Tds",
                                        "Text_Len_alarm_delay",
                                        "Text_Len_Oxrana_delay",
                                        "Combo_del_alarm",
                                        "Combo_del_oxrana",
                                        "Combo_oxr_on_long",
                                        "Combo_oxr_of_long",
                                        "txtComSet"};  // the cable's fixed settings
    // Command_set_time appears in both sets, so it starts both disabled and hidden.
    const std::set<QString> hidden = {"Command_set_time",
                                      "Label_link",
                                      "MSFlexGrid_active_unch",
                                      "Combo_mic",
                                      "Label62",
                                      "Picture_empty",
                                      "Picture_d1_on_d2_on",
                                      "Picture_d1_of_d2_on",
                                      "Picture_d1_on_d2_of",
                                      "Picture_d1_of_d2_of",
                                      "Picture_diod_plus",
                                      "Picture_rele_plus"};
    // Matching is by fullName(), so set entries must spell an element's full name exactly.
    for (Element* e : f.reg.all()) {
        SCOPED_TRACE(e->fullName().toStdString());
        EXPECT_EQ(e->enabled(), !disabled.count(e->fullName()));
        EXPECT_EQ(e->visible(), !hidden.count(e->fullName()));
    }
    // Form_help's visible is a plain field, not an element method; the help window starts hidden.
    EXPECT_FALSE(f.Form_help.visible);
}

// Combo_out1 and Combo_out2 hold 16 items and Combo_out3 holds 17; the last check shows Combo_out2
// equals Combo_out3's first 16, so Combo_out3's extra item sits at index 16.
TEST(FormShape, ListsHoldTheirItems) {
    Form f;
    EXPECT_EQ(f.Combo_out1.listCount(), 16);
    EXPECT_EQ(f.Combo_out2.listCount(), 16);
    // ASSERT because items()[16] is read next, which would be out of range on a shorter list.
    ASSERT_EQ(f.Combo_out3.listCount(), 17);
    EXPECT_EQ(f.Combo_out3.items()[16],
              QStringLiteral("моргает \"минусом\" при задержке охраны или тревоги"));
    EXPECT_EQ(f.Combo_out1.items()[2],
              QStringLiteral("пользовательский-Звонком,SMS,DTMF,выдает \"минус\""));
    EXPECT_EQ(f.Combo_out1.items()[15],
              QStringLiteral("выдает сигнал \"минус\" при голосовом соединении"));
    EXPECT_EQ(f.Combo_out2.items(), f.Combo_out3.items().mid(0, 16));

    // Hour lists: the counting word follows the hour.
    ASSERT_EQ(f.Combo_auto_oxrana_on.listCount(), 25);
    // Both hour lists hold 25 items: index 0 means off, and index i (1 to 24) names hour i-1. The
    // counting word follows Russian rules, e.g. index 3 gives hour 02 with "часа", index 22 gives
    // hour 21 with "час", and index 6 gives hour 05 with "часов".
    ASSERT_EQ(f.Combo_auto_oxrana_off.listCount(), 25);
    // A sample of indices covering each counting-word form, including the 01/21 and 22/23 cases.
    const std::pair<int, const char*> on[] = {
        {0, "Выключена автопостановка на охрану"},   {1, "Автопостановка на охрану в 00 часов"},
        {2, "Автопостановка на охрану в 01 час"},    {3, "Автопостановка на охрану в 02 часа"},
        {5, "Автопостановка на охрану в 04 часа"},   {6, "Автопостановка на охрану в 05 часов"},
        {12, "Автопостановка на охрану в 11 часов"}, {22, "Автопостановка на охрану в 21 час"},
        {23, "Автопостановка на охрану в 22 часа"},  {24, "Автопостановка на охрану в 23 часа"}};
    // The literals are UTF-8 bytes in const char*, so they are decoded with fromUtf8 before
    // comparing.
    for (const auto& [i, text] : on)
        EXPECT_EQ(f.Combo_auto_oxrana_on.items()[i], QString::fromUtf8(text));
    EXPECT_EQ(f.Combo_auto_oxrana_off.items()[0], QStringLiteral("Выключено автоснятие с охраны"));
    EXPECT_EQ(f.Combo_auto_oxrana_off.items()[3], QStringLiteral("Автоснятие с охраны в 02 часа"));

    // Sixteen ports, numbered from COM1: through COM16:.
    ASSERT_EQ(f.cmbPort.listCount(), 16);
    EXPECT_EQ(f.cmbPort.items().first(), QStringLiteral("COM1:"));
    EXPECT_EQ(f.cmbPort.items().last(), QStringLiteral("COM16:"));
    EXPECT_EQ(f.Combo_com.items(), QStringList({"None", "Xon/Xoff", "RTS", "RTSXon/Xoff"}));
    EXPECT_EQ(f.Combo_sms.items()[2], QStringLiteral("Wdoasj8i - запретить CSD-вход"));
    // Check_zero5 is a List, as the kind test above also expects for Check_zero1 and Check_zero8,
    // so it carries items despite its name.
    EXPECT_EQ(f.Check_zero5.items(), QStringList({"убрать минус", "подать минус"}));
    EXPECT_EQ(f.Combo_sms8.items(), QStringList({"полная", "краткая"}));
    EXPECT_EQ(f.Combo_mic.items(), QStringList({"низкое", "среднее", "высокое"}));
    EXPECT_EQ(f.Combo_short_beep.items(), QStringList({"0.15", "0.30", "0.45"}));
    EXPECT_EQ(f.Combo_del_oxrana.items()[1], QStringLiteral("задержка охраны, мин"));
    EXPECT_EQ(f.Combo_oxr_of_long.items(), QStringList({"короткий", "длинный"}));

    // Nothing is chosen before the start-up chooses.
    for (Element* e : f.reg.all()) {
        // Only List elements are cast to ListChoice; each must start at index -1, the
        // nothing-chosen value.
        if (e->kind() != Kind::List) continue;
        EXPECT_EQ(static_cast<ListChoice*>(e)->listIndex(), -1) << e->fullName().toStdString();
    }
}

// Checks fixed grid cells, starting texts and captions read back through ElementAccess with its
// "Form1.element.property" keys.
TEST(FormShape, FixedCaptionsAndInitialTexts) {
    Form f;
    ElementAccess a(f);
    // One expected cell: grid name, row, column and its text.
    struct CellCase {
        const char* grid;
        int row, col;
        const char* text;
    };
    // The last csd_input case reads row 16, the final row of that 17-row grid, which starts empty.
    const CellCase cells[] = {
        {"MSFlexGrid_temperature", 0, 0, "Хозяин-->"},
        {"MSFlexGrid_temperature", 0, 9, "e-mail"},
        {"MSFlexGrid_temperature", 2, 0, "SMS T внешн."},
        {"MSFlexGrid_temperature", 0, 8, "8"},
        {"MSFlexGrid_z_o", 0, 7, "8"},
        {"MSFlexGrid_inputs_to_out", 0, 0, "1"},
        {"MSFlexGrid_owner_call", 0, 3, "вкл/выкл пользов. выхода"},
        {"MSFlexGrid_sms_oxr", 2, 0, "   SMS"},
        {"MSFlexGrid_dtmf_oxr", 1, 0, " Звонок"},
        {"MSFlexGrid_input_oxr", 0, 1, "1"},
        {"MSFlexGrid_call_to_owner", 0, 0, "1"},
        {"MSFlexGrid_owners_", 0, 1, "Звонок от Хозяина"},
        {"MSFlexGrid_owners", 8, 0, "8"},
        {"MSFlexGrid_custom_out", 0, 0, "Выход"},
        {"MSFlexGrid_zone_number", 7, 0, "8"},
        {"MSFlexGrid_out_number", 2, 0, "3"},
        {"MSFlexGrid_gprs_label", 2, 0, "Порт сервера: "},
        {"MSFlexGrid_pins", 0, 0, "12"},
        {"MSFlexGrid_pins", 11, 0, "1"},
        {"MSFlexGrid_pins", 6, 1, "  зона-4            зона-8"},
        {"MSFlexGrid_pins", 11, 1, " питание +12В"},
        {"MSFlexGrid_csd_input", 0, 3, "Управление"},
        {"MSFlexGrid_csd_input", 15, 0, "ADC, В"},
        {"MSFlexGrid_csd_input", 16, 0, ""},
    };
    for (const auto& c : cells) {
        SCOPED_TRACE(std::string(c.grid) + " " + std::to_string(c.row) + "," +
                     std::to_string(c.col));
        // cell() takes the grid name and a row and column; the expected text is decoded from UTF-8
        // before comparing.
        EXPECT_EQ(a.cell(QString::fromLatin1(c.grid), c.row, c.col), QString::fromUtf8(c.text));
    }
    // txtComSet holds fixed port settings and is disabled, matching its entry in the disabled set
    // of StateAtCreation.
    EXPECT_EQ(f.txtComSet.text(), QStringLiteral("115200,n,8,1"));
    EXPECT_FALSE(f.txtComSet.enabled());
    EXPECT_EQ(f.Text_sms.text(), QStringLiteral("Xenzwi6f"));
    // "Form1.Caption" names no element, so the property belongs to the form itself.
    EXPECT_EQ(a.get(QStringLiteral("Form1.Caption")).toString(),
              QStringLiteral("Конфигуратор  ver.2 i 0. от 22.08.2013"));
    EXPECT_EQ(a.get(QStringLiteral("Form1.Cmd(0).Caption")).toString(),
              QStringLiteral("Соединиться (открыть порт)"));
    EXPECT_EQ(a.get(QStringLiteral("Form1.Check_csd_mode.Caption")).toString(),
              QStringLiteral("модем на порте (режим CSD)"));
    EXPECT_EQ(f.Label_ext_power.caption(), QStringLiteral("ниже +10.6V"));
    // The wiring templates carry distinct drawings; the pin pictures start blank.
    EXPECT_FALSE(f.Picture_d1_of_d2_of.drawing().isEmpty());
    EXPECT_NE(f.Picture_diod_plus.drawing(), f.Picture_rele_plus.drawing());
    EXPECT_TRUE(f.Picture_z1.drawing().isEmpty());
    EXPECT_TRUE(f.Picture_empty.drawing().isEmpty());
}

}  // namespace

namespace {

// Writes through ElementAccess go through the element rather than storing raw values: "300"
// written to Text_f_2 reads back as "0", and "+7(1)" written to phone(4) shows as "+7" in owners
// grid cell (4,1).
TEST(ElementAccessTest, ReadsAndWritesEveryPropertyThroughTheElements) {
    Form f;
    ElementAccess a(f);
    // Writes run the rules.
    a.set(QStringLiteral("Form1.Text_f_2.Text"), QStringLiteral("300"));
    EXPECT_EQ(f.Text_f_2.text(), QStringLiteral("0"));
    // The three-argument form takes the element key and the property name separately.
    a.set(QStringLiteral("Form1.phone(4)"), QStringLiteral("Text"), QStringLiteral("+7(1)"));
    EXPECT_EQ(f.MSFlexGrid_owners.cell(4, 1), QStringLiteral("+7"));

    // The "Form1." prefix is optional: this key lacks it, and the read-back uses it.
    a.set(QStringLiteral("Check_gprs.Value"), 1);
    EXPECT_EQ(a.get(QStringLiteral("Form1.Check_gprs.Value")).toInt(), 1);
    a.set(QStringLiteral("Form1.Combo_out3.ListIndex"), 16);
    EXPECT_EQ(f.Combo_out3.listIndex(), 16);
    // Text on a list returns the item at the current ListIndex.
    EXPECT_EQ(a.get(QStringLiteral("Form1.Combo_out3.Text")).toString(), f.Combo_out3.items()[16]);
    // With ListIndex still -1, Text reads as an empty QString.
    EXPECT_EQ(a.get(QStringLiteral("Form1.Combo_mic.Text")).toString(),
              QString());  // nothing chosen

    a.set(QStringLiteral("Form1.Label_version.Caption"), QStringLiteral("2i0"));
    EXPECT_EQ(f.Label_version.caption(), QStringLiteral("2i0"));
    a.set(QStringLiteral("Form1.Caption"), QStringLiteral("Title"));
    // Caption is a plain member of the form, written directly by the key.
    EXPECT_EQ(f.Caption, QStringLiteral("Title"));
    a.set(QStringLiteral("Form1.Cmd(1).Enabled"), false);
    EXPECT_FALSE(f.Cmd[1].enabled());
    a.set(QStringLiteral("Form1.Combo_mic.Visible"), true);
    EXPECT_TRUE(f.Combo_mic.visible());
    a.set(QStringLiteral("Form1.Text_pin.ToolTipText"), QStringLiteral("tip"));
    EXPECT_EQ(a.get(QStringLiteral("Text_pin.ToolTipText")).toString(), QStringLiteral("tip"));

    // setCell takes the prefixed name and cell reads the bare one, so both forms resolve to the
    // same grid.
    a.setCell(QStringLiteral("Form1.MSFlexGrid_pins"), 2, 1, QStringLiteral("out 3"));
    EXPECT_EQ(a.cell(QStringLiteral("MSFlexGrid_pins"), 2, 1), QStringLiteral("out 3"));
    f.MSFlexGrid_z_o.setCurrent(2, 3);
    // A grid's Text property writes to the current cell set by setCurrent, here (2,3), which then
    // reports marked.
    a.set(QStringLiteral("MSFlexGrid_z_o.Text"), QStringLiteral("v"));
    EXPECT_TRUE(f.MSFlexGrid_z_o.marked(2, 3));
}

// Each bad key must throw ZatError with the listed number: 424 for unknown elements, including an
// index past an array's end; 438 for a property the element's kind lacks; 383 for writing
// Combo_out1.Text; 380 for out-of-range values.
TEST(ElementAccessTest, RefusesWhatTheWindowDoesNotHave) {
    Form f;
    ElementAccess a(f);
    struct Bad {
        const char* key;
        QVariant value;
        int error;
    };
    // Combo_out1 has 16 items, so ListIndex 16 is one past the end; -2 is refused as well, and
    // Check_gprs refuses Value 3.
    const Bad bad[] = {
        {"Form1.Text_nothing.Text", "x", 424},   {"Form1.phone(10).Text", "x", 424},
        {"Form1.Text_pin.Caption", "x", 438},    {"Form1.Label8.Value", 1, 438},
        {"Form1.Check_gprs.ListIndex", 0, 438},  {"Form1.Combo_out1.Text", "x", 383},
        {"Form1.Check_gprs.Value", 3, 380},      {"Form1.Combo_out1.ListIndex", 16, 380},
        {"Form1.Combo_out1.ListIndex", -2, 380},
    };
    for (const auto& b : bad) {
        SCOPED_TRACE(b.key);
        // ADD_FAILURE runs only if set returned normally; an exception of another type would
        // escape the catch and fail the test.
        try {
            a.set(QString::fromLatin1(b.key), b.value);
            ADD_FAILURE() << "accepted";
        } catch (const zat::ZatError& e) {
            EXPECT_EQ(e.number(), b.error);
        }
    }
    // get and cell throw on a property or grid access the element does not support, here a Value
    // and a cell read on a text box.
    EXPECT_THROW(a.get(QStringLiteral("Form1.Text_pin.Value")), zat::ZatError);
    EXPECT_THROW(a.cell(QStringLiteral("Form1.Text_pin"), 0, 0), zat::ZatError);
    try {
        // Row 12 is one past the pins grid's last row, 11, and is refused with 381.
        a.cell(QStringLiteral("MSFlexGrid_pins"), 12, 0);
        ADD_FAILURE() << "accepted";
    } catch (const zat::ZatError& e) {
        EXPECT_EQ(e.number(), 381);
    }
    // A key in other letter case names nothing.
    EXPECT_EQ(a.find(QStringLiteral("form1.Text_pin")), nullptr);
    EXPECT_EQ(a.find(QStringLiteral("Form1.text_pin")), nullptr);
}

}  // namespace
