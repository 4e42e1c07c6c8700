// Correction rules of the text fields: the final text after a write, the extra steps,
// and that no text whatever makes a rule fail or leaves an invalid value behind.
#include "field_rules.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <QRegularExpression>
#include <functional>

#include "element_access.h"
#include "form.h"
#include "qt_print.h"

using namespace zat::model;

namespace {

// One correction case: the field's full name, the text written, and the text the field must hold
// afterwards.
struct FieldCase {
    const char* field;
    const char* input;
    const char* expected;
};

QString u(const char* s) {
    return QString::fromUtf8(s);
}

// Reads and writes go by full name through ElementAccess, so indexed names such as phone(2) work
// like plain ones.
QString textOf(Form& f, const QString& field) {
    return ElementAccess(f).get(field, QStringLiteral("Text")).toString();
}

void write(Form& f, const QString& field, const QString& text) {
    ElementAccess(f).set(field, QStringLiteral("Text"), text);
}

void expectCases(const std::vector<FieldCase>& cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " <- \"" + c.input + "\"");
        // A new form for each case, so remembered texts and earlier corrections never carry from
        // one case to the next.
        Form f;
        // A field already holds the empty text: start from another one, so that writing
        // the empty text is a change.
        if (!*c.input) write(f, u(c.field), QStringLiteral("1"));
        write(f, u(c.field), u(c.input));
        EXPECT_EQ(textOf(f, u(c.field)), u(c.expected));
    }
}

TEST(NumericRule, CutsAtNonDigitAndFallsBackWhenEmptyOrAbove255) {
    // Traces: 256 is above 255 and falls back to 0, while 3a7 is cut at the a to 3. A leading
    // blank or minus cuts everything, and the empty result takes the fallback. Leading zeros are
    // kept as written while the value fits. Text_Tfiltr and Text_DS_Tfiltr fall back to 10 instead
    // of 0.
    expectCases({
        {"Text_f_3", "256", "0"},
        {"Text_f_3", "255", "255"},
        {"Text_f_3", "0255", "0255"},
        {"Text_f_3", "025", "025"},
        {"Text_f_3", "99999", "0"},
        {"Text_f_3", "3a7", "3"},
        {"Text_f_3", "abc", "0"},
        {"Text_f_3", " 5", "0"},
        {"Text_f_3", "-5", "0"},
        {"Text_f_3", "00000000000000000000000000000000007", "00000000000000000000000000000000007"},
        {"Text_f_3", "123456789012345678901234567890", "0"},
        {"Text_f_3", "4294967297", "0"},  // would wrap to 1 in 32 bits
        {"Text_f_3", "٣", "0"},           // a non-ASCII digit is not a digit
        {"Text_balance", "300", "0"},
        {"Text_gprs_period", "12x", "12"},
        {"Text_Len_alarm_delay", "256", "0"},
        {"Text_Len_Oxrana_delay", "x", "0"},
        {"Text_power_save", "255", "255"},
        {"Text_pusle_out2", "1000", "0"},
        {"Text_status_timeout", "7", "7"},
        {"Text_len_beep", "60s", "60"},
        {"Text_lev_low_batt", "256", "0"},
        {"Text_lev_12v", "", "0"},
        {"Text_lev_z6", "3.5", "3"},
        {"Text_Tfiltr", "", "10"},
        {"Text_Tfiltr", "abc", "10"},
        {"Text_Tfiltr", "256", "10"},
        {"Text_DS_Tfiltr", "", "10"},
        {"Text_DS_Tfiltr", "999", "10"},
        {"Text_DS_Tfiltr", "12,5", "12"},
    });
}

// Clearing a field runs its rule on the empty text. The numeric fields get their fallback of 0 or
// 10, while Text_charge1, a length-cut field, stays empty.
TEST(NumericRule, DeletingEveryCharacterLeavesTheFallback) {
    Form f;
    f.Text_len_beep.setText(QStringLiteral("60"));
    f.Text_len_beep.setText(QString());
    EXPECT_EQ(f.Text_len_beep.text(), QStringLiteral("0"));
    f.Text_Tfiltr.setText(QStringLiteral("15"));
    f.Text_Tfiltr.setText(QString());
    EXPECT_EQ(f.Text_Tfiltr.text(), QStringLiteral("10"));
    f.Text_charge1.setText(QStringLiteral("433"));
    f.Text_charge1.setText(QString());
    EXPECT_EQ(f.Text_charge1.text(), QString());
}

