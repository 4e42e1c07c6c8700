/*
 * Decodes a settings image into typed values and compares two configurations. Reader walks the
 * image layout field by field and decodes each field's bytes by its encoding into a map keyed by
 * element name. Each text goes through the rule its own setting keeps. fromImage then keeps the
 * non-cell values in the map's name order and appends the grid cells sorted by grid, row and
 * column. fromForm gives the same names from a window. changesTo matches values by name, so both
 * lists must use the settingValues naming.
 */
#include "settings.h"

#include <QRegularExpression>
#include <algorithm>
#include <map>

#include "cp1251.h"
#include "field_rules.h"
#include "form.h"
#include "image_encoder.h"
#include "image_layout.h"
#include "zat_error.h"

namespace zat::image {
namespace {

using model::settings::ImageSlot;
using model::settings::TextSetting;
using Type = SettingValue::Type;
namespace rules = model::rules;

// The choice a window holding the factory configuration keeps for a list byte beyond its
// list (the short siren signal).
constexpr int kFactoryKeptChoice = 0;

// Every refusal is a ZatError with kBadData and a common prefix; since it never returns, listByte
// can end with it and need no value after.
[[noreturn]] void refuse(const QString& why) {
    throw ZatError(errnum::kBadData, QStringLiteral("Образ настроек не принят: %1").arg(why));
}

// A rule's pass run until it leaves the text as it is, as the window's field runs it again
// on every text it writes back.
template <class Step>
QString settle(QString text, Step step) {
    // Eight passes at most, so a rule that keeps changing its own output cannot loop forever;
    // after the eighth the last result is returned as it stands.
    for (int pass = 0; pass < 8; ++pass) {
        QString next = step(text);
        if (next == text) break;
        text = std::move(next);
    }
    return text;
}

// What the text's own rule leaves of a text read from the image.
QString ruled(const TextRef& ref, const QString& text) {
    // Phone and name array texts go by their array's rule whatever their setting; every other text
    // goes by its setting's slot kind.
    switch (ref.array) {
        case TextRef::Array::Phone:
            return settle(text, rules::phoneStep);
        case TextRef::Array::Name:
            return settle(text, rules::nameStep);
        case TextRef::Array::None:
            break;
    }
    if (const TextSetting* s = ref.setting) {
        const ImageSlot& slot = s->slot;
        // A null fallback pointer becomes an empty string for the numeric rules.
        const QString fallback = s->fallback ? QString::fromUtf16(s->fallback) : QString();
        switch (slot.kind) {
            case ImageSlot::Kind::Number:
                return settle(text, [&](const QString& t) {
                    // Number slots are bounded only above; temperature slots below and above.
                    return rules::numericStep(t, fallback, slot.highest());
                });
            case ImageSlot::Kind::Temperature:
                return settle(text, [&](const QString& t) {
                    return rules::signedStep(t, fallback, slot.lowest(), slot.highest());
                });
            case ImageSlot::Kind::Fragment:
                return settle(text, s->ownRule);
            case ImageSlot::Kind::Text:
                if (s->overflow == model::settings::Overflow::Cut)
                    return settle(text, [&](const QString& t) {
                        return rules::slotTextStep(t, slot.maxLength());
                    });
                // A text read from its slot is never longer than the slot holds, so the
                // revert rule's last step never runs.
                return settle(text, rules::printableStep);
        }
    }
    // A text with neither an array nor a setting is kept exactly as read.
    return text;
}

// Decodes one image into named values; it holds only a reference, so the image must outlive it.
class Reader {
  public:
    explicit Reader(const QByteArray& image) : image_(image) {}

    // Fields are read in layout order; a name written by two fields keeps the later value. The map
    // is moved out, so each Reader gives its values once.
    std::map<QString, SettingValue> run() {
        for (const Field& f : imageLayout()) read(f);
        return std::move(values_);
    }

  private:
    // Reads as unsigned, 0..255; this has no range check of its own, fromImage checks the image
    // size before any read.
    int byte(int n) const { return static_cast<unsigned char>(image_[n]); }

    QString chars(int from, int to) const {
        // Bytes [from, to) as cp1251; an empty or reversed range gives an empty string.
        return to > from ? cp1251::decode(image_.mid(from, to - from)) : QString();
    }

    // First position of b in [from, to), or -1 when it is not there.
    int find(char b, int from, int to) const {
        for (int n = from; n < to; ++n)
            if (image_[n] == b) return n;
        return -1;
    }

    void text(const TextRef& t, const QString& s) {
        // The ruled text is stored, not the raw one; the number stays 0 for texts.
        values_[t.name()] = {Type::Text, ruled(t, s), 0};
    }
    void number(const QString& name, Type type, int n) { values_[name] = {type, {}, n}; }

