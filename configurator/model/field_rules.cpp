/*
 * Corrects the window's text fields in place and keeps the captions and tool tips derived from
 * them current. The rules namespace holds one pass of each correction, a pure function from text
 * to text. The Form handlers apply a pass through correct(), which writes back only a changed
 * text. That write runs the same handler again, nested, so the extra steps after the correction
 * (grid mirroring, refresh) run once, in the innermost run, on a text that already stands.
 * acceptedTexts_ keeps, per field name, the last text a revert rule accepted.
 */
#include "field_rules.h"

#include "cp1251.h"
#include "factory_values.h"
#include "form.h"
#include "setting_table.h"

namespace zat::model {
namespace rules {

// Compares the UTF-16 code directly, so only the ten ASCII digits count; other scripts' digits do
// not.
bool isDigit(QChar c) {
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

bool isUssd(QChar c) {
    return isDigit(c) || c == u'*' || c == u'#';
}

bool isLatinOrDigit(QChar c) {
    const char16_t u = c.unicode();
    return isDigit(c) || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z');
}

bool isPrintable(QChar c) {
    return cp1251::isPrintableAscii(c);
}

// Tests the characters from the front and stops at the first rejected one; an empty text gives an
// empty result.
QString cutAtFirst(const QString& text, const std::function<bool(QChar)>& allowed) {
    for (qsizetype i = 0; i < text.size(); ++i)
        if (!allowed(text[i])) return text.left(i);
    return text;
}

bool digitsAbove(const QString& digits, int limit) {
    // Leading zeros carry no value; compare by length first so that no run of digits,
    // however long, can overflow.
    qsizetype first = 0;
    while (first < digits.size() && digits[first] == u'0') ++first;
    // An all-zero or empty run leaves an empty significant part, which is shorter than any limit's
    // text and so never above it. Example with limit 255: "000300" gives "300", which is as long
    // as "255" and larger as text, so the result is true.
    const QString significant = digits.mid(first);
    const QString max = QString::number(limit);
    if (significant.size() != max.size()) return significant.size() > max.size();
    return significant > max;  // same length: digit order is text order
}

// Examples with highest 255: "12a" gives "12", "300" gives the fallback, "a" gives "" (the next
// pass sees it empty and gives the fallback), "" gives the fallback.
QString numericStep(const QString& text, const QString& fallback, int highest) {
    if (text.isEmpty()) return fallback;
    const QString digits = cutAtFirst(text, isDigit);
    if (!digits.isEmpty() && digitsAbove(digits, highest)) return fallback;
    return digits;
}

// A "+" sign is checked against highest and a "-" against the negated lowest. Example with
// -128..127: "-128" stays, "-130" and "+200" give the fallback, "-12x" gives "-12".
QString signedStep(const QString& text, const QString& fallback, int lowest, int highest) {
    if (text.isEmpty()) return fallback;
    const bool signedText = text[0] == u'+' || text[0] == u'-';
    const QString sign = signedText ? text.left(1) : QString();
    const QString digits = cutAtFirst(text.mid(sign.size()), isDigit);
    const QString cut = sign + digits;
    if (digits.isEmpty()) return cut;  // "" goes on to the fallback, a lone sign stays
    const bool negative = sign == u"-";
    if (digitsAbove(digits, negative ? -lowest : highest)) return fallback;
    return cut;
}

// Keeps a leading "+" and the digits after it, then cuts to kPhoneMax. Example: "+380x12" gives
// "+380"; "12+3" gives "12".
QString phoneStep(const QString& text) {
    qsizetype i = 0;
    if (!text.isEmpty() && text[0] == u'+') i = 1;
    while (i < text.size() && isDigit(text[i])) ++i;
    return text.left(i).left(kPhoneMax);
}

QString charge1Step(const QString& text) {
    return cutAtFirst(text, isDigit).left(kCharge1Max);
}

QString charge2Step(const QString& text) {
    return cutAtFirst(text, isUssd).left(kCharge2Max);
}

QString nameStep(const QString& text) {
    return cutAtFirst(text.left(kNameLength), isLatinOrDigit);
}

// A text of at most kPinLength characters made only of allowed characters stays as it is,
// including an empty or one-character text. Any other character in that prefix replaces the whole
// code. Example: "a!" gives factory::kPinCode.
QString pinStep(const QString& text) {
    const QString two = text.left(kPinLength);
    return cutAtFirst(two, isLatinOrDigit) == two ? two : factory::kPinCode;
}

QString printableStep(const QString& text) {
    return cutAtFirst(text, isPrintable);
}

// Unlike printableStep, this also stops at a comma. Example: "apn,x" gives "apn" before the length
// cut.
QString slotTextStep(const QString& text, int maxLength) {
    return cutAtFirst(text, [](QChar c) { return isPrintable(c) && c != u','; }).left(maxLength);
}

// Works on the absolute value so that division and remainder give non-negative digits, and
// prefixes the sign itself. Example: -5 gives "-0.5" and 135 gives "13.5".
QString tenthsText(int tenths, const QLocale& locale) {
    const QString sign = tenths < 0 ? QStringLiteral("-") : QString();
    const int a = tenths < 0 ? -tenths : tenths;
    return sign + QString::number(a / 10) + locale.decimalPoint() + QString::number(a % 10);
}

// Limiting the text to 9 digits keeps toInt within int range. An empty text, a signed text or a
// text with any non-digit reads as 0.
int fieldValue(const QString& text) {
    if (text.isEmpty() || text.size() > 9) return 0;
    for (QChar c : text)
        if (!isDigit(c)) return 0;
    return text.toInt();
}

}  // namespace rules

namespace {
// Writes the corrected text back when the pass changed it; the write runs the rule again
// (nested), and that run does the field's extra steps. Returns true when it wrote.
bool correct(TextField& field, const QString& corrected) {
    // Without this comparison, every write would run the rule again forever; the pass leaving a
    // valid text unchanged ends the chain here.
    if (corrected == field.text()) return false;
    field.setText(corrected);
    return true;
}
}  // namespace

void Form::Text_z_Change(int index) {
    TextField& name = Text_z[std::size_t(index)];
    // When a write happened, the nested run has already redrawn the input grid, so returning skips
    // a second redraw.
    if (correct(name, rules::nameStep(name.text()))) return;
    csd_input_grid();
}

void Form::phone_Change(int index) {
    TextField& number = phone[std::size_t(index)];
    if (correct(number, rules::phoneStep(number.text()))) return;
    // Only owners 1 to 8 are mirrored, into column 1 of the row with the same number in both owner
    // grids; other indices are not mirrored.
    if (index >= 1 && index <= 8) {
        MSFlexGrid_owners.setCell(index, 1, number.text());
        MSFlexGrid_owners_.setCell(index, 1, number.text());
    }
}

namespace {
// Accepts a text of at most `maxLength` characters and remembers it; a longer one brings
// back the last accepted text. Returns true when the text stands (no write was needed).
bool revertRule(TextField& field, QString& prev, int maxLength) {
    if (correct(field, rules::printableStep(field.text()))) return false;
    // prev changes only when a text is accepted, so it never holds a text longer than maxLength.
    if (field.text().size() <= maxLength) {
        prev = field.text();
        return true;
    }
    // prev always holds an accepted text, so the nested run accepts it.
    field.setText(prev);
    return false;
}
}  // namespace

void Form::textSettingRule(TextField& field, const settings::TextSetting& setting) {
    const settings::ImageSlot& slot = setting.slot;
    // A null fallback in the table gives an empty text.
    const QString fallback = setting.fallback ? QString::fromUtf16(setting.fallback) : QString();
    bool stands = false;
    switch (slot.kind) {
        case settings::ImageSlot::Kind::Number:
            // stands is true only when the pass changed nothing. A run that wrote leaves the
            // refresh to its nested run, so each edit refreshes once.
            stands = !correct(field, rules::numericStep(field.text(), fallback, slot.highest()));
            break;
        case settings::ImageSlot::Kind::Temperature:
            stands = !correct(
                field, rules::signedStep(field.text(), fallback, slot.lowest(), slot.highest()));
            break;
        case settings::ImageSlot::Kind::Fragment:
            stands = !correct(field, setting.ownRule(field.text()));
            break;
        case settings::ImageSlot::Kind::Text:
            stands = setting.overflow == settings::Overflow::Cut
                         ? !correct(field, rules::slotTextStep(field.text(), slot.maxLength()))
                         : revertRule(field, acceptedTexts_[field.fullName()], slot.maxLength());
            break;
    }
    if (stands) refresh(setting.refresh);
}

void Form::refresh(settings::Refresh what) {
    switch (what) {
        case settings::Refresh::None:
            break;
        case settings::Refresh::ExtPowerCaption:
            refreshExtPowerCaption();
            break;
        case settings::Refresh::AdcCaption:
            refreshAdcCaption();
            break;
        case settings::Refresh::ThermostatTips:
            refreshTdsToolTips();
            break;
        case settings::Refresh::PinToolTips:
            refreshPinToolTips();
            break;
        case settings::Refresh::InputTexts:
            csd_input_grid();
            break;
    }
}

// Unlike the operator[] used by revertRule, this lookup inserts nothing; a field that has never
// accepted a text gives "".
QString Form::lastAcceptedText(const TextField& field) const {
    const auto it = acceptedTexts_.find(field.fullName());
    return it == acceptedTexts_.end() ? QString() : it->second;
}

void Form::Text_at_Change() {
    // The write runs this rule again; 60 characters is under the limit, so that run changes
    // nothing.
    if (Text_at.text().size() > rules::kTerminalMax)
        Text_at.setText(Text_at.text().right(rules::kTerminalKeep));
}

// ---- Derived captions and tool tips --------------------------------------------------

void Form::refreshExtPowerCaption() {
    // Both thresholds are tenths of a volt; a field holding anything but digits shows as "0.0".
    // The first value appears twice, once for power coming back and once for power lost.
    const QString a = rules::tenthsText(rules::fieldValue(Text_lev_12v.text()));
    const QString b = rules::tenthsText(rules::fieldValue(Text_lev_low_batt.text()));
    Label_ext_power.setCaption(QStringLiteral("выше +") + a +
                               QStringLiteral("V - появилось 220В, ниже +") + a +
                               QStringLiteral("V - пропало 220В, если ниже +") + b +
                               QStringLiteral("V - разряд аккумулятора"));
}

void Form::refreshAdcCaption() {
    Label_adc.setCaption(QStringLiteral("аналоговый вход, порог оповещения +") +
                         rules::tenthsText(rules::fieldValue(Text_lev_z6.text())) +
                         QStringLiteral("V"));
}

void Form::refreshTdsToolTips() {
    const QString t = Text_Tds.text();
    // The first "T" is Latin, the second Cyrillic, as the window has always shown them.
    const QString tip =
        QStringLiteral("Выход включает свой активный уровень при внешней температуре T меньше ") +
        t + QStringLiteral(" и выключает его при \u0422 больше ") + t;
    // Only outputs whose list shows index 14 receive the tip; the other outputs keep the tip they
    // already have.
    for (int k = 1; k <= 3; ++k)
        if (comboOut(k).listIndex() == 14) comboOut(k).setToolTip(tip);
}

void Form::refreshPinToolTips() {
    // The current command code is appended to each command name shown in the tips, so the tips
    // follow every accepted edit of Text_pin.
    const QString p = Text_pin.text();
    Label49.setToolTip(
        QStringLiteral("Оповещения Хозяина при ВКЛ/ВЫКЛ охраны SMS-командой (OXR-on") + p +
        QStringLiteral("/OXR-of") + p + QStringLiteral(")"));
    Label48.setToolTip(
        QStringLiteral(
            "Оповещения Хозяина при ВКЛ/ВЫКЛ охраны DTMF-командой (*121 вкл, *120  выкл), "
            "которые доступны при автоподнятии, или тревожном звонке, или перезвоне по "
            "SMS-команде Callme") +
        p);
}

}  // namespace zat::model