TEST(SignedRule, KeepsSignAndDigitsWithinMinus128To127) {
    // A lone sign stands, and values from -128 to +127 are kept with their sign as written.
    // Anything out of range, empty, or starting with a non-digit other than a sign takes the
    // field's default: -30, +80, +22, +5 or +50. A second sign cuts the text, so 12-3 becomes 12
    // and --5 becomes -.
    expectCases({
        {"Text_Tmin", "-", "-"},
        {"Text_Tmin", "+", "+"},
        {"Text_Tmin", "-129", "-30"},
        {"Text_Tmin", "-128", "-128"},
        {"Text_Tmin", "+127", "+127"},
        {"Text_Tmin", "128", "-30"},
        {"Text_Tmin", "+128", "-30"},
        {"Text_Tmin", "12-3", "12"},
        {"Text_Tmin", "--5", "-"},
        {"Text_Tmin", "-5x", "-5"},
        {"Text_Tmin", "x5", "-30"},
        {"Text_Tmin", "", "-30"},
        {"Text_Tmin", "-0000000000000000000000000000000127", "-0000000000000000000000000000000127"},
        {"Text_Tmin", "-99999999999999999999999", "-30"},
        {"Text_Tmax", "", "+80"},
        {"Text_Tmax", "200", "+80"},
        {"Text_Tmax", "+-1", "+"},
        {"Text_Tds", "22", "22"},
        {"Text_Tds", "", "+22"},
        {"Text_Tds", "-200", "+22"},
        {"Text_DS_Tmin", "", "+5"},
        {"Text_DS_Tmin", "-300", "+5"},
        {"Text_DS_Tmin", "-12", "-12"},
        {"Text_DS_Tmax", "", "+50"},
        {"Text_DS_Tmax", "150", "+50"},
        {"Text_DS_Tmax", "45.5", "45"},
    });
}

TEST(LengthCutRules, CutAtFirstForbiddenCharacterAndToMaximumLength) {
    // Each field has an allowed character set and a maximum length. A phone takes one leading +
    // and up to 13 digits, or 14 digits without a +, so +380(67)123 is cut at the bracket to +380.
    // Text_pin differs: a forbidden character among the first two gives the factory 7q, while one
    // after them is simply dropped.
    expectCases({
        {"phone(2)", "+380(67)123", "+380"},
        {"phone(2)", "1+2", "1"},
        {"phone(2)", "12345678901234567890", "12345678901234"},
        {"phone(2)", "+12345678901234567", "+1234567890123"},
        {"phone(2)", "++1", "+"},
        {"phone(0)", "+38 067", "+38"},
        {"phone(9)", "1010", "1010"},
        {"phone(5)", "", ""},
        {"Text_charge2", "*111#9999", "*111#999"},
        {"Text_charge2", "*100 #", "*100"},
        {"Text_charge2", "#*0123456789", "#*012345"},
        {"Text_charge1", "43312", "4331"},
        {"Text_charge1", "4a33", "4"},
        {"Text_charge1", "*111", ""},
        {"Text_z(4)", "Zone5", "Zone"},
        {"Text_z(4)", "Z_1", "Z"},
        {"Text_z(4)", "Зона", ""},
        {"Text_z(10)", "Out3", "Out3"},
        {"Text_z(0)", "ab cd", "ab"},
        {"Text_pin", "abc", "ab"},
        {"Text_pin", "a!c", "7q"},
        {"Text_pin", "a!", "7q"},
        {"Text_pin", "7Ж", "7q"},
        {"Text_pin", "Жa", "7q"},
        {"Text_pin", "ab!", "ab"},  // cut to two first: the third does not count
        {"Text_pin", "x", "x"},
        {"Text_pin", "Z9", "Z9"},
        {"Text_pin", "", ""},
    });
}

