/*
 * Builds the shared pieces of the image tests: a factory window, the factory image read from hex
 * text, a flat map of every configuration setting with a readable diff, and two configurations
 * that change settings away from the factory. settingsOf walks every registered element of a Form,
 * skips link and CSD elements, and turns texts, check boxes, lists and chosen grids into string
 * values keyed by name. A test typically builds a window, applies setConfigurationA or
 * setConfigurationB, and compares settingsOf results through differences.
 */
#include "image_test_support.h"

#include <QFile>
#include <QStringList>
#include <set>

#include "hex_text.h"

namespace zat::image::test {

using model::Form;
using model::Grid;
using model::Kind;

// A new Form passed through fl_m; every test that needs a starting window takes it from here.
std::unique_ptr<Form> factoryForm() {
    auto form = std::make_unique<Form>();
    form->fl_m();
    return form;
}

// Gives an empty array both when the file cannot be opened and when its text does not parse as
// hex, so a test comparing against it fails rather than crashing.
QByteArray factoryImageFixture() {
    QFile file(QStringLiteral(ZAT_TEST_DATA_DIR "/image/factory.hex"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    // Trimming drops surrounding whitespace such as a final newline before the hex digits are
    // parsed.
    const auto image = hex_text::fromCompactHex(QString::fromLatin1(file.readAll().trimmed()));
    return image.value_or(QByteArray());
}

namespace {

// Elements of the link and of the CSD page that are not part of a configuration.
const std::set<QString> kNotSettings = {
    QStringLiteral("Text_at"),   QStringLiteral("txtComSet"),      QStringLiteral("Text_zat_phone"),
    QStringLiteral("Text_sms"),  QStringLiteral("Text_file_name"), QStringLiteral("cmbPort"),
    QStringLiteral("Combo_com"), QStringLiteral("Combo_sms"),      QStringLiteral("Check_csd_mode"),
};

// Only grids named here add cells to the settings; any other grid is skipped in settingsOf.
const std::set<QString> kSettingGrids = {
    QStringLiteral("MSFlexGrid_z_o"),
    QStringLiteral("MSFlexGrid_sms_command"),
    QStringLiteral("MSFlexGrid_active_unch"),
    QStringLiteral("MSFlexGrid_temperature"),
    QStringLiteral("MSFlexGrid_inputs_properties"),
    QStringLiteral("MSFlexGrid_inputs_to_out"),
    QStringLiteral("MSFlexGrid_owner_call"),
    QStringLiteral("MSFlexGrid_input_oxr"),
    QStringLiteral("MSFlexGrid_dtmf_oxr"),
    QStringLiteral("MSFlexGrid_sms_oxr"),
    QStringLiteral("MSFlexGrid_call_to_owner"),
    QStringLiteral("MSFlexGrid_sms_to_owner"),
};

// Texts named here are normalised by temperatureValue before being stored.
const std::set<QString> kTemperatures = {
    QStringLiteral("Text_Tmin"), QStringLiteral("Text_Tmax"), QStringLiteral("Text_DS_Tmin"),
    QStringLiteral("Text_DS_Tmax"), QStringLiteral("Text_Tds")};

// A text that parses as an integer is rewritten in canonical form, so "+125" becomes "125" and
// "-5" stays "-5"; any other text is returned unchanged.
QString temperatureValue(const QString& text) {
    bool ok = false;
    const int v = text.toInt(&ok);
    return ok ? QString::number(v) : text;
}

}  // namespace

Settings settingsOf(const Form& form) {
    Settings s;
    // Each value is keyed by the element's full name, so two elements with the same full name
    // would share one entry, the later one winning.
    for (const model::Element* e : form.reg.all()) {
        const QString name = e->fullName();
        if (kNotSettings.count(name)) continue;
        switch (e->kind()) {
            case Kind::Text: {
                // The static_cast relies on kind() matching the element's real class; the same
                // holds for the other branches.
                const QString& t = static_cast<const model::TextField*>(e)->text();
                s[name] = kTemperatures.count(name) ? temperatureValue(t) : t;
                break;
            }
            case Kind::Check:
                s[name] = QString::number(static_cast<const model::CheckBox*>(e)->value());
                break;
            case Kind::List:
                s[name] = QString::number(static_cast<const model::ListChoice*>(e)->listIndex());
                break;
            case Kind::Grid: {
                if (!kSettingGrids.count(name)) break;
                const auto* g = static_cast<const Grid*>(e);
                // Fixed rows and columns are left out, so keys start at the first non-fixed cell,
                // for example "MSFlexGrid_z_o(1,0)" when one row and no column is fixed.
                for (int r = g->fixedRows(); r < g->rows(); ++r)
                    for (int c = g->fixedCols(); c < g->cols(); ++c)
                        s[QStringLiteral("%1(%2,%3)").arg(name).arg(r).arg(c)] = g->cell(r, c);
                break;
            }
            default:
                break;
        }
    }
    // Stored as lowercase hex with no prefix, so 0xFF gives "ff"; written after the loop, it
    // replaces any element value under the same key.
    s[QStringLiteral("Label8.BackColor")] = QString::number(form.Label8.backColour(), 16);
    return s;
}

// Only keys of expected are checked, so extra keys in actual are never reported; the result lists
// lines in key order and is empty when all expected values match.
QString differences(const Settings& expected, const Settings& actual) {
    QStringList out;
    for (const auto& [key, value] : expected) {
        const auto it = actual.find(key);
        const QString got = it == actual.end() ? QStringLiteral("<missing>") : it->second;
        if (got != value)
            out << QStringLiteral("%1: expected \"%2\", got \"%3\"").arg(key, value, got);
    }
    return out.join(u'\n');
}

namespace {

// Marks or unmarks each listed (row, column) of the grid in turn.
void setCells(Grid& g, std::initializer_list<std::pair<int, int>> cells, bool on) {
    for (auto [r, c] : cells) g.setMarked(r, c, on);
}

}  // namespace

void setConfigurationA(Form& f) {
    // Outputs first: choosing a mode clears what no longer applies to it.
    f.Combo_out1.setListIndex(2);
    f.Combo_out2.setListIndex(2);
    f.Combo_out3.setListIndex(1);
    // Pulse texts become "7", "8" and "9" for outputs 1 to 3.
    for (int k = 1; k <= 3; ++k) {
        f.checkStateOut(k).setValue(1);
        f.checkInvertOut(k).setValue(1);
        f.textPusleOut(k).setText(QString::number(6 + k));
    }

    // Page 0.
    const QStringList phones = {
        "+3806722233445", "+380672223344", "0501234567", "112", "+7", "9", "80001112233", "0",
        "12345678901234", "1010"};
    // The ten numbers go to phone[0] to phone[9] in order, covering short, long, plus-prefixed and
    // single-digit forms.
    for (int i = 0; i <= 9; ++i) f.phone[std::size_t(i)].setText(phones[i]);
    for (int k = 1; k <= 8; ++k) {
        f.checkRing(k).setValue(0);
        f.checkSms(k).setValue(1);
        f.comboSms(k).setListIndex(0);
    }
    // Unmarks every cell whose row plus column is a multiple of 3, for example (1,2), (2,1) and
    // (3,0).
    for (int r = 1; r <= 8; ++r)
        for (int c = 0; c < 8; ++c)
            if ((r + c) % 3 == 0) f.MSFlexGrid_z_o.setMarked(r, c, false);
    setCells(f.MSFlexGrid_sms_command, {{0, 0}, {3, 0}, {7, 0}}, true);
    setCells(f.MSFlexGrid_active_unch, {{1, 0}, {2, 0}, {5, 0}}, false);
    setCells(f.MSFlexGrid_temperature, {{1, 3}, {2, 8}}, true);
    // Unmarked after the two marks above, so this grid gets both kinds of change.
    setCells(f.MSFlexGrid_temperature, {{1, 9}}, false);
    f.Text_pin.setText(QStringLiteral("Ab"));
    f.Text_charge2.setText(QStringLiteral("*100#12"));
    f.Text_balance.setText(QStringLiteral("25"));
    f.Text_status_timeout.setText(QStringLiteral("255"));
    f.Text_email.setText(QStringLiteral("installer.report@example.org"));
    f.Text_topic.setText(QStringLiteral("Alarm; \"house\" #7, !test!"));
    f.Text_Tmin.setText(QStringLiteral("-128"));
    f.Text_Tmax.setText(QStringLiteral("127"));
    f.Text_Tfiltr.setText(QStringLiteral("0"));
    f.Text_DS_Tmin.setText(QStringLiteral("-55"));
    f.Text_DS_Tmax.setText(QStringLiteral("+125"));
    f.Text_DS_Tfiltr.setText(QStringLiteral("255"));
    f.Text_Tds.setText(QStringLiteral("-5"));
    f.Check_busy_on.setValue(1);
    f.Check_full_circle.setValue(0);
    f.Check_tone_on.setValue(0);
    f.Check_bez_call.setValue(1);
    f.Check_start_sms.setValue(1);
    f.Check_beep_bez_gsm.setValue(1);
    f.Check_clock_off.setValue(1);
    f.Text_power_save.setText(QStringLiteral("255"));

    // Page 1.
    Grid& props = f.MSFlexGrid_inputs_properties;
    setCells(props, {{2, 0}, {1, 2}, {3, 10}, {3, 7}, {5, 5}}, false);
    setCells(props, {{1, 1}, {4, 6}, {5, 8}, {6, 11}, {7, 12}, {8, 13}, {6, 10}}, true);
    const QStringList names = {"Door", "Win2", "GARG", "z4z4", "0000", "Hall",
                               "Attc", "Roof", "Lamp", "Gate", "Horn"};
    // Each of the eleven names is four characters long.
    for (int i = 0; i <= 10; ++i) f.Text_z[std::size_t(i)].setText(names[i]);
    const QStringList shorts = {"Door open",
                                "",
                                "Window!",
                                "Garage, side door",
                                "x",
                                "Hall motion sensor 5",
                                "0123456789012345678901234567890",
                                "~ roof ~"};
    // The short texts include an empty one, a one-character one and a 31-character one.
    for (int k = 1; k <= 8; ++k) f.textShort(k).setText(shorts[k - 1]);
    const QStringList filters = {"0", "1", "255", "100", "7", "8", "9", "10"};
    for (int k = 1; k <= 8; ++k) f.textF(k).setText(filters[k - 1]);
    // Every zero list goes to index 1 except input 3, which gets index 0.
    for (int k = 1; k <= 8; ++k) f.checkZero(k).setListIndex(k == 3 ? 0 : 1);
    f.Combo_del_alarm.setListIndex(1);
    f.Text_Len_alarm_delay.setText(QStringLiteral("200"));
    f.Combo_del_oxrana.setListIndex(1);
    f.Text_Len_Oxrana_delay.setText(QStringLiteral("15"));
    f.Check_beep_auto_off.setValue(1);
    f.Combo_short_beep.setListIndex(2);
    f.Text_len_beep.setText(QStringLiteral("255"));
    f.Text_lev_low_batt.setText(QStringLiteral("105"));
    f.Text_lev_12v.setText(QStringLiteral("140"));
    f.Text_lev_z6.setText(QStringLiteral("0"));

    // Page 2.
    for (int r = 2; r <= 8; r += 2) f.MSFlexGrid_owner_call.setMarked(r, 0, false);
    setCells(f.MSFlexGrid_owner_call, {{1, 1}, {2, 1}, {3, 2}, {8, 3}}, true);
    f.Text_charge1.setText(QStringLiteral("1234"));
    f.Combo_mic.setListIndex(0);

    // Page 3.
    f.Combo_auto_oxrana_on.setListIndex(24);
    f.Combo_auto_oxrana_off.setListIndex(1);
    f.Check_oxr_on_call.setValue(0);
    f.Check_oxr_on_sms.setValue(0);
    f.Combo_oxr_on_long.setListIndex(1);
    f.Check_oxr_of_call.setValue(1);
    f.Check_oxr_of_sms.setValue(0);
    f.Combo_oxr_of_long.setListIndex(0);
    f.Check_only_al_beep.setValue(1);
    setCells(f.MSFlexGrid_input_oxr, {{1, 1}}, false);
    setCells(f.MSFlexGrid_input_oxr, {{2, 5}, {1, 8}}, true);
    setCells(f.MSFlexGrid_dtmf_oxr, {{1, 2}, {2, 7}}, true);
    setCells(f.MSFlexGrid_sms_oxr, {{1, 1}, {2, 8}}, true);
    setCells(f.MSFlexGrid_call_to_owner, {{1, 7}, {2, 1}}, true);
    setCells(f.MSFlexGrid_call_to_owner, {{3, 2}}, false);
    setCells(f.MSFlexGrid_sms_to_owner, {{3, 0}, {8, 7}}, true);

    // Page 5.
    f.Check_gprs.setValue(1);
    f.Check_on_line.setValue(1);
    f.Check_gprs_clock.setValue(0);
    f.Check_gprs_balance.setValue(0);
    f.Check_alarm_gprs.setValue(0);
    f.Check_oxrana_gprs.setValue(0);
    f.Text_apn_sim1.setText(QStringLiteral("internet.operator.example.net.x"));  // 31
    f.Text_ip.setText(QStringLiteral("203.0.113.254.example.ne"));               // 24
    f.Text_port.setText(QStringLiteral("8080"));
    f.Text_gprs_period.setText(QStringLiteral("60"));

    // Page 6.
    f.Check_csd_in.setValue(1);
}

// Starts from configuration A, so everything not overridden below keeps A's value.
void setConfigurationB(Form& f) {
    setConfigurationA(f);
    f.Combo_out1.setListIndex(7);
    f.Combo_out2.setListIndex(9);
    f.Combo_out3.setListIndex(16);
    setCells(f.MSFlexGrid_inputs_to_out, {{1, 0}, {1, 3}, {2, 7}, {2, 1}}, true);
    // Ring and SMS flags are complementary per input; the two lists read the same pattern shifted,
    // for example comboSms(1) gets rings[3] = 1 and checkZero(1) gets rings[6] = 1.
    const int rings[] = {1, 0, 1, 1, 0, 0, 1, 0};
    for (int k = 1; k <= 8; ++k) {
        f.checkRing(k).setValue(rings[k - 1]);
        f.checkSms(k).setValue(1 - rings[k - 1]);
        f.comboSms(k).setListIndex(rings[(k + 2) % 8]);
        f.checkZero(k).setListIndex(rings[(k + 5) % 8]);
    }
    f.checkInvertOut(2).setValue(0);
    f.Combo_mic.setListIndex(2);
    f.Combo_short_beep.setListIndex(1);
    f.Combo_auto_oxrana_on.setListIndex(13);
    f.Combo_auto_oxrana_off.setListIndex(24);
    f.Check_gprs_balance.setValue(1);
    f.Text_pin.setText(QStringLiteral("9Z"));
    f.phone[0].setText(QStringLiteral("+79001234567"));
    // An empty phone number, to cover clearing a slot.
    f.phone[3].setText(QString());
}

// The image is taken by value, so the caller's array is untouched; bytes overwrite in place from
// offset and the size stays the same, which needs offset + b.size() to be within the image.
QByteArray patched(QByteArray image, int offset, const QByteArray& b) {
    std::copy(b.begin(), b.end(), image.begin() + offset);
    return image;
}

// Each int is narrowed to one char, so 0xFF gives a single 0xFF byte.
QByteArray bytes(std::initializer_list<int> values) {
    QByteArray out;
    for (int v : values) out.append(char(v));
    return out;
}

}  // namespace zat::image::test
