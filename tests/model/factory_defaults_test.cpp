// The factory configuration: every value after the preset, the states the preset sets
// itself, that it replaces whatever was there, and that it is the same every time.
#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <map>
#include <set>

#include "element_access.h"
#include "event_pump.h"
#include "factory_values.h"
#include "form.h"
#include "qt_print.h"
#include "window_state.h"

using namespace zat::model;

namespace {

// Converts UTF-8 literals, since the expected captions below hold Cyrillic text.
QString u(const char* s) {
    return QString::fromUtf8(s);
}

// One expected property: the element's full name, the property name as read through ElementAccess,
// and the value to compare as a QVariant.
struct Value {
    QString element;
    QString property;
    QVariant expected;
};

// The factory values, parameter by parameter.
std::vector<Value> factoryTable() {
    std::vector<Value> t;
    // Both helpers append to t. text records the Text property as a string, and val records an
    // integer property such as Value or ListIndex.
    auto text = [&](const QString& name, const QString& v) {
        t.push_back({name, QStringLiteral("Text"), v});
    };
    auto val = [&](const QString& name, const char* prop, int v) {
        t.push_back({name, QString::fromLatin1(prop), v});
    };
    // Page 0.
    for (int i = 0; i <= 9; ++i) text(QStringLiteral("phone(%1)").arg(i), QString());
    for (int k = 1; k <= 8; ++k) {
        val(QStringLiteral("Check_ring%1").arg(k), "Value", 1);
        val(QStringLiteral("Check_sms%1").arg(k), "Value", 0);
        val(QStringLiteral("Combo_sms%1").arg(k), "ListIndex", 1);
    }
    text("Text_pin", "7q");
    text("Text_charge2", "*111#");
    text("Text_balance", "0");
    text("Text_status_timeout", "0");
    text("Text_email", "");
    text("Text_topic", "");
    text("Text_Tmin", "-30");
    text("Text_Tmax", "+80");
    text("Text_Tfiltr", "10");
    text("Text_DS_Tmin", "+5");
    text("Text_DS_Tmax", "+50");
    text("Text_DS_Tfiltr", "10");
    text("Text_Tds", "22");
    val("Check_busy_on", "Value", 0);
    val("Check_full_circle", "Value", 1);
    val("Check_tone_on", "Value", 1);
    for (const char* c :
         {"Check_bez_call", "Check_start_sms", "Check_beep_bez_gsm", "Check_clock_off"})
        val(c, "Value", 0);
    text("Text_power_save", "0");
    // Page 1.
    for (int i = 0; i < 8; ++i)
        text(QStringLiteral("Text_z(%1)").arg(i), QStringLiteral("Zon%1").arg(i + 1));
    // Indices 8 to 10 get Out1 to Out3, because i - 7 maps 8 to 1 and 10 to 3. Indices 0 to 7
    // above got Zon1 to Zon8 through i + 1.
    for (int i = 8; i <= 10; ++i)
        text(QStringLiteral("Text_z(%1)").arg(i), QStringLiteral("Out%1").arg(i - 7));
    for (int k = 1; k <= 8; ++k) {
        text(QStringLiteral("Text_short%1").arg(k), QStringLiteral("ZONA%1").arg(k));
        text(QStringLiteral("Text_f_%1").arg(k), "20");
        // Only input 3 differs: its Check_zero list index is 1, and all the others are 0.
        val(QStringLiteral("Check_zero%1").arg(k), "ListIndex", k == 3 ? 1 : 0);
    }
    val("Combo_out1", "ListIndex", 1);
    val("Combo_out2", "ListIndex", 0);
    val("Combo_out3", "ListIndex", 5);
    for (int k = 1; k <= 3; ++k) {
        val(QStringLiteral("Check_invert_out%1").arg(k), "Value", 0);
        val(QStringLiteral("Check_state_out%1").arg(k), "Value", 0);
        text(QStringLiteral("Text_pusle_out%1").arg(k), "5");
    }
    val("Combo_del_alarm", "ListIndex", 0);
    val("Combo_del_oxrana", "ListIndex", 0);
    text("Text_Len_alarm_delay", "30");
    text("Text_Len_Oxrana_delay", "30");
    val("Check_beep_auto_off", "Value", 0);
    val("Combo_short_beep", "ListIndex", 0);
    text("Text_len_beep", "60");
    text("Text_lev_low_batt", "113");
    text("Text_lev_12v", "135");
    text("Text_lev_z6", "30");
    // Page 2.
    text("Text_charge1", "433");
    val("Combo_mic", "ListIndex", 1);
    // Page 3.
    val("Combo_auto_oxrana_on", "ListIndex", 0);
    val("Combo_auto_oxrana_off", "ListIndex", 0);
    val("Check_oxr_on_call", "Value", 1);
    val("Check_oxr_on_sms", "Value", 1);
    val("Combo_oxr_on_long", "ListIndex", 0);
    val("Check_oxr_of_call", "Value", 0);
    val("Check_oxr_of_sms", "Value", 1);
    val("Combo_oxr_of_long", "ListIndex", 1);
    val("Check_only_al_beep", "Value", 0);
    // Page 5.
    val("Check_gprs", "Value", 0);
    val("Check_on_line", "Value", 0);
    for (const char* c :
         {"Check_gprs_clock", "Check_gprs_balance", "Check_alarm_gprs", "Check_oxrana_gprs"})
        val(c, "Value", 1);
    // The APN and IP expectations are taken from the factory constants instead of being written
    // out here.
    text("Text_apn_sim1", factory::kApn);
    text("Text_ip", factory::kIp);
    text("Text_port", "80");
    text("Text_gprs_period", "0");
    // Page 6.
    val("Check_csd_in", "Value", 0);
    // Displays the base defaults reset.
    text("Text_file_name", "");
    // Captions are read through the same property route as any other value and must be empty after
    // the preset.
    t.push_back({"Label_ok", "Caption", QString()});
    t.push_back({"Label_clock", "Caption", QString()});
    return t;
}

using Cells = std::set<std::pair<int, int>>;

// The marked data cells of each configuration grid after the preset.
std::map<QString, Cells> factoryGrids() {
    std::map<QString, Cells> g;
    // all8x8 marks every data cell of rows 1 to 8 and columns 0 to 7, and ownerRows marks only
    // column 0. callBack is the diagonal: row r is marked at column r - 1, so (1,0) through (8,7).
    Cells all8x8, ownerRows, callBack, props;
    for (int r = 1; r <= 8; ++r) {
        for (int c = 0; c < 8; ++c) all8x8.insert({r, c});
        ownerRows.insert({r, 0});
        callBack.insert({r, r - 1});
    }
    // Input layout: column -> inputs.
    const std::map<int, std::vector<int>> layout = {
        {0, {1, 2, 3, 4, 5, 6, 7, 8}}, {2, {1, 2, 4, 5, 6, 7, 8}},
        {3, {1, 2, 4, 5, 6, 7, 8}},    {4, {3}},
        {5, {1, 2, 3, 4, 5, 6, 7, 8}}, {7, {3}},
        {9, {1, 2, 4, 5, 6, 7, 8}},    {10, {3}}};
    // Turns the column-to-inputs layout into (row, column) cells with the input number as the row:
    // column 4 gives only (3,4), and column 0 gives (1,0) to (8,0).
    for (const auto& [col, rows] : layout)
        for (int r : rows) props.insert({r, col});
    Cells activeUnch;
    // Marks rows 0 to 7 of column 0, while the other tables start at row 1.
    for (int r = 0; r < 8; ++r) activeUnch.insert({r, 0});

    g["MSFlexGrid_z_o"] = all8x8;
    // An empty set means every data cell of the grid must be blank.
    g["MSFlexGrid_sms_command"] = {};
    g["MSFlexGrid_active_unch"] = activeUnch;
    g["MSFlexGrid_temperature"] = {{1, 1}, {1, 9}, {2, 1}, {2, 9}};
    g["MSFlexGrid_inputs_properties"] = props;
    g["MSFlexGrid_inputs_to_out"] = {};
    g["MSFlexGrid_owner_call"] = ownerRows;
    g["MSFlexGrid_input_oxr"] = {{1, 1}};
    g["MSFlexGrid_dtmf_oxr"] = {};
    g["MSFlexGrid_sms_oxr"] = {};
    g["MSFlexGrid_call_to_owner"] = callBack;
    g["MSFlexGrid_sms_to_owner"] = {};
    return g;
}

void expectFactoryConfiguration(Form& f) {
    // ElementAccess reads elements by full name and property name, the same route the table
    // entries use.
    ElementAccess a(f);
    for (const auto& v : factoryTable()) {
        SCOPED_TRACE((v.element + u'.' + v.property).toStdString());
        EXPECT_EQ(a.get(v.element, v.property), v.expected);
    }
    // Every cell past the fixed rows and columns must hold v when it is listed in the grid's set,
    // and the empty text otherwise. Any other text, such as x, fails.
    for (const auto& [name, marked] : factoryGrids()) {
        // Every name in factoryGrids is a grid, so the element is read as one.
        const Grid& g = static_cast<Grid&>(a.element(name));
        for (int r = g.fixedRows(); r < g.rows(); ++r)
            for (int c = g.fixedCols(); c < g.cols(); ++c)
                EXPECT_EQ(g.cell(r, c), marked.count({r, c}) ? QStringLiteral("v") : QString())
                    << name.toStdString() << " (" << r << ", " << c << ")";
    }
    // The preset also leaves Label8's background at the system button face colour.
    EXPECT_EQ(f.Label8.backColour(), kSystemButtonFace);
}

TEST(FactoryPreset, GivesTheFactoryConfiguration) {
    Form f;
    // Goes through the button's click, while the tests below call fl_m directly.
    f.Command_flat.click();
    expectFactoryConfiguration(f);
}

TEST(FactoryPreset, DerivedCaptionsAndTipsFollowTheFactoryValues) {
    Form f;
    f.fl_m();
    // The expected captions are written with a dot, which is replaced by the system locale's
    // decimal separator, so the comparison holds under any locale.
    const QString sep = QLocale::system().decimalPoint();
    EXPECT_EQ(f.Label_ext_power.caption(),
              u("выше +13.5V - появилось 220В, ниже +13.5V - пропало 220В, если ниже +11.3V - "
                "разряд аккумулятора")
                  .replace(u'.', sep));
    EXPECT_EQ(f.Label_adc.caption(),
              u("аналоговый вход, порог оповещения +3.0V").replace(u'.', sep));
    // The tip ends with the factory code 7q that the preset puts into Text_pin.
    EXPECT_TRUE(f.Label49.toolTip().endsWith(QStringLiteral("(OXR-on7q/OXR-of7q)")));
    // The factory phone numbers are all empty, so the owner grid's number column stays empty in
    // rows 1 to 8.
    for (int r = 1; r <= 8; ++r) EXPECT_EQ(f.MSFlexGrid_owners.cell(r, 1), QString());
    // The preset also records ZONA4 as the remembered last accepted text of Text_short4.
    EXPECT_EQ(f.lastAcceptedText(f.Text_short4), QStringLiteral("ZONA4"));
}

TEST(FactoryPreset, SetsTheDelayAndArmingInputStates) {
    Form f;
    // The opposite of what the preset leaves.
    f.MSFlexGrid_input_oxr.setEnabled(false);
    // Each element is set opposite to its expected final state, so the checks below pass only if
    // fl_m sets them.
    for (Element* e :
         std::initializer_list<Element*>{&f.Text_Len_Oxrana_delay, &f.Text_Len_alarm_delay,
                                         &f.Combo_del_alarm, &f.Combo_del_oxrana})
        e->setEnabled(true);
    f.fl_m();
    EXPECT_TRUE(f.MSFlexGrid_input_oxr.enabled());
    EXPECT_FALSE(f.Text_Len_Oxrana_delay.enabled());
    EXPECT_FALSE(f.Text_Len_alarm_delay.enabled());
    EXPECT_FALSE(f.Combo_del_alarm.enabled());
    EXPECT_FALSE(f.Combo_del_oxrana.enabled());
}

// Every value of the window as a text, with the remembered previous values the preset
// also sets, for comparing whole configurations.
std::map<QString, QString> snapshot(Form& f) {
    // windowState gives each element's value as text. The remembered texts of two fields are added
    // because the preset sets those memories too, and a second run must leave them equal.
    std::map<QString, QString> s = windowState(f);
    s[QStringLiteral("prev_short1")] = f.lastAcceptedText(f.Text_short1);
    s[QStringLiteral("prev_Text_email")] = f.lastAcceptedText(f.Text_email);
    return s;
}

TEST(FactoryPreset, RunningItTwiceGivesTheSameWindow) {
    Form f;
    f.fl_m();
    const auto once = snapshot(f);
    // The second run must not build on the first: its snapshot has to equal the one taken after
    // the first run.
    f.fl_m();
    EXPECT_EQ(snapshot(f), once);
}

// Link elements and display grids that the preset leaves alone.
const std::set<QString> kNotConfiguration = {
    "cmbPort", "txtComSet", "Combo_com", "Check_csd_mode",  "Text_zat_phone",
    "Text_at", "Combo_sms", "Text_sms",  "MSFlexGrid_pins", "MSFlexGrid_gprs_label"};
// Displays that the editor rules refresh from other elements (their own tests).
const std::set<QString> kRefreshed = {"MSFlexGrid_csd_input", "MSFlexGrid_custom_out"};

// The value of an element as one text (grids: all cells).
QString valueOf(Element* e) {
    // Grids are flattened row by row, fixed cells included, and joined with |. Elements of any
    // other kind give the empty text, so they always compare equal.
    switch (e->kind()) {
        case Kind::Text:
            return static_cast<TextField*>(e)->text();
        case Kind::Check:
            return QString::number(static_cast<CheckBox*>(e)->value());
        case Kind::List:
            return QString::number(static_cast<ListChoice*>(e)->listIndex());
        case Kind::Grid: {
            const Grid& g = *static_cast<Grid*>(e);
            QStringList cells;
            for (int r = 0; r < g.rows(); ++r)
                for (int c = 0; c < g.cols(); ++c) cells << g.cell(r, c);
            return cells.join(u'|');
        }
        default:
            return QString();
    }
}

void scribble(Form& f) {
    // A fixed seed makes the scribbled values the same on every run.
    QRandomGenerator rng(1024);
    for (Element* e : f.reg.all()) {
        switch (e->kind()) {
            case Kind::Text:
                // Texts from 1 to 98, since bounded excludes its upper end.
                static_cast<TextField*>(e)->setText(QString::number(rng.bounded(1, 99)));
                break;
            case Kind::Check:
                // Check values 1 or 2, never 0.
                static_cast<CheckBox*>(e)->setValue(int(rng.bounded(1, 3)));
                break;
            case Kind::List: {
                auto* l = static_cast<ListChoice*>(e);
                // The last entry of each list, which differs from index 0 whenever the list has
                // more than one entry.
                l->setListIndex(l->listCount() - 1);
                break;
            }
            case Kind::Grid: {
                auto* g = static_cast<Grid*>(e);
                // Every data cell gets v or x at random. x differs from both v and the empty text,
                // so any cell the preset leaves behind shows up.
                for (int r = g->fixedRows(); r < g->rows(); ++r)
                    for (int c = g->fixedCols(); c < g->cols(); ++c)
                        g->setCell(r, c,
                                   rng.bounded(2) ? QStringLiteral("v") : QStringLiteral("x"));
                break;
            }
            default:
                break;
        }
    }
    // Displays outside the registry are changed too. Label8, Label_ok and Label_clock must come
    // back to their factory state, while Label_version must keep its caption.
    f.Label8.setBackColour(kSystemHighlight);
    f.Label_ok.setCaption(QStringLiteral("L    OK"));
    f.Label_clock.setCaption(QStringLiteral("12:00"));
    f.Label_version.setCaption(QStringLiteral("2i0a1"));
}

TEST(FactoryPreset, ReplacesEveryConfigurationValueAndLeavesTheLink) {
    // A freshly preset form gives the reference value of every element.
    Form fresh;
    fresh.fl_m();

    Form f;
    scribble(f);
    std::map<QString, QString> before;
    // Values before the preset, keyed by full name, for the elements the preset must not touch.
    for (Element* e : f.reg.all()) before[e->fullName()] = valueOf(e);

    f.fl_m();
    expectFactoryConfiguration(f);
    for (Element* e : f.reg.all()) {
        const QString name = e->fullName();
        // Skipped, because these grids are rebuilt from other fields by their own rules.
        if (kRefreshed.count(name)) continue;
        // The set is looked up by name() while results are keyed by fullName(). Every other
        // element must equal the fresh form, so any leftover scribbled value fails.
        if (kNotConfiguration.count(e->name()))
            EXPECT_EQ(valueOf(e), before[name]) << name.toStdString() << " is not the preset's";
        else
            EXPECT_EQ(valueOf(e), valueOf(fresh.reg.find(name))) << name.toStdString();
    }
    EXPECT_EQ(f.Label_version.caption(), QStringLiteral("2i0a1"));
}

// An event pump that only notes what the window held each time events were let run.
class WatchingPump : public zat::EventPump {
  public:
    // Only pumpEvents does anything. The other overrides give no timer, return the condition at
    // once, and report zero and an empty time.
    explicit WatchingPump(std::function<void()> onPump) : onPump_(std::move(onPump)) {}
    std::unique_ptr<zat::Timer> createTimer() override { return nullptr; }
    void pumpEvents() override { onPump_(); }
    // Evaluates the condition once, without waiting or pumping.
    bool waitUntil(const std::function<bool()>& pred, int) override { return pred(); }
    qint64 nowMs() const override { return 0; }
    QDateTime localNow() const override { return {}; }