TEST(RevertRule, KeepsTheLastAcceptedTextOfUpTo31PrintableCharacters) {
    // Text_short2 takes printable ASCII up to 31 characters. A write is first cut at the first
    // other character, and if it is still too long the last accepted text comes back.
    Form f;
    f.Text_short2.setText(QStringLiteral("Door"));
    EXPECT_EQ(f.lastAcceptedText(f.Text_short2), QStringLiteral("Door"));

    // Typing a Cyrillic letter at the end removes it again.
    f.Text_short2.setText(QStringLiteral("DoorЖ"));
    EXPECT_EQ(f.Text_short2.text(), QStringLiteral("Door"));

    // Pasting a Latin text of 40 characters leaves the previous text.
    f.Text_short2.setText(QString(40, u'A'));
    EXPECT_EQ(f.Text_short2.text(), QStringLiteral("Door"));

    // 31 characters are accepted; a 32nd is not.
    const QString thirtyOne(31, u'b');
    f.Text_short2.setText(thirtyOne);
    EXPECT_EQ(f.Text_short2.text(), thirtyOne);
    EXPECT_EQ(f.lastAcceptedText(f.Text_short2), thirtyOne);
    f.Text_short2.setText(thirtyOne + u'c');
    EXPECT_EQ(f.Text_short2.text(), thirtyOne);

    // Cut first, then judged by length: 35 printable characters and a tab still revert.
    f.Text_short2.setText(QString(35, u'd') + u'\t');
    EXPECT_EQ(f.Text_short2.text(), thirtyOne);
    // A tab cuts; the text before it is accepted.
    f.Text_short2.setText(QStringLiteral("Ok\tmore"));
    EXPECT_EQ(f.Text_short2.text(), QStringLiteral("Ok"));

    // The other fields keep their own memory.
    EXPECT_TRUE(f.lastAcceptedText(f.Text_short1).isEmpty());
    EXPECT_TRUE(f.Text_short1.text().isEmpty());
}

TEST(RevertRule, LongTextIntoAFieldThatAcceptedNothingBecomesEmpty) {
    // With nothing accepted yet, a too long write leaves the empty text. 32 characters is one over
    // the limit.
    for (const char* field : {"Text_short8", "Text_email", "Text_topic"}) {
        SCOPED_TRACE(field);
        Form f;
        write(f, u(field), QString(32, u'x'));
        EXPECT_EQ(textOf(f, u(field)), QString());
    }
    Form f;
    f.Text_email.setText(QStringLiteral("a@b.c"));
    f.Text_email.setText(QStringLiteral("a@b.c, and then a very long tail of text"));
    EXPECT_EQ(f.Text_email.text(), QStringLiteral("a@b.c"));
    EXPECT_EQ(f.lastAcceptedText(f.Text_email), QStringLiteral("a@b.c"));
    // All of these symbols are printable ASCII and so are accepted.
    f.Text_topic.setText(QStringLiteral("test ~!@#$%^&*()_+{}|:\"<>?"));
    EXPECT_EQ(f.lastAcceptedText(f.Text_topic), QStringLiteral("test ~!@#$%^&*()_+{}|:\"<>?"));
    // The first Cyrillic letter cuts the text to nothing, and the empty text is accepted.
    f.Text_topic.setText(QStringLiteral("Тема"));
    EXPECT_EQ(f.Text_topic.text(), QString());
}

