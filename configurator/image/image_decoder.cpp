#include "image_decoder.h"

#include <variant>
#include <vector>

#include "cp1251.h"
#include "image_layout.h"
#include "image_text.h"
#include "zat_error.h"

namespace zat::image {
namespace {

using model::CheckBox;
using model::Colour;
using model::Grid;
using model::Label;
using model::ListChoice;
using model::TextField;

// ---- Assignments ---------------------------------------------------------------------------
// The decoder first turns the whole image into a plain list of assignments, checking it on
// the way; only a list built to the end is put into the window.

struct CellRef {
    Grid* grid;
    int row;
    int col;
};

using Target = std::variant<TextField*, CheckBox*, ListChoice*, CellRef, Label*>;

struct Assignment {
    Target target;
    int value = 0;  // check value, list index, colour
    QString text;   // text, cell
    // False when a later assignment sets the same setting: only the last one must stand.
    bool last = true;
};

template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
// Not every compiler deduces an aggregate's template arguments from its initialisers yet.
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

void write(const Assignment& a) {
    std::visit(Overloaded{
                   [&](TextField* t) { t->setText(a.text); },
                   [&](CheckBox* c) { c->setValue(a.value); },
                   [&](ListChoice* l) { l->setListIndex(a.value); },
                   [&](CellRef c) { c.grid->setCell(c.row, c.col, a.text); },
                   [&](Label* l) { l->setBackColour(Colour(a.value)); },
               },
               a.target);
}

// The value the setting holds now, in the assignment's terms.
Assignment current(const Assignment& a) {
    Assignment now = a;
    std::visit(Overloaded{
                   [&](TextField* t) { now.text = t->text(); },
                   [&](CheckBox* c) { now.value = c->value(); },
                   [&](ListChoice* l) { now.value = l->listIndex(); },
                   [&](CellRef c) { now.text = c.grid->cell(c.row, c.col); },
                   [&](Label* l) { now.value = int(l->backColour()); },
               },
               a.target);
    return now;
}

bool holds(const Assignment& a) {
    const Assignment now = current(a);
    return now.value == a.value && now.text == a.text;
}

[[noreturn]] void refuse(const QString& why) {
    throw ZatError(errnum::kBadData, QStringLiteral("Образ настроек не принят: %1").arg(why));
}

// ---- From the image to the assignments ------------------------------------------------------

class Planner {
  public:
    Planner(model::Form& form, const QByteArray& image) : form_(form), image_(image) {}

    std::vector<Assignment> run() {
        for (const Field& f : imageLayout()) plan(f);
        return std::move(plan_);
    }

  private:
    int byte(int n) const { return static_cast<unsigned char>(image_[n]); }

    // Characters of bytes [from, to): each byte is the character of its single-byte code.
    QString chars(int from, int to) const {
        return to > from ? cp1251::decode(image_.mid(from, to - from)) : QString();
    }

    // First byte `b` in [from, to), or -1: no search runs past its field.
    int find(char b, int from, int to) const {
        for (int n = from; n < to; ++n)
            if (image_[n] == b) return n;
        return -1;
    }

    void text(const TextRef& t, const QString& s) { plan_.push_back({&t.of(form_), 0, s}); }
    void check(CheckBox& c, int v) { plan_.push_back({&c, v, {}}); }
    void choose(ListChoice& l, int i) { plan_.push_back({&l, i, {}}); }
    void cell(Grid& g, int row, int col, bool on) {
        plan_.push_back({CellRef{&g, row, col}, 0, on ? QStringLiteral("v") : QString()});
    }

    void plan(const Field& f) {
        switch (f.encoding) {
            case Encoding::Bits:
                return bits(f);
            case Encoding::Number:
                for (int k = 0; k < f.size; ++k)
                    text(f.texts[std::size_t(k)], QString::number(byte(f.offset + k)));
                return;
            case Encoding::Temperature:
                return text(f.texts[0], QString::number(byte(f.offset) - 128));
            case Encoding::ListIndex:
                return listByte(f);
            case Encoding::CodePair:
                return text(f.texts[0], chars(f.offset, f.offset + 2));
            case Encoding::Names:
                for (std::size_t i = 0; i < f.texts.size(); ++i) {
                    const int at = f.offset + 4 * int(i);
                    text(f.texts[i], chars(at, at + 4));
                }
                return;
            case Encoding::AtFragment:
                return atFragment(f);
            case Encoding::DialRecord:
                return dialRecord(f);
            case Encoding::TextSlot: {
                const int end = find(f.terminator, f.offset, f.end());
                return text(f.texts[0], end < 0 ? QString() : chars(f.offset, end));
            }
        }
    }

