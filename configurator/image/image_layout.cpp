/*
 * Builds, once, the table that says where each setting sits in the 1024-byte image and how it is
 * coded, and names fields, bits and text references for messages. buildLayout calls a local
 * Builder whose helpers each append one Field, then adds fields for the setting table's text
 * settings from the slots they declare, then sorts everything by offset. TextRef::of resolves a
 * reference to the text field of whichever Form it is given, so one layout serves every form.
 * imageLayout caches the table in a function-local static, and reservedRanges returns fixed
 * inclusive byte ranges kept apart from the fields.
 */
#include "image_layout.h"

#include <QStringList>
#include <algorithm>
#include <map>

#include "setting_table.h"
#include "window_lists.h"

namespace zat::image {

using model::CheckBox;
using model::Grid;
using model::ListChoice;
using model::TextField;

// Phone and Name references index form.phone and form.Text_z with index as given, so it must fit
// those arrays; any other reference goes to the setting table's field when setting is set, else to
// the plain member pointer.
model::TextField& TextRef::of(Form& form) const {
    switch (array) {
        case Array::Phone:
            return form.phone[std::size_t(index)];
        case Array::Name:
            return form.Text_z[std::size_t(index)];
        case Array::None:
            break;
    }
    return setting ? form.textSetting(*setting) : form.*field;
}

// Room left for text after the bytes the encoding adds itself. A 12-byte AtFragment with prefix
// "ATD" and suffix ";\r," keeps 12 - 3 - 3 = 6 characters. A 19-byte DialRecord keeps 19 - 3 - 2 =
// 14 for a voice owner and 15 for the data owner. The 16-byte TextSlot at 752 keeps 15 before its
// terminator.
int Field::capacity() const {
    switch (encoding) {
        case Encoding::AtFragment:
            return size - int(prefix.size()) - int(suffix.size());
        case Encoding::DialRecord:
            return size - 3 - (dataCall ? 1 : 2);  // "ATD" and the separator
        case Encoding::TextSlot:
            return size - 1;  // the terminator
        default:
            return size;
    }
}

// Array references are named by index, as in "phone(3)"; otherwise the setting table's name takes
// precedence over the element name.
QString TextRef::name() const {
    switch (array) {
        case Array::Phone:
            return QStringLiteral("phone(%1)").arg(index);
        case Array::Name:
            return QStringLiteral("Text_z(%1)").arg(index);
        case Array::None:
            break;
    }
    return QString::fromUtf16(setting ? setting->name : element);
}

// Cell bits give the grid with row and column, as in "MSFlexGrid_z_o(1,0)"; bits made by unused()
// or highlight() have no element and give an empty string.
QString Bit::name() const {
    if (kind == Kind::Cell)
        return QStringLiteral("%1(%2,%3)").arg(QStringView(element)).arg(row).arg(col);
    return element ? QString::fromUtf16(element) : QString();
}

// Joins the names of all texts and, for a list field, the list's name after the byte position. A
// one-byte field at 342 gives "байт 342 (Combo_out1)". A 10-byte field at 36 gives "байты 36-45",
// because end() - 1 is its last byte. A field with no names gives the position alone.
QString Field::describe() const {
    QStringList names;
    for (const TextRef& t : texts) names << t.name();
    if (list) names << QString::fromUtf16(listName);
    const QString where = size == 1 ? QStringLiteral("байт %1").arg(offset)
                                    : QStringLiteral("байты %1-%2").arg(offset).arg(end() - 1);
    return names.isEmpty() ? where : QStringLiteral("%1 (%2)").arg(where, names.join(u", "));
}

namespace {

// ---- Bits ---------------------------------------------------------------------------------

Bit unused() {
    return {};
}
// Each factory fills Bit in member order (kind, check, list, grid, row, col, element) and sets
// only the pointer its kind reads; unused() leaves everything zero.
Bit check(CheckBox Form::*c, const char16_t* name) {
    return {Bit::Kind::Check, c, nullptr, nullptr, 0, 0, name};
}
Bit choice(ListChoice Form::*l, const char16_t* name) {
    return {Bit::Kind::Choice, nullptr, l, nullptr, 0, 0, name};
}
Bit cell(Grid Form::*g, const char16_t* name, int row, int col) {
    return {Bit::Kind::Cell, nullptr, nullptr, g, row, col, name};
}
// MicLow and MicHigh both point at Combo_mic, so that one list is spread over two bits.
Bit micLow() {
    return {Bit::Kind::MicLow, nullptr, &Form::Combo_mic, nullptr, 0, 0, u"Combo_mic"};
}
Bit micHigh() {
    return {Bit::Kind::MicHigh, nullptr, &Form::Combo_mic, nullptr, 0, 0, u"Combo_mic"};
}
// Highlight has no element, so it names nothing and gives layoutElements nothing to collect.
Bit highlight() {
    return {Bit::Kind::Highlight};
}

// Each helper fills one Field and appends it to fields in call order; size stays at its default of
// 1 unless the helper sets it.
class Builder {
  public:
    std::vector<Field> fields;