TEST(SlotTextRules, GprsTextsStayInsideTheirImageSlots) {
    // The APN, IP and port fields exclude the comma and anything outside printable ASCII, with
    // limits of 31, 24 and 246 characters. Overlong texts are cut, not reverted, as the
    // 26-character host shows.
    expectCases({
        {"Text_apn_sim1", "internet.operator", "internet.operator"},
        {"Text_apn_sim1", "apn,extra", "apn"},
        {"Text_apn_sim1", "apnЖ", "apn"},
        {"Text_apn_sim1", "0123456789012345678901234567890123", "0123456789012345678901234567890"},
        {"Text_ip", "192.168.100.200", "192.168.100.200"},
        {"Text_ip", "192.168.1.1,80", "192.168.1.1"},
        {"Text_ip", "host.example.org.long.name", "host.example.org.long.na"},
        {"Text_port", "8080", "8080"},
        {"Text_port", "80,", "80"},
        {"Text_port", "80\r\n", "80"},
    });
    Form f;
    // 300 nines are cut to the 246-character limit.
    f.Text_port.setText(QString(300, u'9'));
    EXPECT_EQ(f.Text_port.text(), QString(246, u'9'));
}

TEST(TerminalBox, KeepsTheLast60CharactersOnceLongerThan120) {
    // The box is trimmed only once it is longer than 120. The 121st character drops it to the last
    // 60, here 59 b and the c.
    Form f;
    const QString text120 = QString(60, u'a') + QString(60, u'b');
    f.Text_at.setText(text120);
    EXPECT_EQ(f.Text_at.text(), text120);
    f.Text_at.setText(text120 + u'c');
    EXPECT_EQ(f.Text_at.text(), QString(59, u'b') + u'c');
}

// ---- Extra steps ------------------------------------------------------------------------

TEST(ExtraSteps, VoltageCaptionsFollowTheThresholds) {
    Form f;
    // The texts below hold no dot but the decimal one, which follows the user's locale.
    const auto local = [](const char* text) {
        return u(text).replace(u'.', QLocale::system().decimalPoint());
    };
    f.Text_lev_12v.setText(QStringLiteral("135"));
    f.Text_lev_low_batt.setText(QStringLiteral("113"));
    EXPECT_EQ(f.Label_ext_power.caption(),
              local("выше +13.5V - появилось 220В, ниже +13.5V - пропало 220В, если ниже +11.3V - "
                    "разряд аккумулятора"));
    // 7x is cut to 7, which reads +0.7V in tenths. The battery part keeps +11.3V from 113.
    f.Text_lev_12v.setText(QStringLiteral("7x"));
    EXPECT_EQ(f.Label_ext_power.caption(),
              local("выше +0.7V - появилось 220В, ниже +0.7V - пропало 220В, если ниже +11.3V - "
                    "разряд аккумулятора"));

    f.Text_lev_z6.setText(QStringLiteral("30"));
    EXPECT_EQ(f.Label_adc.caption(), local("аналоговый вход, порог оповещения +3.0V"));
    // Clearing gives 0 and so +0.0V, and 255 gives +25.5V.
    f.Text_lev_z6.setText(QString());
    EXPECT_EQ(f.Text_lev_z6.text(), QStringLiteral("0"));
    EXPECT_EQ(f.Label_adc.caption(), local("аналоговый вход, порог оповещения +0.0V"));
    f.Text_lev_z6.setText(QStringLiteral("255"));
    EXPECT_EQ(f.Label_adc.caption(), local("аналоговый вход, порог оповещения +25.5V"));
}

TEST(ExtraSteps, TenthsFollowTheLocaleSeparator) {
    // tenthsText divides by ten and keeps one decimal, as 0.0 and 0.5 show. 135 gives 13.5, or
    // 13,5 in a locale with a comma.
    EXPECT_EQ(rules::tenthsText(135, QLocale::c()), QStringLiteral("13.5"));
    EXPECT_EQ(rules::tenthsText(135, QLocale(QLocale::Russian, QLocale::Russia)),
              QStringLiteral("13,5"));
    EXPECT_EQ(rules::tenthsText(0, QLocale::c()), QStringLiteral("0.0"));
    EXPECT_EQ(rules::tenthsText(5, QLocale::c()), QStringLiteral("0.5"));
    EXPECT_EQ(rules::tenthsText(255, QLocale::c()), QStringLiteral("25.5"));
}