    // From bit 7 down to bit 0, the order in which the settings' rules see them.
    void bits(const Field& f) {
        const int value = byte(f.offset);
        for (int k = 7; k >= 0; --k) {
            const Bit& b = f.bits[std::size_t(k)];
            const int on = (value >> k) & 1;
            switch (b.kind) {
                case Bit::Kind::Check:
                    check(form_.*b.check, on);
                    break;
                case Bit::Kind::Choice:
                    choose(form_.*b.list, on);
                    break;
                case Bit::Kind::Cell:
                    cell(form_.*b.grid, b.row, b.col, on);
                    break;
                case Bit::Kind::MicHigh: {
                    const bool low = (value >> (k - 1)) & 1;  // MicLow is the bit below
                    choose(form_.*b.list, on ? 2 : low ? 0 : 1);
                    break;
                }
                case Bit::Kind::Highlight:
                    plan_.push_back({&form_.Label8,
                                     int(on ? model::kSystemHighlight : model::kSystemButtonFace),
                                     {}});
                    break;
                case Bit::Kind::MicLow:  // read together with MicHigh
                case Bit::Kind::Unused:
                    break;
            }
        }
    }

    void listByte(const Field& f) {
        ListChoice& list = form_.*f.list;
        const int index = byte(f.offset) - f.listOffset;
        if (index >= 0 && index < list.listCount()) return choose(list, index);
        switch (f.outOfList) {
            case OutOfList::Keep:
                return;
            case OutOfList::FirstItem:
                return choose(list, 0);
            case OutOfList::Refuse:
                break;
        }
        refuse(QStringLiteral("%1 = %2, а в списке только пункты от 0 до %3")
                   .arg(f.describe())
                   .arg(byte(f.offset))
                   .arg(list.listCount() - 1 + f.listOffset));
    }

    // "ATD433;" CR ",": the text runs from behind the prefix to the suffix's first byte.
    void atFragment(const Field& f) {
        const int start = f.offset + int(f.prefix.size());
        const int end = find(f.suffix.at(0), f.offset, f.end());
        text(f.texts[0], end < 0 ? QString() : chars(start, end));
    }

    // "ATD", the number, then ";," (";" CR "," from other sources) and 0x00 fill; record 8
    // without the ";". The number ends before the separator: two bytes before the first CR or
    // 0x00 (one for record 8), where a record filled to its last byte counts as ending there.
    // What is left of a separator the phone rule cuts off. A record that does not begin with
    // "A" ("ftd;" CR ",") is an empty phone.
    void dialRecord(const Field& f) {
        const TextRef& phone = f.texts[0];
        text(phone, QString());
        plan_.back().last = false;
        if (byte(f.offset) != 'A') return text(phone, QString());
        int end = find('\r', f.offset, f.end());
        if (end < 0) end = find('\0', f.offset, f.end());
        if (end < 0) end = f.end();
        text(phone, chars(f.offset + 3, end - (f.dataCall ? 1 : 2) + 1));
    }

    model::Form& form_;
    const QByteArray& image_;
    std::vector<Assignment> plan_;
};

// ---- Into the window ------------------------------------------------------------------------

// A rule raised by one assignment may change a setting that an earlier one made (an output
// mode's rule sets the output's level at power-up to 0); the last pass puts such values back.
// Two passes settle every rule of the window; the bound only keeps a quarrel between two
// rules from running for ever.
constexpr int kMaxRepairPasses = 4;

void apply(std::vector<Assignment>& plan) {
    for (Assignment& a : plan) {
        write(a);
        // What stands after the setting's own rule has run is the value to keep.
        const Assignment settled = current(a);
        a.value = settled.value;
        a.text = settled.text;
    }
    for (int pass = 0; pass < kMaxRepairPasses; ++pass) {
        bool repaired = false;
        for (const Assignment& a : plan) {
            if (!a.last || holds(a)) continue;
            write(a);
            repaired = true;
        }
        if (!repaired) return;
    }
}

}  // namespace

void decodeImage(model::Form& form, const QByteArray& image) {
    if (image.size() != kImageSize)
        refuse(QStringLiteral("в образе %1 байт вместо %2").arg(image.size()).arg(kImageSize));
    std::vector<Assignment> plan = Planner(form, image).run();
    apply(plan);
}

void plot_eeprom(model::Form& form) {
    decodeImage(form, imageFromSpacedText(form.Receive_EEPROM));
}

void check_eeprom(model::Form& form) {
    const QByteArray image = imageFromSpacedText(form.Receive_EEPROM);
    if (image.size() != kImageSize)
        refuse(QStringLiteral("в образе %1 байт вместо %2").arg(image.size()).arg(kImageSize));
    Planner(form, image).run();
}

}  // namespace zat::image