    void read(const Field& f) {
        switch (f.encoding) {
            case Encoding::Bits:
                return bits(f);
            case Encoding::Number:
                for (int k = 0; k < f.size; ++k)
                    text(f.texts[std::size_t(k)], QString::number(byte(f.offset + k)));
                return;
            case Encoding::Temperature:
                // Stored offset by 128: byte 0x80 gives "0", 0x7E gives "-2".
                return text(f.texts[0], QString::number(byte(f.offset) - 128));
            case Encoding::ListIndex:
                return listByte(f);
            case Encoding::CodePair:
                return text(f.texts[0], chars(f.offset, f.offset + 2));
            case Encoding::Names:
                for (std::size_t i = 0; i < f.texts.size(); ++i) {
                    // Names are four bytes each, back to back: the third name starts at offset +
                    // 8.
                    const int at = f.offset + 4 * int(i);
                    text(f.texts[i], chars(at, at + 4));
                }
                return;
            case Encoding::AtFragment: {
                // The suffix is searched from the field's start, not from after the prefix; with
                // no suffix byte in the field the text is empty.
                const int start = f.offset + int(f.prefix.size());
                const int end = find(f.suffix.at(0), f.offset, f.end());
                return text(f.texts[0], end < 0 ? QString() : chars(start, end));
            }
            case Encoding::DialRecord:
                return dialRecord(f);
            case Encoding::TextSlot: {
                // A slot with no terminator inside the field reads as empty, not as the whole
                // field.
                const int end = find(f.terminator, f.offset, f.end());
                return text(f.texts[0], end < 0 ? QString() : chars(f.offset, end));
            }
        }
    }

    // Bit k of the field's byte gives the value of bits[k].
    void bits(const Field& f) {
        const int value = byte(f.offset);
        for (int k = 0; k < 8; ++k) {
            const Bit& b = f.bits[std::size_t(k)];
            const int on = (value >> k) & 1;
            switch (b.kind) {
                case Bit::Kind::Check:
                    number(b.name(), Type::Check, on);
                    break;
                case Bit::Kind::Choice:
                    number(b.name(), Type::List, on);
                    break;
                case Bit::Kind::Cell:
                    number(b.name(), Type::Cell, on);
                    break;
                case Bit::Kind::MicHigh: {
                    const bool low = (value >> (k - 1)) & 1;  // MicLow is the bit below
                    // High bit set gives 2, else the low bit gives 0, neither gives 1: with the
                    // pair at bits 2 and 3, byte 0x08 gives 2, 0x04 gives 0, 0x00 gives 1.
                    number(b.name(), Type::List, on ? 2 : low ? 0 : 1);
                    break;
                }
                case Bit::Kind::MicLow:
                case Bit::Kind::Highlight:
                case Bit::Kind::Unused:
                    // These bits yield no value of their own.
                    break;
            }
        }
    }

    void listByte(const Field& f) {
        const QString name = QString::fromUtf16(f.listName);
        const int count = int(f.listItems.size());
        // The stored byte is the index plus listOffset: with listOffset 1, byte 3 is item 2.
        const int index = byte(f.offset) - f.listOffset;
        if (index >= 0 && index < count) return number(name, Type::List, index);
        switch (f.outOfList) {
            case OutOfList::Keep:
                return number(name, Type::List, kFactoryKeptChoice);
            case OutOfList::FirstItem:
                return number(name, Type::List, 0);
            case OutOfList::Refuse:
                break;
        }
        // The message gives the allowed range in stored bytes: with 4 items and listOffset 1, 1 to
        // 4.
        refuse(QStringLiteral("%1 = %2, а в списке только пункты от 0 до %3")
                   .arg(f.describe())
                   .arg(byte(f.offset))
                   .arg(count - 1 + f.listOffset));
    }

    // See the decoder: the number ends two bytes before the first CR or 0x00 (one for the
    // data owner's record); a record that does not begin with "A" is an empty phone.
    void dialRecord(const Field& f) {
        const TextRef& phone = f.texts[0];
        // Only the first byte decides whether a record holds a number at all.
        if (byte(f.offset) != 'A') return text(phone, QString());
        // A CR ends the record before a NUL does; with neither, the field's end does.
        int end = find('\r', f.offset, f.end());
        if (end < 0) end = find('\0', f.offset, f.end());
        if (end < 0) end = f.end();
        // The number starts three bytes in. With the record at 100 and a CR at 110, a call record
        // gives bytes 103 to 108, a data owner's record 103 to 109.
        text(phone, chars(f.offset + 3, end - (f.dataCall ? 1 : 2) + 1));
    }