TEST(ExtraSteps, ThermostatToolTipsOnlyForOutputsInMode14) {
    Form f;
    // Only outputs whose list sits at index 14 get the thermostat tip. Output 2, at index 3, keeps
    // the tip it had before.
    f.Combo_out1.setListIndex(14);
    f.Combo_out2.setListIndex(3);
    f.Combo_out3.setListIndex(14);
    const QString tipOfOutput2 = f.Combo_out2.toolTip();
    f.Text_Tds.setText(QStringLiteral("-5"));
    const QString expected = QStringLiteral(
        "Выход включает свой активный уровень при внешней температуре T меньше -5 и "
        "выключает его при \u0422 больше -5");
    EXPECT_EQ(f.Combo_out1.toolTip(), expected);
    EXPECT_EQ(f.Combo_out3.toolTip(), expected);
    EXPECT_EQ(f.Combo_out2.toolTip(), tipOfOutput2);
    // A corrected text is what the tip shows.
    f.Text_Tds.setText(QStringLiteral("300"));
    // 300 is out of range and falls back to +22, which is what the tip ends with.
    EXPECT_TRUE(f.Combo_out1.toolTip().endsWith(QStringLiteral(" больше +22")));
}

TEST(ExtraSteps, SmsCodeToolTipsCarryTheCode) {
    Form f;
    f.Text_pin.setText(QStringLiteral("a!"));  // becomes the factory code
    EXPECT_EQ(
        f.Label49.toolTip(),
        QStringLiteral("Оповещения Хозяина при ВКЛ/ВЫКЛ охраны SMS-командой (OXR-on7q/OXR-of7q)"));
    EXPECT_EQ(
        f.Label48.toolTip(),
        QStringLiteral("Оповещения Хозяина при ВКЛ/ВЫКЛ охраны DTMF-командой (*121 вкл, *120  "
                       "выкл), которые доступны при автоподнятии, или тревожном звонке, или "
                       "перезвоне по SMS-команде Callme7q"));
    // Z is a valid one-character code, so both tips carry Z.
    f.Text_pin.setText(QStringLiteral("Z"));
    EXPECT_TRUE(f.Label49.toolTip().endsWith(QStringLiteral("(OXR-onZ/OXR-ofZ)")));
    EXPECT_TRUE(f.Label48.toolTip().endsWith(QStringLiteral("CallmeZ")));
}

TEST(ExtraSteps, OwnerGridsMirrorOwnerNumbersOnly) {
    Form f;
    // The number is corrected before it is mirrored: +380(67)123 becomes +380 in column 1 of both
    // owner grids, in the row equal to the phone index.
    f.phone[2].setText(QStringLiteral("+380(67)123"));
    EXPECT_EQ(f.MSFlexGrid_owners.cell(2, 1), QStringLiteral("+380"));
    EXPECT_EQ(f.MSFlexGrid_owners_.cell(2, 1), QStringLiteral("+380"));
    f.phone[8].setText(QStringLiteral("0501234567"));
    EXPECT_EQ(f.MSFlexGrid_owners_.cell(8, 1), QStringLiteral("0501234567"));
    f.phone[2].setText(QString());
    EXPECT_EQ(f.MSFlexGrid_owners.cell(2, 1), QString());

    // The data owner and the e-mail service have no row.
    Form g;
    // Writes to indices 0 and 9 must leave rows 1 to 8 empty and the header at (0,1) as it is.
    g.phone[0].setText(QStringLiteral("111"));
    g.phone[9].setText(QStringLiteral("222"));
    for (const Grid* grid : {&g.MSFlexGrid_owners, &g.MSFlexGrid_owners_}) {
        for (int r = 1; r <= 8; ++r) EXPECT_EQ(grid->cell(r, 1), QString());
        EXPECT_EQ(grid->cell(0, 1), QStringLiteral("Звонок от Хозяина"));
    }
}

// ---- Change notification -------------------------------------------------------------------