    void bits(int offset, std::array<Bit, 8> b) {
        Field f;
        f.offset = offset;
        f.encoding = Encoding::Bits;
        f.bits = b;
        fields.push_back(std::move(f));
    }
    // Eight cells of one grid column, rows 1 to 8: row r is bit r-1.
    void column(int offset, Grid Form::*g, const char16_t* name, int col) {
        std::array<Bit, 8> b;
        for (int r = 1; r <= 8; ++r) b[std::size_t(r - 1)] = cell(g, name, r, col);
        bits(offset, b);
    }
    // Eight cells of one grid row from `firstCol`: column firstCol + k is bit k.
    void row(int offset, Grid Form::*g, const char16_t* name, int row, int firstCol) {
        std::array<Bit, 8> b;
        for (int k = 0; k < 8; ++k) b[std::size_t(k)] = cell(g, name, row, firstCol + k);
        bits(offset, b);
    }
    // One byte per text, so three texts at offset 19 cover bytes 19 to 21.
    void numbers(int offset, std::vector<TextRef> texts) {
        Field f;
        f.offset = offset;
        f.size = int(texts.size());
        f.encoding = Encoding::Number;
        f.texts = std::move(texts);
        fields.push_back(std::move(f));
    }
    // A list field is one byte holding the chosen index plus listOffset; out says what the decoder
    // does with a byte beyond the items.
    void list(int offset, ListChoice Form::*l, const char16_t* name, QStringList items,
              int listOffset, OutOfList out) {
        Field f;
        f.listItems = std::move(items);
        f.offset = offset;
        f.encoding = Encoding::ListIndex;
        f.list = l;
        f.listName = name;
        f.listOffset = listOffset;
        f.outOfList = out;
        fields.push_back(std::move(f));
    }
    // The text comes from the setting table by element name, and the layout supplies the prefix
    // and suffix around it.
    void atFragment(int offset, int size, const char16_t* name, QByteArray prefix,
                    QByteArray suffix) {
        Field f;
        f.offset = offset;
        f.size = size;
        f.encoding = Encoding::AtFragment;
        f.texts = {tableRef(name)};
        f.prefix = std::move(prefix);
        f.suffix = std::move(suffix);
        fields.push_back(std::move(f));
    }
    void textSlot(int offset, int size, TextRef t, char terminator) {
        Field f;
        f.offset = offset;
        f.size = size;
        f.encoding = Encoding::TextSlot;
        f.texts = {t};
        f.terminator = terminator;
        fields.push_back(std::move(f));
    }

