#pragma once

#include <QString>
#include <span>

namespace zat::model::settings {

// The pages of the window, in the order of its tabs; the strip beside them has none.
enum class Page { Strip = -1, Modes, Inputs, OwnerCall, Arming, Wiring, Gprs, Csd };

// Where the device keeps a setting in its 1024-byte settings image, and so how much of it
// the setting can have: a rule keeps a value within what its slot holds.
struct ImageSlot {
    enum class Kind {
        Number,       // one byte, a decimal text 0..255
        Temperature,  // one byte, a decimal text -128..127 stored as value + 128
        Text,         // characters, then the terminator; 0x00 after it
    };
    Kind kind = Kind::Number;
    int offset = 0;
    int size = 1;
    char terminator = '\0';

    int lowest() const { return kind == Kind::Temperature ? -128 : 0; }
    int highest() const { return kind == Kind::Temperature ? 127 : 255; }
    int maxLength() const { return size - 1; }  // Text: the terminator takes one byte
};

// One setting of the device that the window shows in one text field, declared once: the
// rules, the factory configuration, the image layout, the messages that name a setting and
// the tool tip refresh all read it from here. The page file only places the field.
//
// The field's rule follows its slot: a number or a temperature outside what the slot holds
// (or an empty text) gives `fallback`, a text cut at its first character that is not
// printable ASCII and, when longer than the slot holds, the last text it accepted.
struct TextSetting {
    const char16_t* name;      // element name, the key of files and zatcfg
    Page page;                 //
    const char16_t* label;     // caption label beside the field ("Label40"), or nullptr
    const char16_t* caption;   // caption the window draws itself, or nullptr
    const char16_t* row;       // ", вход 3": the row of a column of like fields, or nullptr
    const char16_t* toolTip;   // nullptr: the field has none of its own
    const char16_t* factory;   // its text in the factory configuration
    const char16_t* fallback;  // Number and Temperature: the text an invalid one gives
    ImageSlot slot;
};

// Every text setting of the table, in the order of their pages.
std::span<const TextSetting> textSettings();

// The table's entry of an element; nullptr when the element is not in the table.
const TextSetting* findTextSetting(const QString& name);

// The entry whose caption label is `label` ("Label40"); nullptr when none has it.
const TextSetting* settingBeside(const QString& label);

// The caption the window draws beside the setting's field ("E-MAIL"); "" when the setting
// has a caption label or is not in the table.
QString captionOf(const QString& name);

}  // namespace zat::model::settings