TEST(ChangeNotification, WritingTheSameTextRunsNoRule) {
    Form f;
    f.Text_lev_z6.setText(QStringLiteral("30"));
    // The marker caption shows whether the rule ran. Writing the same 30 again leaves the marker,
    // because an unchanged text notifies nobody.
    f.Label_adc.setCaption(QStringLiteral("marker"));
    f.Text_lev_z6.setText(QStringLiteral("30"));
    EXPECT_EQ(f.Label_adc.caption(), QStringLiteral("marker"));
    // Forcing the rule: a different value first, then the wanted one.
    f.Text_lev_z6.setText(QStringLiteral("0"));
    f.Text_lev_z6.setText(QStringLiteral("30"));
    EXPECT_TRUE(f.Label_adc.caption().startsWith(QStringLiteral("аналоговый вход")));
}

TEST(ChangeNotification, CorrectionsRunNestedAndAreCompleteWhenTheWriteReturns) {
    Form f;
    QStringList seen;
    // This observer records the field's text at each notification.
    f.Text_f_1.observers().add([&] { seen << f.Text_f_1.text(); });
    f.Text_f_1.setText(QStringLiteral("abc"));
    // The rule cuts to nothing, the nested run puts the fallback, the run after that
    // leaves it: every step is seen in order, and the write returns with the final text.
    EXPECT_EQ(seen, QStringList({"abc", "", "0"}));
    EXPECT_EQ(f.Text_f_1.text(), QStringLiteral("0"));

    // A nested rule finishes before the outer one goes on: the owner grid already shows
    // the corrected number when the correction's write returns.
    QStringList order;
    f.phone[3].observers().add([&] { order << QStringLiteral("phone:") + f.phone[3].text(); });
    f.MSFlexGrid_owners.observers().add(
        [&] { order << QStringLiteral("grid:") + f.MSFlexGrid_owners.cell(3, 1); });
    // The first observer call sees the raw text. The grid observer only ever sees the corrected
    // 12, never 12-34.
    f.phone[3].setText(QStringLiteral("12-34"));
    EXPECT_EQ(order, QStringList({"phone:12-34", "phone:12", "grid:12"}));
}

// ---- Any text at all ---------------------------------------------------------------------

struct Validity {
    // A field and the predicate its text must meet after any write.
    const char* field;
    std::function<bool(const QString&)> valid;
};

bool matches(const char* pattern, const QString& s) {
    // \A and \z anchor the whole string, so the pattern must cover all of s, with no trailing
    // newline allowed.
    return QRegularExpression(QStringLiteral("\\A(?:%1)\\z").arg(QString::fromLatin1(pattern)))
        .match(s)
        .hasMatch();
}

// Decimal digits with any leading zeros, value at most `max`.
bool smallNumber(const QString& digits, int max) {
    // Leading zeros are stripped down to one digit, so 000 becomes 0 and 0255 becomes 255. More
    // than three digits left means a value above 999 and fails.
    QString d = digits;
    while (d.size() > 1 && d.startsWith(u'0')) d.remove(0, 1);
    return d.size() <= 3 && d.toInt() <= max;
}

bool numeric(const QString& s) {
    return matches("[0-9]+", s) && smallNumber(s, 255);
}

bool temperature(const QString& s) {
    // The empty text fails, and a lone sign passes below.
    if (!matches("[+-]?[0-9]*", s) || s.isEmpty()) return false;
    const bool sign = s[0] == u'+' || s[0] == u'-';
    const QString digits = s.mid(sign ? 1 : 0);
    if (digits.isEmpty()) return sign;
    // The bound is on the magnitude: 128 after a minus and 127 otherwise, which gives -128 to
    // +127.
    return smallNumber(digits, s[0] == u'-' ? 128 : 127);
}