    const QByteArray& image_;
    std::map<QString, SettingValue> values_;
};

const QRegularExpression& cellPattern() {
    // Compiled once; matches names like "MSFlexGrid_z_o(1,0)" and captures name, row and column.
    static const QRegularExpression re(QStringLiteral("^(\\w+)\\((\\d+),(\\d+)\\)$"));
    return re;
}

// settingValues' order: fields by full name, then cells by grid name, row, column.
struct CellKey {
    QString grid;
    int row = -1;
    int col = -1;
};
// Values that are not cells get the default key (empty grid, -1, -1); a cell whose name does not
// match gets an empty grid and zeros.
CellKey cellKey(const QString& name, const SettingValue& v) {
    if (v.type != Type::Cell) return {};
    const QRegularExpressionMatch m = cellPattern().match(name);
    return {m.captured(1), m.captured(2).toInt(), m.captured(3).toInt()};
}

// Both texts must read as integers: "+50" and "50" agree, "" and "5" do not.
bool sameNumber(const SettingValue& a, const SettingValue& b) {
    bool okA = false;
    bool okB = false;
    const int x = a.text.toInt(&okA);
    const int y = b.text.toInt(&okB);
    return okA && okB && x == y;
}

// Numbers the device keeps in one byte read the same however they were typed.
bool same(const QString& name, const SettingValue& a, const SettingValue& b) {
    // Exact equality first, so two empty texts are equal without a numeric read; only Number and
    // Temperature text settings then compare numerically.
    if (a == b) return true;
    const TextSetting* s = model::settings::findTextSetting(name);
    return s &&
           (s->slot.kind == ImageSlot::Kind::Number ||
            s->slot.kind == ImageSlot::Kind::Temperature) &&
           sameNumber(a, b);
}

}  // namespace

// Check and List give their number as it is, so a greyed check reads "2" and a list with no choice
// "-1".
QString SettingValue::toString() const {
    switch (type) {
        case Type::Text:
            return text;
        case Type::Cell:
            return number ? QStringLiteral("v") : QString();
        case Type::Check:
        case Type::List:
            break;
    }
    return QString::number(number);
}

Settings Settings::fromImage(const QByteArray& image) {
    // The size is checked before Reader touches any byte.
    if (image.size() != kImageSize)
        refuse(QStringLiteral("в образе %1 байт вместо %2").arg(image.size()).arg(kImageSize));
    std::map<QString, SettingValue> read = Reader(image).run();
    std::vector<std::pair<QString, SettingValue>> fields;
    std::vector<std::pair<CellKey, std::pair<QString, SettingValue>>> cells;
    // The map yields names in sorted order, so fields come out sorted without another sort.
    for (auto& [name, value] : read) {
        if (value.type == Type::Cell)
            cells.push_back({cellKey(name, value), {name, value}});
        else
            fields.emplace_back(name, value);
    }
    // Rows and columns compare as numbers, so (10,0) follows (9,0), unlike the map's string order,
    // where "(10" sorts before "(9".
    std::sort(cells.begin(), cells.end(), [](const auto& a, const auto& b) {
        return std::tie(a.first.grid, a.first.row, a.first.col) <
               std::tie(b.first.grid, b.first.row, b.first.col);
    });
    Settings s;
    s.values_ = std::move(fields);  // the map keeps them sorted by name
    for (auto& c : cells) s.values_.push_back(std::move(c.second));
    return s;
}

// Only text, check and list elements carry a value; elements of any other kind are skipped.
Settings Settings::fromForm(model::Form& form) {
    const LayoutElements elements = layoutElements(form);
    Settings s;
    for (model::Element* e : elements.settings) {
        SettingValue v;
        switch (e->kind()) {
            case model::Kind::Text:
                v = {Type::Text, static_cast<const model::TextField&>(*e).text(), 0};
                break;
            case model::Kind::Check:
                v = {Type::Check, {}, static_cast<const model::CheckBox&>(*e).value()};
                break;
            case model::Kind::List:
                v = {Type::List, {}, static_cast<const model::ListChoice&>(*e).listIndex()};
                break;
            default:
                continue;
        }
        s.values_.emplace_back(e->fullName(), v);
    }
    // Fixed rows and columns are headers and carry no value; data cells follow row by row.
    for (model::Grid* g : elements.grids)
        for (int r = g->fixedRows(); r < g->rows(); ++r)
            for (int c = g->fixedCols(); c < g->cols(); ++c)
                s.values_.emplace_back(cellName(*g, r, c),
                                       SettingValue{Type::Cell, {}, g->marked(r, c) ? 1 : 0});
    return s;
}

QByteArray Settings::toImage() const {
    return encodeSettings(*this);
}

// A linear scan; the first entry with the name wins.
const SettingValue* Settings::find(const QString& name) const {
    for (const auto& [n, v] : values_)
        if (n == name) return &v;
    return nullptr;
}

std::vector<NamedValue> Settings::namedValues() const {
    std::vector<NamedValue> out;
    out.reserve(values_.size());
    for (const auto& [name, value] : values_) out.emplace_back(name, value.toString());
    return out;
}

// Each of this configuration's names is looked up in `other` by a linear scan, so the cost grows
// with the product of the two sizes.
std::vector<SettingChange> Settings::changesTo(const Settings& other) const {
    std::vector<SettingChange> changes;
    for (const auto& [name, value] : values_) {
        const SettingValue* now = other.find(name);
        if (!now)
            changes.push_back({name, value.toString(), QString()});
        else if (!same(name, value, *now))
            changes.push_back({name, value.toString(), now->toString()});
    }
    // Names only `other` holds come after all of this configuration's names, in `other`'s order.
    for (const auto& [name, value] : other.values_)
        if (!find(name)) changes.push_back({name, QString(), value.toString()});
    return changes;
}

}  // namespace zat::image