  private:
    std::function<void()> onPump_;
};

// The preset lets pending events run twice: once with the GPRS switch on, once off.
TEST(FactoryPreset, LetsEventsRunWithTheGprsSwitchOnThenOff) {
    Form f;
    QList<int> seen;
    // Each pump records the GPRS check box value at that moment.
    WatchingPump pump([&] { seen << f.Check_gprs.value(); });
    f.setEventPump(&pump);
    f.fl_m();
    // Exactly two pumps: first with the switch at 1, then at 0.
    EXPECT_EQ(seen, QList<int>({1, 0}));
}

}  // namespace

namespace {

// With the editor rules in place: the states the preset's writes lead to.
TEST(FactoryPreset, LeavesTheStatesItsWritesLeadTo) {
    Form f;  // every GPRS element enabled, the switch off: only running its rule disables them
    f.fl_m();
    // The ten elements tied to the GPRS switch, Label53 included.
    for (Element* e : std::initializer_list<Element*>{
             &f.Label53, &f.Text_gprs_period, &f.Check_alarm_gprs, &f.Check_gprs_balance,
             &f.Check_gprs_clock, &f.Text_apn_sim1, &f.Text_port, &f.Text_ip, &f.Check_oxrana_gprs,
             &f.Check_on_line})
        EXPECT_FALSE(e->enabled()) << e->fullName().toStdString();
    EXPECT_FALSE(f.Text_Tds.enabled());
    EXPECT_FALSE(f.MSFlexGrid_active_unch.visible());
    // All three pulse fields end disabled. Of the state checks only output 1's stays enabled, with
    // the output lists at the factory indexes 1, 0 and 5.
    for (int k = 1; k <= 3; ++k) EXPECT_FALSE(f.textPusleOut(k).enabled()) << k;
    EXPECT_TRUE(f.Check_state_out1.enabled());
    EXPECT_FALSE(f.Check_state_out2.enabled());
    EXPECT_FALSE(f.Check_state_out3.enabled());
    EXPECT_TRUE(f.Combo_oxr_on_long.enabled());   // arming notified by a call
    EXPECT_FALSE(f.Combo_oxr_of_long.enabled());  // disarming not
}

// Names and short texts reach the CSD status grid as they are written.
TEST(FieldRulesWithRefresh, NamesAndShortTextsRefreshTheCsdGrid) {
    Form f;
    f.fl_m();
    // The third short text goes to row 3, column 1 of the CSD grid.
    f.Text_short3.setText(QStringLiteral("Back door"));
    EXPECT_EQ(f.MSFlexGrid_csd_input.cell(3, 1), QStringLiteral("Back door"));
    f.Text_short3.setText(QString(40, u'x'));  // reverted: the grid keeps the accepted text
    EXPECT_EQ(f.MSFlexGrid_csd_input.cell(3, 1), QStringLiteral("Back door"));
    // Text_z index 2 maps to row 3, column 0. Gate_1 is cut at the underscore by its field rule,
    // so the grid shows Gate.
    f.Text_z[2].setText(QStringLiteral("Gate_1"));
    EXPECT_EQ(f.MSFlexGrid_csd_input.cell(3, 0), QStringLiteral("Gate"));
    // Index 9 lands in row 10: the row is the index plus one, for the Out entries too.
    f.Text_z[9].setText(QStringLiteral("Pump"));
    EXPECT_EQ(f.MSFlexGrid_csd_input.cell(10, 0), QStringLiteral("Pump"));
}

}  // namespace
