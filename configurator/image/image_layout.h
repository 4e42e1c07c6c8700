#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <vector>

#include "form.h"
#include "setting_table.h"

// The device keeps its whole configuration in 1024 bytes of non-volatile memory. This is
// the one description of that image: which byte carries which setting and how. The encoder
// and the decoder both walk it, so a fact about the layout is written here once.

namespace zat::image {

inline constexpr int kImageSize = 1024;

using model::Form;

// One bit of a flag or mark byte and the setting it carries.
struct Bit {
    enum class Kind {
        Unused,     // written 0, dropped on reading
        Check,      // check box: 1 when its value is exactly 1 (a greyed box counts as clear)
        Choice,     // two-item list: 1 when its second item is chosen
        Cell,       // grid cell: 1 when it holds exactly "v"
        MicLow,     // Combo_mic at its first item ("низкое")
        MicHigh,    // Combo_mic at its third item; neither bit means the second item
        Highlight,  // the device's own flag: written 0, read into the back colour of Label8
    };
    Kind kind = Kind::Unused;
    model::CheckBox Form::*check = nullptr;
    model::ListChoice Form::*list = nullptr;
    model::Grid Form::*grid = nullptr;
    int row = 0;
    int col = 0;
    const char16_t* element = nullptr;  // the element's name: the window's and the files'

    // "Check_sms3", "MSFlexGrid_z_o(1,0)" (cellName); "" for a bit that carries nothing.
    QString name() const;
};

// A text field of the form: a plain member, an element of phone() or Text_z(), or a text
// setting of the setting table.
struct TextRef {
    model::TextField Form::*field = nullptr;
    enum class Array { None, Phone, Name } array = Array::None;
    int index = -1;
    const model::settings::TextSetting* setting = nullptr;
    const char16_t* element = nullptr;  // a plain member: its element name

    model::TextField& of(Form& form) const;
    // The element's full name ("phone(3)", "Text_short1"), without a window.
    QString name() const;
};

enum class Encoding {
    Bits,         // eight settings, one per bit (flag and mark bytes)
    Number,       // a decimal text 0..255 per byte; a run converts all its texts first
    Temperature,  // a decimal text -128..127, stored as value + 128
    ListIndex,    // the chosen item plus listOffset
    CodePair,     // the SMS command code: two characters
    Names,        // four characters per name, shorter names filled with "x"
    AtFragment,   // prefix, the text, suffix; the suffix's first byte ends the text
    DialRecord,   // "ATD", the number, ";," (",": data owner); "ftd;" CR "," when empty
    TextSlot,     // the characters, then the terminator; 0x00 after it
};

// What the decoder makes of a list byte beyond the list.
enum class OutOfList {
    Refuse,     // the image is refused (output modes)
    Keep,       // the list keeps its choice (short siren signal)
    FirstItem,  // the first item ("off") is chosen (automatic arming hours)
};

struct Field {
    int offset = 0;
    int size = 1;
    Encoding encoding = Encoding::Bits;
    std::array<Bit, 8> bits{};   // Bits: bit 0 first
    std::vector<TextRef> texts;  // the text fields, one per byte for Number and per name
    model::ListChoice Form::*list = nullptr;
    const char16_t* listName = nullptr;
    QStringList listItems;  // ListIndex: the list's items, as the window fills it
    int listOffset = 0;
    OutOfList outOfList = OutOfList::Refuse;
    QByteArray prefix;      // AtFragment
    QByteArray suffix;      // AtFragment
    char terminator = 0;    // TextSlot
    bool dataCall = false;  // DialRecord of the data owner: no ";" (a data call, not a voice call)

    int end() const { return offset + size; }
    // Characters a text can have inside the field, its closing bytes left room.
    int capacity() const;
    // "байт 342 (Combo_out1)": how messages name the field.
    QString describe() const;
};

// Every field in byte order. The encoder writes and the decoder assigns in this order, which
// is the order the settings' rules need: an output mode comes before the marks of the inputs
// it reacts to, because choosing a mode clears them.
const std::vector<Field>& imageLayout();

// The dial record of phone(i): records 0 to 7 carry owners 1 to 8, record 8 the data owner.
inline constexpr int kDialRecordsOffset = model::settings::kDialRecord.offset;
inline constexpr int kDialRecordSize = model::settings::kDialRecord.size;

// Byte ranges that no setting fills: always 0x00, never read.
struct ByteRange {
    int first;
    int last;
};
const std::vector<ByteRange>& reservedRanges();

}  // namespace zat::image