const std::vector<Validity>& validities() {
    // Each predicate states its field's contract on its own terms: numeric or temperature range,
    // an anchored pattern with the allowed set and length, or a plain limit of 120 for the
    // terminal box.
    static const std::vector<Validity> v = {
        {"Text_f_1", numeric},
        {"Text_balance", numeric},
        {"Text_lev_12v", numeric},
        {"Text_lev_z6", numeric},
        {"Text_Tfiltr", numeric},
        {"Text_DS_Tfiltr", numeric},
        {"Text_pusle_out3", numeric},
        {"Text_Tmin", temperature},
        {"Text_Tds", temperature},
        {"Text_DS_Tmin", temperature},
        {"Text_DS_Tmax", temperature},
        {"phone(1)", [](const QString& s) { return matches("\\+?[0-9]{0,13}|[0-9]{14}", s); }},
        {"phone(0)", [](const QString& s) { return matches("\\+?[0-9]{0,13}|[0-9]{14}", s); }},
        {"Text_charge1", [](const QString& s) { return matches("[0-9]{0,4}", s); }},
        {"Text_charge2", [](const QString& s) { return matches("[0-9*#]{0,8}", s); }},
        {"Text_pin", [](const QString& s) { return matches("[A-Za-z0-9]{0,2}", s); }},
        {"Text_z(3)", [](const QString& s) { return matches("[A-Za-z0-9]{0,4}", s); }},
        {"Text_short5", [](const QString& s) { return matches("[\\x20-\\x7E]{0,31}", s); }},
        {"Text_email", [](const QString& s) { return matches("[\\x20-\\x7E]{0,31}", s); }},
        {"Text_topic", [](const QString& s) { return matches("[\\x20-\\x7E]{0,31}", s); }},
        {"Text_apn_sim1",
         [](const QString& s) { return matches("[\\x20-\\x2B\\x2D-\\x7E]{0,31}", s); }},
        {"Text_ip", [](const QString& s) { return matches("[\\x20-\\x2B\\x2D-\\x7E]{0,24}", s); }},
        {"Text_port",
         [](const QString& s) { return matches("[\\x20-\\x2B\\x2D-\\x7E]{0,246}", s); }},
        {"Text_at", [](const QString& s) { return s.size() <= 120; }},
    };
    return v;
}

QString randomText(QRandomGenerator& rng) {
    // Pieces that the rules treat differently: digits, signs, code characters, Latin and
    // Cyrillic letters, blanks and controls, the slot terminator, characters without a
    // Windows-1251 code, halves of surrogate pairs, and long runs of digits.
    static const QStringList pieces = {
        "0",
        "1",
        "5",
        "9",
        "25",
        "255",
        "256",
        "-",
        "+",
        "*",
        "#",
        ",",
        ".",
        " ",
        "\t",
        "\r\n",
        "a",
        "Z",
        "q",
        "7q",
        "Ж",
        "я",
        "Ё",
        "€",
        "\u0098",
        "中",
        "\u00A0",
        "😀",
        QString(QChar(0xD800)),
        QString(QChar(0)),
        "99999999999999999999999",
        QString(300, u'7'),
        "\x7F",
        "~",
    };
    QString s;
    // Zero to eleven pieces, so the empty text is among the inputs, and the 300-sevens piece gives
    // long texts.
    const int n = int(rng.bounded(12));
    for (int i = 0; i < n; ++i) s += pieces[int(rng.bounded(pieces.size()))];
    return s;
}

TEST(AnyText, EveryRuleLeavesAValidTextThatItKeepsUnchanged) {
    // A fixed seed, so a failure repeats with the same inputs.
    QRandomGenerator rng(20130822);
    for (int round = 0; round < 200; ++round) {
        // From the factory configuration, so that every field starts valid.
        Form f;
        // g only receives results, to check that each result is left unchanged when written again.
        Form g;
        f.fl_m();
        g.fl_m();
        for (const auto& v : validities()) {
            const QString field = u(v.field);
            // Two writes in a row, so the revert rule also meets a field with a memory.
            for (int i = 0; i < 2; ++i) {
                const QString input = randomText(rng);
                write(f, field, input);
                const QString result = textOf(f, field);
                // ASSERT stops at the first invalid result and prints the field, the input and the
                // result.
                ASSERT_TRUE(v.valid(result))
                    << v.field << " <- " << input.toStdString() << " gave " << result.toStdString();
                // A valid text written afresh stays exactly as it is.
                write(g, field, result);
                ASSERT_EQ(textOf(g, field), result) << v.field;
            }
        }
    }
}

}  // namespace