    // A table slot becomes a field with the slot's own offset and size. Number and Temperature
    // slots keep their kinds, and any other kind is coded as a terminated text slot.
    void setting(const model::settings::TextSetting& s) {
        using Kind = model::settings::ImageSlot::Kind;
        Field f;
        f.offset = s.slot.offset;
        f.size = s.slot.size;
        f.encoding = s.slot.kind == Kind::Number        ? Encoding::Number
                     : s.slot.kind == Kind::Temperature ? Encoding::Temperature
                                                        : Encoding::TextSlot;
        f.terminator = s.slot.terminator;
        f.texts = {settingRef(s)};
        fields.push_back(std::move(f));
    }
    // The reference keeps the table entry's address, so the entry must outlive the layout;
    // Array::None with setting set sends TextRef::of to form.textSetting.
    static TextRef settingRef(const model::settings::TextSetting& s) {
        return {nullptr, TextRef::Array::None, -1, &s};
    }

    // A setting of the table whose fragment the layout gives.
    static TextRef tableRef(const char16_t* name) {
        // The name must exist in the setting table, because the found entry is dereferenced.
        return settingRef(*model::settings::findTextSetting(QString::fromUtf16(name)));
    }
    static TextRef phone(int i) { return {nullptr, TextRef::Array::Phone, i}; }
    static TextRef name(int i) { return {nullptr, TextRef::Array::Name, i}; }
};

std::vector<Field> buildLayout() {
    using F = Form;
    Builder b;
    // Most flag bytes are columns of this grid, so its member pointer and name are kept at hand.
    auto props = &F::MSFlexGrid_inputs_properties;
    const char16_t* propsName = u"MSFlexGrid_inputs_properties";

    // Bytes 0 to 10: the inputs' main switches and the general flags.
    b.column(0, props, propsName, 0);
    // Bits 0, 2 and 3 of byte 1 carry nothing and are written 0.
    b.bits(1, {unused(), check(&F::Check_tone_on, u"Check_tone_on"), unused(), unused(),
               check(&F::Check_busy_on, u"Check_busy_on"),
               check(&F::Check_clock_off, u"Check_clock_off"),
               check(&F::Check_start_sms, u"Check_start_sms"),
               check(&F::Check_bez_call, u"Check_bez_call")});
    b.bits(2, {check(&F::Check_state_out1, u"Check_state_out1"),
               check(&F::Check_state_out2, u"Check_state_out2"),
               check(&F::Check_state_out3, u"Check_state_out3"), unused(), unused(), unused(),
               unused(), unused()});
    // The Check_zero elements are two-item lists, so each bit is 1 when the second item is chosen.
    b.bits(3, {choice(&F::Check_zero1, u"Check_zero1"), choice(&F::Check_zero2, u"Check_zero2"),
               choice(&F::Check_zero3, u"Check_zero3"), choice(&F::Check_zero4, u"Check_zero4"),
               choice(&F::Check_zero5, u"Check_zero5"), choice(&F::Check_zero6, u"Check_zero6"),
               choice(&F::Check_zero7, u"Check_zero7"), choice(&F::Check_zero8, u"Check_zero8")});
    b.column(4, props, propsName, 2);
    b.column(5, props, propsName, 1);
    b.bits(6, {check(&F::Check_full_circle, u"Check_full_circle"),
               check(&F::Check_invert_out1, u"Check_invert_out1"),
               check(&F::Check_oxr_on_call, u"Check_oxr_on_call"),
               choice(&F::Combo_oxr_on_long, u"Combo_oxr_on_long"),
               check(&F::Check_oxr_on_sms, u"Check_oxr_on_sms"),
               check(&F::Check_oxr_of_call, u"Check_oxr_of_call"),
               choice(&F::Combo_oxr_of_long, u"Combo_oxr_of_long"),
               check(&F::Check_oxr_of_sms, u"Check_oxr_of_sms")});
    // Bit 0 is the device's own flag; the encoder writes it as 0.
    b.bits(7, {highlight(), check(&F::Check_invert_out2, u"Check_invert_out2"),
               check(&F::Check_csd_in, u"Check_csd_in"),
               check(&F::Check_beep_bez_gsm, u"Check_beep_bez_gsm"), unused(),
               check(&F::Check_invert_out3, u"Check_invert_out3"),
               check(&F::Check_only_al_beep, u"Check_only_al_beep"),
               check(&F::Check_alarm_gprs, u"Check_alarm_gprs")});
    b.bits(8, {check(&F::Check_sms1, u"Check_sms1"), check(&F::Check_sms2, u"Check_sms2"),
               check(&F::Check_sms3, u"Check_sms3"), check(&F::Check_sms4, u"Check_sms4"),
               check(&F::Check_sms5, u"Check_sms5"), check(&F::Check_sms6, u"Check_sms6"),
               check(&F::Check_sms7, u"Check_sms7"), check(&F::Check_sms8, u"Check_sms8")});
    b.bits(9, {check(&F::Check_ring1, u"Check_ring1"), check(&F::Check_ring2, u"Check_ring2"),
               check(&F::Check_ring3, u"Check_ring3"), check(&F::Check_ring4, u"Check_ring4"),
               check(&F::Check_ring5, u"Check_ring5"), check(&F::Check_ring6, u"Check_ring6"),
               check(&F::Check_ring7, u"Check_ring7"), check(&F::Check_ring8, u"Check_ring8")});
    b.bits(10, {choice(&F::Combo_sms1, u"Combo_sms1"), choice(&F::Combo_sms2, u"Combo_sms2"),
                choice(&F::Combo_sms3, u"Combo_sms3"), choice(&F::Combo_sms4, u"Combo_sms4"),
                choice(&F::Combo_sms5, u"Combo_sms5"), choice(&F::Combo_sms6, u"Combo_sms6"),
                choice(&F::Combo_sms7, u"Combo_sms7"), choice(&F::Combo_sms8, u"Combo_sms8")});

    // Bytes 11 to 18: the inputs reported to owner r, in byte 10 + r.
    for (int r = 1; r <= 8; ++r) b.row(10 + r, &F::MSFlexGrid_z_o, u"MSFlexGrid_z_o", r, 0);

    // Bytes 19 to 26: input filters (setting table).

    // Bytes 27 to 35: further input properties, one grid column each.
    int offset = 27;
    // Byte 27 takes column 7, byte 28 column 10, and so on up to byte 35, which takes column 11.
    for (int col : {7, 10, 6, 9, 8, 3, 4, 5, 11}) b.column(offset++, props, propsName, col);

    // Bytes 36 to 56: the conference number and the balance request as AT-command pieces.
    using model::settings::kBalanceRequest;
    using model::settings::kConferenceNumber;
    // The suffix's first byte marks the end of the text; the balance request has no prefix.
    b.atFragment(kConferenceNumber.offset, kConferenceNumber.size, u"Text_charge1",
                 QByteArrayLiteral("ATD"), QByteArrayLiteral(";\r,"));
    b.atFragment(kBalanceRequest.offset, kBalanceRequest.size, u"Text_charge2", QByteArray(),
                 QByteArrayLiteral("\"\r,"));

    // Bytes 57 to 227: dial records of owners 1 to 8, then of the data owner.
    for (int k = 0; k < model::settings::kDialRecordCount; ++k) {
        // Record k sits at kDialRecordsOffset + kDialRecordSize * k. Records 0 to 7 carry phone(1)
        // to phone(8). Record 8 carries phone(0) and is marked as a data call, which gives it one
        // more character of room.
        Field f;
        f.offset = kDialRecordsOffset + kDialRecordSize * k;
        f.size = kDialRecordSize;
        f.encoding = Encoding::DialRecord;
        f.texts = {Builder::phone(k == 8 ? 0 : k + 1)};
        f.dataCall = k == 8;
        b.fields.push_back(std::move(f));
    }

    // Bytes 249, 250: the SMS command code.
    {
        Field f;
        f.offset = model::settings::kCommandCode.offset;
        f.size = model::settings::kCommandCode.size;
        f.encoding = Encoding::CodePair;
        f.texts = {Builder::tableRef(u"Text_pin")};
        b.fields.push_back(std::move(f));
    }

    // Bytes 257 to 271: periods, delays, thresholds and their flags.
    b.column(265, props, propsName, 12);
    // Temperature row 2 comes before row 1 in bits 0 and 1; Combo_mic uses bits 3 and 4.
    b.bits(267, {cell(&F::MSFlexGrid_temperature, u"MSFlexGrid_temperature", 2, 9),
                 cell(&F::MSFlexGrid_temperature, u"MSFlexGrid_temperature", 1, 9),
                 check(&F::Check_oxrana_gprs, u"Check_oxrana_gprs"), micLow(), micHigh(),
                 choice(&F::Combo_del_oxrana, u"Combo_del_oxrana"),
                 check(&F::Check_beep_auto_off, u"Check_beep_auto_off"),
                 choice(&F::Combo_del_alarm, u"Combo_del_alarm")});
    b.column(268, props, propsName, 13);
    b.row(269, &F::MSFlexGrid_temperature, u"MSFlexGrid_temperature", 1, 1);
    b.row(270, &F::MSFlexGrid_temperature, u"MSFlexGrid_temperature", 2, 1);
    // The stored byte is the item index plus 1; when decoding, a byte beyond the list leaves the
    // choice unchanged.
    b.list(271, &F::Combo_short_beep, u"Combo_short_beep", model::lists::shortBeepLengths(), 1,
           OutOfList::Keep);

    // Bytes 272 to 315: names of inputs 1 to 8 and outputs 1 to 3.
    {
        // All kNameCount names share one field, Text_z(0) first, four characters each.
        Field f;
        f.offset = model::settings::kNames.offset;
        f.size = model::settings::kNames.size;
        f.encoding = Encoding::Names;
        for (int i = 0; i < model::settings::kNameCount; ++i) f.texts.push_back(Builder::name(i));
        b.fields.push_back(std::move(f));
    }

    // Bytes 320 to 341: what owners' calls do and whom arming reaches.
    for (int c = 0; c <= 3; ++c)
        b.column(320 + c, &F::MSFlexGrid_owner_call, u"MSFlexGrid_owner_call", c);
    // Byte 323 + r takes row r of the call grid, and byte 331 + r takes row r of the SMS grid;
    // bytes 340 and 341 take rows 1 and 2 of the arming grid from column 1.
    for (int r = 1; r <= 8; ++r)
        b.row(323 + r, &F::MSFlexGrid_call_to_owner, u"MSFlexGrid_call_to_owner", r, 0);
    for (int r = 1; r <= 8; ++r)
        b.row(331 + r, &F::MSFlexGrid_sms_to_owner, u"MSFlexGrid_sms_to_owner", r, 0);
    for (int r = 1; r <= 2; ++r)
        b.row(339 + r, &F::MSFlexGrid_input_oxr, u"MSFlexGrid_input_oxr", r, 1);

    // Bytes 342 to 350: outputs. The modes come before the inputs they react to.
    b.list(342, &F::Combo_out1, u"Combo_out1", model::lists::outputModes(false), 0,
           OutOfList::Refuse);
    b.list(343, &F::Combo_out2, u"Combo_out2", model::lists::outputModes(false), 0,
           OutOfList::Refuse);
    // Output 3's list is built with true and the other two with false; on decoding, a mode byte
    // beyond its list refuses the image.
    b.list(344, &F::Combo_out3, u"Combo_out3", model::lists::outputModes(true), 0,
           OutOfList::Refuse);
    // Bytes 348 to 350 hold the inputs each output reacts to; they sort after bytes 342 to 344, so
    // the modes are handled first.
    for (int r = 1; r <= 3; ++r)
        b.row(347 + r, &F::MSFlexGrid_inputs_to_out, u"MSFlexGrid_inputs_to_out", r, 0);
    for (int r = 1; r <= 2; ++r)
        b.row(350 + r, &F::MSFlexGrid_dtmf_oxr, u"MSFlexGrid_dtmf_oxr", r, 1);
    for (int r = 1; r <= 2; ++r)
        b.row(352 + r, &F::MSFlexGrid_sms_oxr, u"MSFlexGrid_sms_oxr", r, 1);

    // Byte 355: owners whose SMS commands count; rows 0 to 7 of the one column.
    {
        // Unlike column(), these bits cover rows 0 to 7, with row r as bit r.
        std::array<Bit, 8> bits;
        for (int r = 0; r < 8; ++r)
            bits[std::size_t(r)] =
                cell(&F::MSFlexGrid_sms_command, u"MSFlexGrid_sms_command", r, 0);
        b.bits(355, bits);
    }

    // Bytes 363 to 370: web server, stealth hours, voice-connection owners, automatic arming.
    b.bits(363, {check(&F::Check_gprs_clock, u"Check_gprs_clock"),
                 check(&F::Check_gprs_balance, u"Check_gprs_balance"),
                 check(&F::Check_on_line, u"Check_on_line"), check(&F::Check_gprs, u"Check_gprs"),
                 unused(), unused(), unused(), unused()});
    {
        std::array<Bit, 8> bits;
        for (int r = 0; r < 8; ++r)
            bits[std::size_t(r)] =
                cell(&F::MSFlexGrid_active_unch, u"MSFlexGrid_active_unch", r, 0);
        b.bits(365, bits);
    }
    // For both arming-hour lists, a byte beyond the list falls back to the first item on decoding.
    b.list(366, &F::Combo_auto_oxrana_on, u"Combo_auto_oxrana_on", model::lists::autoArmHours(), 0,
           OutOfList::FirstItem);
    b.list(370, &F::Combo_auto_oxrana_off, u"Combo_auto_oxrana_off",
           model::lists::autoDisarmHours(), 0, OutOfList::FirstItem);

    // Bytes 384 to 1023: texts.
    b.textSlot(752, 16, Builder::phone(9), ';');

    // The text settings of the setting table, each in the slot it declares: the input
    // filters (one run), numbers and temperatures of bytes 257 to 364, the e-mail topic and
    // address, the GPRS server and the short alarm texts.
    std::map<int, std::vector<TextRef>> runs;
    // Each text setting that is not a Fragment either joins the run keyed by its run value or gets
    // a field of its own. The run key is also the run's first offset, and texts keep the table's
    // order.
    for (const model::settings::TextSetting& s : model::settings::textSettings()) {
        if (s.slot.kind == model::settings::ImageSlot::Kind::Fragment) continue;  // placed above
        if (s.slot.run)
            runs[s.slot.run].push_back(Builder::settingRef(s));
        else
            b.setting(s);
    }
    // The map visits runs in ascending key order and makes one numbers field per run.
    for (auto& [first, texts] : runs) b.numbers(first, std::move(texts));

    // Byte order, the order of the rules.
    std::stable_sort(b.fields.begin(), b.fields.end(),
                     [](const Field& x, const Field& y) { return x.offset < y.offset; });
    // The fields are sorted by offset; the stable sort keeps fields with equal offsets in the
    // order they were added.
    return b.fields;
}

}  // namespace

// Built on first call and kept for the rest of the run; C++11 initialises the static once even
// with concurrent callers.
const std::vector<Field>& imageLayout() {
    static const std::vector<Field> layout = buildLayout();
    return layout;
}

// Inclusive first/last pairs; 228 to 248 lie between the last dial record and the command code at
// 249.
const std::vector<ByteRange>& reservedRanges() {
    static const std::vector<ByteRange> ranges = {
        {228, 248}, {251, 256}, {316, 319}, {367, 369}, {371, 383}};
    return ranges;
}

}  // namespace zat::image
