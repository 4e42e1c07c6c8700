// Clicks on the configuration grids: what each click changes, and that it changes nothing
// else; the refresh of the delay fields and of the CSD grid.
#include <gtest/gtest.h>

#include "form.h"
#include "qt_print.h"
#include "window_state.h"

using namespace zat::model;

namespace {

QString u(const char* s) {
    return QString::fromUtf8(s);
}

using Changes = std::map<QString, QString>;

// Builds the window-state key of one properties cell. For example, propsKey(5, 10) gives
// "MSFlexGrid_inputs_properties(5,10)". The expected maps use it so their keys match the keys the
// window state reports.
QString propsKey(int r, int c) {
    return QStringLiteral("MSFlexGrid_inputs_properties(%1,%2)").arg(r).arg(c);
}

// One cell to write or expect: on means the cell holds "v" and off means it is empty, as the
// expected map in runPropertiesCase shows.
struct Mark {
    int row, col;
    bool on;
};

// What a click did: every key of the window whose text changed, with its new text.
Changes clickChanges(Form& f, Grid& g, int row, int col) {
    // The snapshot is taken before the click, so only keys whose text differs afterwards enter the
    // result. A click that changes nothing gives an empty map.
    const auto before = windowState(f);
    g.click(row, col);
    Changes c;
    // Only the new text (texts.second) is kept, so expected maps need not know the old text.
    for (const auto& [key, texts] : stateChanges(before, windowState(f))) c[key] = texts.second;
    return c;
}

// One table row of a click test. Its name labels failures through SCOPED_TRACE.
struct PropertiesCase {
    const char* name;
    std::vector<Mark> before;  // written into the factory layout without any rule
    int row, col;
    std::vector<Mark> changed;  // the cells the click changes, and nothing else
    // The grid's current row and column after the click. This need not be the clicked cell: a
    // refused click in column 11 leaves the selection on {3, 10}, the arming cell.
    std::pair<int, int> current;
    const char* clickedText = nullptr;  // the clicked cell's text before, when not a mark
};

// The factory layout: input 3 is the arming input (columns 0, 4, 5, 7, 10), the others
// have columns 0, 2, 3, 5 and 9.
const std::vector<PropertiesCase> kSetCases = {
    {"short call clears long call", {}, 1, 1, {{1, 1, true}, {1, 2, false}}, {1, 1}},
    {"long call clears short call",
     {{2, 1, true}, {2, 2, false}},
     2,
     2,
     {{2, 2, true}, {2, 1, false}},
     {2, 2}},
    {"three beeps clear the siren", {}, 4, 8, {{4, 8, true}, {4, 9, false}}, {4, 8}},
    {"siren clears three beeps",
     {{5, 8, true}, {5, 9, false}},
     5,
     9,
     {{5, 9, true}, {5, 8, false}},
     {5, 9}},
    {"main switch alone", {{2, 0, false}}, 2, 0, {{2, 0, true}}, {2, 0}},
    {"sms alone", {}, 3, 3, {{3, 3, true}}, {3, 3}},
    {"disarmed watch alone", {}, 1, 4, {{1, 4, true}}, {1, 4}},
    {"armed watch alone", {{6, 5, false}}, 6, 5, {{6, 5, true}}, {6, 5}},
    {"on change alone", {}, 1, 7, {{1, 7, true}}, {1, 7}},
    {"one alarm alone", {}, 7, 12, {{7, 12, true}}, {7, 12}},
    {"silent alone", {}, 8, 13, {{8, 13, true}}, {8, 13}},
    // Input 5 takes over arming from input 3: input 3 keeps everything but column 10;
    // row 5 gets 0, 4, 5, 7 and loses 1, 2, 3, 8, 9, 11; 6, 12 and 13 stay.
    {"input 5 becomes the arming input",
     {{5, 1, true}, {5, 8, true}, {5, 11, true}, {5, 6, true}, {5, 12, true}, {5, 13, true}},
     5,
     10,
     {{3, 10, false},
      {5, 10, true},
      {5, 7, true},
      {5, 4, true},
      {5, 1, false},
      {5, 2, false},
      {5, 3, false},
      {5, 8, false},
      {5, 9, false},
      {5, 11, false}},
     {5, 10}},
    {"watched when arming, with an arming input", {}, 1, 11, {{1, 11, true}}, {3, 10}},
    {"watched when arming, on the arming input itself", {}, 3, 11, {}, {3, 10}},
    {"watched when arming, without an arming input", {{3, 10, false}}, 1, 11, {}, {1, 11}},
    {"a cell holding another text counts as clear", {}, 2, 13, {{2, 13, true}}, {2, 13}, "V"},
};

// Each click here hits a cell already marked by the factory layout or by before, so the click
// clears it. When the arming input is cleared, the selection is expected to move to {8, 11}.
const std::vector<PropertiesCase> kClearCases = {
    {"long call cleared alone", {}, 1, 2, {{1, 2, false}}, {1, 2}},
    {"siren cleared alone", {}, 2, 9, {{2, 9, false}}, {2, 9}},
    {"on change stays on the arming input", {}, 3, 7, {}, {3, 7}},
    {"on change clears on another input", {{1, 7, true}}, 1, 7, {{1, 7, false}}, {1, 7}},
    {"arming input cleared: column 11 goes everywhere",
     {{1, 11, true}, {6, 11, true}},
     3,
     10,
     {{3, 10, false}, {1, 11, false}, {6, 11, false}},
     {8, 11}},
};

// setsTheCell picks the table being run. When it is true, the expected changes also include the
// wiring picture taking the drawing of Picture_d1_on_d2_on. When it is false, any drawing change
// fails the comparison.
void runPropertiesCase(const PropertiesCase& pc, bool setsTheCell) {
    SCOPED_TRACE(pc.name);
    Form f;
    // fl_m loads the factory layout, and the before marks are written over it.
    f.fl_m();
    Grid& props = f.MSFlexGrid_inputs_properties;
    // setMarked writes the cell directly, so no column rule runs while the starting state is
    // built.
    for (const Mark& m : pc.before) props.setMarked(m.row, m.col, m.on);
    // Only the "V" case uses this. That text is not a mark, so the click treats the cell as clear
    // and sets it.
    if (pc.clickedText) props.setCell(pc.row, pc.col, u(pc.clickedText));
    // A stale pin drawing shows whether the click redrew the wiring diagram.
    f.Picture_z1.setDrawing(QStringLiteral("stale"));

    // Holds one entry per changed cell: "v" for on and an empty text for off.
    Changes expected;
    for (const Mark& m : pc.changed)
        expected[propsKey(m.row, m.col)] = m.on ? QStringLiteral("v") : QString();
    if (setsTheCell)
        expected[QStringLiteral("Picture_z1.drawing")] = f.Picture_d1_on_d2_on.drawing();

    Changes changes = clickChanges(f, props, pc.row, pc.col);
    // Column 10 cleared also takes the arming notifications: checked on their own below.
    if (!setsTheCell && pc.col == 10)
        for (auto it = changes.begin(); it != changes.end();)
            it = it->first.startsWith(u"MSFlexGrid_input_oxr(") || it->first.contains(u".Enabled")
                     ? changes.erase(it)
                     : std::next(it);
    EXPECT_EQ(changes, expected);
    // The selection is compared as a (row, col) pair against the case's current.
    EXPECT_EQ(std::make_pair(props.row(), props.col()), pc.current);
}

// The wiring redraw is expected on every case in this table, including those whose click changes
// no cell.
TEST(InputPropertiesRule, SettingACellAppliesItsColumnAndRedrawsTheWiring) {
    for (const auto& pc : kSetCases) runPropertiesCase(pc, true);
}

TEST(InputPropertiesRule, ClearingACellAppliesItsColumnWithoutRedrawing) {
    for (const auto& pc : kClearCases) runPropertiesCase(pc, false);
}

// The enabled flags of the two delay fields, their unit lists and the notification grid, in the
// order expectStates checks them.
struct DelayStates {
    bool alarmDelay, alarmUnit, armDelay, armUnit, inputOxr;
};

DelayStates delayStates(const Form& f) {
    return {f.Text_Len_alarm_delay.enabled(), f.Combo_del_alarm.enabled(),
            f.Text_Len_Oxrana_delay.enabled(), f.Combo_del_oxrana.enabled(),
            f.MSFlexGrid_input_oxr.enabled()};
}

void expectStates(const Form& f, DelayStates want) {
    const DelayStates got = delayStates(f);
    // Each flag is checked on its own with the element's name, so a failure names the widget that
    // differs.
    EXPECT_EQ(got.alarmDelay, want.alarmDelay) << "Text_Len_alarm_delay";
    EXPECT_EQ(got.alarmUnit, want.alarmUnit) << "Combo_del_alarm";
    EXPECT_EQ(got.armDelay, want.armDelay) << "Text_Len_Oxrana_delay";
    EXPECT_EQ(got.armUnit, want.armUnit) << "Combo_del_oxrana";
    EXPECT_EQ(got.inputOxr, want.inputOxr) << "MSFlexGrid_input_oxr";
}

TEST(InputPropertiesRule, DelayColumnEnablesTheDelayOfItsKind) {
    Form f;
    f.fl_m();
    Grid& props = f.MSFlexGrid_inputs_properties;

    props.click(1, 6);  // an alarm input: the alarm delay
    expectStates(f, {true, true, false, false, true});
    // In the factory layout, row 1 is an alarm input and row 3 is the arming input, so each delay
    // column enables its own pair of fields.
    props.click(3, 6);  // the arming input: the arming delay as well
    expectStates(f, {true, true, true, true, true});

    // Clearing one delay leaves the fields that another delayed input still needs.
    props.click(1, 6);
    // With row 1 cleared, only the arming input is delayed: the alarm pair goes off and the arming
    // pair stays on.
    expectStates(f, {false, false, true, true, true});
    // Clearing the cell moves the selection to row 8.
    EXPECT_EQ(props.row(), 8);
    // Row 2 delayed brings the alarm pair back. Clearing row 3 then drops the arming pair, because
    // no other arming input is delayed.
    props.click(2, 6);
    props.click(3, 6);
    expectStates(f, {true, true, false, false, true});
    props.click(2, 6);
    // With no delayed input left, every delay field is off, but the notification grid stays
    // enabled because input 3 still arms.
    expectStates(f, {false, false, false, false, true});
}

TEST(InputPropertiesRule, ClearingTheArmingInputDisablesItsNotificationsButNotItsUnit) {
    Form f;
    f.fl_m();
    Grid& props = f.MSFlexGrid_inputs_properties;
    props.click(3, 6);  // arming delay on
    // Marks an extra notification cell, so the clearing has more than the factory marks to remove.
    f.MSFlexGrid_input_oxr.setMarked(2, 8, true);
    // Guards the precondition that the factory layout already has notification cell (1,1) marked.
    ASSERT_TRUE(f.MSFlexGrid_input_oxr.marked(1, 1));

    // Clears column 10 of the arming input, so no input can arm any more.
    props.click(3, 10);
    EXPECT_FALSE(f.MSFlexGrid_input_oxr.enabled());
    EXPECT_FALSE(f.Text_Len_Oxrana_delay.enabled());
    // Only the arming delay's text field is disabled; its unit list keeps its enabled state.
    EXPECT_TRUE(f.Combo_del_oxrana.enabled());
    for (int r = 1; r <= 2; ++r)
        for (int c = 1; c <= 8; ++c) EXPECT_FALSE(f.MSFlexGrid_input_oxr.marked(r, c));
    // The captions of the notification grid stay.
    EXPECT_EQ(f.MSFlexGrid_input_oxr.cell(1, 0), u(" Звонок"));

    // Setting it again enables the notification grid once more.
    props.click(6, 10);
    EXPECT_TRUE(f.MSFlexGrid_input_oxr.enabled());
}

// Each case starts from the factory layout plus its marks. all_check must then derive all five
// states from the grid alone.
TEST(AllCheck, RecomputesTheDelayAndArmingStatesFromTheWholeGrid) {
    struct Case {
        const char* name;
        std::vector<Mark> marks;  // on the factory layout
        DelayStates want;
    };
    const std::vector<Case> cases = {
        {"factory layout", {}, {false, false, false, false, true}},
        {"delayed alarm input", {{2, 6, true}}, {true, true, false, false, true}},
        {"delayed arming input", {{3, 6, true}}, {false, false, true, true, true}},
        {"both", {{3, 6, true}, {8, 6, true}}, {true, true, true, true, true}},
        {"no arming input, delayed input",
         {{3, 10, false}, {3, 6, true}},
         {true, true, false, false, false}},
        {"nothing set", {{3, 10, false}}, {false, false, false, false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Form f;
        f.fl_m();
        // The opposite of the factory states, so that each one must be recomputed.
        f.MSFlexGrid_input_oxr.setEnabled(false);
        for (Element* e :
             std::initializer_list<Element*>{&f.Text_Len_alarm_delay, &f.Combo_del_alarm,
                                             &f.Text_Len_Oxrana_delay, &f.Combo_del_oxrana})
            e->setEnabled(true);
        // Marks are written without rules, so only all_check can change the states.
        for (const Mark& m : c.marks) f.MSFlexGrid_inputs_properties.setMarked(m.row, m.col, m.on);
        f.all_check();
        expectStates(f, c.want);
    }
}

// "V" in the arming column and " v" in the delay column are not exact "v" marks. So all_check
// finds neither an arming input nor a delayed one, and every state, the notification grid
// included, is false.
TEST(AllCheck, OnlyAnExactMarkCounts) {
    Form f;
    f.fl_m();
    f.MSFlexGrid_inputs_properties.setCell(3, 10, QStringLiteral("V"));
    f.MSFlexGrid_inputs_properties.setCell(2, 6, QStringLiteral(" v"));
    f.all_check();
    expectStates(f, {false, false, false, false, false});
}

TEST(OutputInputsRule, OnlyOutputsThatReactToInputsTakeMarks) {
    // Modes run from 0 to 16. Mode 16 exists only on output 3 (the mode loop in the output mode
    // tests stops at 15 for outputs 1 and 2), so output 3 is used for it.
    for (int mode = 0; mode <= 16; ++mode) {
        const int output = mode == 16 ? 3 : 2;
        SCOPED_TRACE(mode);
        Form f;
        f.fl_m();
        f.comboOut(output).setListIndex(mode);
        // Only modes 7 and 9 let an output take input marks; every other mode must ignore the
        // click entirely.
        const bool reacts = mode == 7 || mode == 9;

        const auto before = windowState(f);
        f.MSFlexGrid_inputs_to_out.click(output, 4);
        const auto changes = stateChanges(before, windowState(f));
        if (reacts) {
            const QString key = QStringLiteral("MSFlexGrid_inputs_to_out(%1,4)").arg(output);
            // Exactly one key may change, the clicked cell; a second click must clear it again.
            ASSERT_EQ(changes.size(), 1u);
            EXPECT_EQ(changes.begin()->first, key);
            EXPECT_EQ(changes.begin()->second.second, QStringLiteral("v"));
            f.MSFlexGrid_inputs_to_out.click(output, 4);
            EXPECT_FALSE(f.MSFlexGrid_inputs_to_out.marked(output, 4));
        } else {
            EXPECT_TRUE(changes.empty());
        }
    }
}

TEST(OwnerCallRule, LosingTheRightToArmByCallingClearsThatOwnersNotifications) {
    Form f;
    f.fl_m();
    Grid& call = f.MSFlexGrid_call_to_owner;
    Grid& sms = f.MSFlexGrid_sms_to_owner;
    // Rows 3 to 5 of both notification grids get every column marked. Rows 3 and 5 then show that
    // only the owner whose right changed is touched.
    for (int c = 0; c <= 7; ++c)
        for (int r : {3, 4, 5}) {
            call.setMarked(r, c, true);
            sms.setMarked(r, c, true);
        }
    Grid& owner = f.MSFlexGrid_owner_call;

    // Column 2 is the right to arm by calling. Setting it leaves row 4 of both grids fully marked.
    owner.click(4, 2);  // owner 4 may arm by calling: nothing else changes
    EXPECT_TRUE(owner.marked(4, 2));
    for (int c = 0; c <= 7; ++c) EXPECT_TRUE(call.marked(4, c) && sms.marked(4, c));

    owner.click(4, 2);  // and loses it again
    EXPECT_FALSE(owner.marked(4, 2));
    // The selection stays on the owner's row after the rule clears the other grids.
    EXPECT_EQ(owner.row(), 4);
    for (int c = 0; c <= 7; ++c) {
        EXPECT_FALSE(call.marked(4, c)) << c;
        EXPECT_FALSE(sms.marked(4, c)) << c;
        for (int r : {3, 5}) EXPECT_TRUE(call.marked(r, c) && sms.marked(r, c)) << r << "," << c;
    }
    // Row 0 is never written by the marking loop, so its header text "4" must survive the
    // clearing.
    EXPECT_EQ(call.cell(0, 3), QStringLiteral("4"));  // captions stay

    // Clearing another column of the owner leaves the notifications alone.
    owner.click(5, 0);
    EXPECT_FALSE(owner.marked(5, 0));
    for (int c = 0; c <= 7; ++c) EXPECT_TRUE(call.marked(5, c) && sms.marked(5, c));
}

TEST(CsdControlRule, OnlyOutputAndArmingControlCellsReact) {
    struct Case {
        int row, col;
        const char* before;
        const char* after;
        bool command;
    };
    // Rows 9 to 11 and 13 of column 3 toggle and raise set_output_command. Per the table, "x" in
    // row 11 is replaced by an empty text. Rows 8, 12, 14 and 16, and columns 1 and 2, must stay
    // exactly as they were.
    const std::vector<Case> cases = {
        {9, 3, "", "v", true},    {10, 3, "v", "", true},   {11, 3, "x", "", true},
        {13, 3, "", "v", true},   {13, 3, "v", "", true},   {12, 3, "", "", false},
        {8, 3, "", "", false},    {14, 3, "v", "v", false}, {9, 2, "", "", false},
        {13, 1, "v", "v", false}, {16, 3, "", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.row << "," << c.col << " '" << c.before << "'");
        Form f;
        f.fl_m();
        // The starting text is written directly, so "v", "x" or empty is in place before the
        // snapshot.
        f.MSFlexGrid_csd_input.setCell(c.row, c.col, u(c.before));
        const auto before = windowState(f);
        f.MSFlexGrid_csd_input.click(c.row, c.col);
        EXPECT_EQ(f.MSFlexGrid_csd_input.cell(c.row, c.col), u(c.after));
        EXPECT_EQ(f.set_output_command, c.command);
        const auto changes = stateChanges(before, windowState(f));
        if (c.command) {
            // A reacting click changes two keys: the cell itself and the set_output_command flag.
            EXPECT_EQ(changes.size(), 2u);  // the cell and the request flag
            EXPECT_TRUE(changes.count(QStringLiteral("set_output_command")));
        } else {
            EXPECT_TRUE(changes.empty());
        }
    }
}

TEST(PlainToggle, DataCellsTurnOnAndOff) {
    Form f;
    f.fl_m();
    // One data cell from each plain grid, with no rule of its own beyond toggling the clicked
    // cell.
    const std::vector<std::pair<Grid*, std::pair<int, int>>> cells = {
        {&f.MSFlexGrid_z_o, {8, 7}},          {&f.MSFlexGrid_sms_command, {0, 0}},
        {&f.MSFlexGrid_active_unch, {7, 0}},  {&f.MSFlexGrid_temperature, {2, 9}},
        {&f.MSFlexGrid_input_oxr, {2, 8}},    {&f.MSFlexGrid_dtmf_oxr, {1, 1}},
        {&f.MSFlexGrid_sms_oxr, {2, 4}},      {&f.MSFlexGrid_call_to_owner, {1, 7}},
        {&f.MSFlexGrid_sms_to_owner, {8, 0}},
    };
    for (auto [g, at] : cells) {
        SCOPED_TRACE(g->name().toStdString());
        // The cell may start marked or clear in the factory layout. Whatever it was, the click
        // must invert it and change exactly one key.
        const bool was = g->marked(at.first, at.second);
        const auto before = windowState(f);
        g->click(at.first, at.second);
        EXPECT_EQ(g->marked(at.first, at.second), !was);
        EXPECT_EQ(stateChanges(before, windowState(f)).size(), 1u);
        g->setCell(at.first, at.second, QStringLiteral("x"));  // anything but "v" is clear
        g->click(at.first, at.second);
        // After "x" was written, the click must give "v", the same as on a clear cell.
        EXPECT_EQ(g->cell(at.first, at.second), QStringLiteral("v"));
    }
}

TEST(HeaderClick, AClickOnAFixedCellChangesNothing) {
    Form f;
    f.fl_m();
    // Output 1 in mode 7 and owner cell (1,2) marked give the inputs-to-output and owner grids
    // something a click could change. This makes an empty result meaningful.
    f.comboOut(1).setListIndex(7);  // output 1 would take marks
    f.MSFlexGrid_owner_call.setMarked(1, 2, true);
    Grid* grids[] = {
        &f.MSFlexGrid_z_o,          &f.MSFlexGrid_temperature,       &f.MSFlexGrid_input_oxr,
        &f.MSFlexGrid_dtmf_oxr,     &f.MSFlexGrid_sms_oxr,           &f.MSFlexGrid_call_to_owner,
        &f.MSFlexGrid_sms_to_owner, &f.MSFlexGrid_inputs_properties, &f.MSFlexGrid_inputs_to_out,
        &f.MSFlexGrid_owner_call,   &f.MSFlexGrid_csd_input};
    const auto before = windowState(f);
    // Clicks every cell lying in a fixed row or a fixed column of each grid; all of them together
    // must leave the window unchanged.
    for (Grid* g : grids)
        for (int r = 0; r < g->rows(); ++r)
            for (int c = 0; c < g->cols(); ++c)
                if (r < g->fixedRows() || c < g->fixedCols()) g->click(r, c);
    EXPECT_TRUE(stateChanges(before, windowState(f)).empty());
}

TEST(CsdInputGrid, ShowsNamesDescriptionsAndTheOutputsAnOwnerSwitches) {
    Form f;
    f.fl_m();
    const Grid& csd = f.MSFlexGrid_csd_input;
    // Rows 1 to 8 are the zones: column 0 holds "Zon" plus the number and column 1 holds "ZONA"
    // plus the number, e.g. row 3 gives "Zon3" and "ZONA3".
    for (int k = 1; k <= 8; ++k) {
        EXPECT_EQ(csd.cell(k, 0), QStringLiteral("Zon%1").arg(k));
        EXPECT_EQ(csd.cell(k, 1), QStringLiteral("ZONA%1").arg(k));
    }
    for (int k = 1; k <= 3; ++k) {
        EXPECT_EQ(csd.cell(8 + k, 0), QStringLiteral("Out%1").arg(k));
        // Rows 9 to 11 are outputs 1 to 3, and their description is the text their mode list
        // currently shows.
        EXPECT_EQ(csd.cell(8 + k, 1), f.comboOut(k).text());
    }
    EXPECT_EQ(csd.cell(12, 0), u("Т внешняя,С"));
    EXPECT_EQ(csd.cell(16, 0), QString());

    // Modes 2 and 4 put the output into the user output list, by name.
    const Grid& custom = f.MSFlexGrid_custom_out;
    auto customList = [&] {
        QStringList l;
        // Reads column 0 of every row of the user output grid. Row 0 is its caption.
        for (int r = 0; r < custom.rows(); ++r) l << custom.cell(r, 0);
        return l;
    };
    EXPECT_EQ(customList(), QStringList({u("Выход"), "", "", ""}));
    f.Combo_out1.setListIndex(2);
    f.Combo_out3.setListIndex(4);
    // Output N in mode 2 or 4 takes row N under the name "OutN", so output 2, still outside those
    // modes, leaves row 2 empty.
    EXPECT_EQ(customList(), QStringList({u("Выход"), "Out1", "", "Out3"}));
    f.Text_z[10].setText(QStringLiteral("Gate"));
    // Text_z[10] renames output 3. The new name shows both in the user output list and in row 11
    // of the CSD grid.
    EXPECT_EQ(customList(), QStringList({u("Выход"), "Out1", "", "Gate"}));
    EXPECT_EQ(csd.cell(11, 0), QStringLiteral("Gate"));
    EXPECT_EQ(csd.cell(11, 1), u("импульс-Звонком,SMS,DTMF,выдает \"минус\""));
    f.Combo_out1.setListIndex(3);
    // Mode 3 and no choice (-1) both take the outputs off the list. The CSD description of output
    // 3 becomes empty when no mode is chosen.
    f.Combo_out3.setListIndex(-1);
    EXPECT_EQ(customList(), QStringList({u("Выход"), "", "", ""}));
    EXPECT_EQ(csd.cell(11, 1), QString());

    f.Text_short5.setText(QStringLiteral("Window"));
    // Text_short5 feeds the description of zone 5 in column 1.
    EXPECT_EQ(csd.cell(5, 1), QStringLiteral("Window"));
}

}  // namespace
