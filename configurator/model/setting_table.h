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
        Fragment,     // a text with a rule of its own, in a fragment the image layout gives
    };
    Kind kind = Kind::Number;
    int offset = 0;
    int size = 1;
    char terminator = '\0';
    // Number: the first byte of the run of numbers the encoder converts as a whole before
    // it writes any of them (0: the number stands alone).
    int run = 0;

    int lowest() const { return kind == Kind::Temperature ? -128 : 0; }
    int highest() const { return kind == Kind::Temperature ? 127 : 255; }
    int maxLength() const { return size - 1; }  // Text: the terminator takes one byte
};

// Where the device keeps the texts whose rules are their own (numbers to dial, codes,
// names), and so the room each leaves a text: the rules and the image layout both read them.
struct FragmentSlot {
    int offset;
    int size;
    int prefix;  // bytes before the text ("ATD")
    int suffix;  // bytes after it (";" CR ",")
    constexpr int room() const { return size - prefix - suffix; }
};
// Dial records of owners 1 to 8, then of the data owner: "ATD", the number, ";,".
inline constexpr int kDialRecordCount = 9;
inline constexpr FragmentSlot kDialRecord{57, 19, 3, 2};
inline constexpr FragmentSlot kConferenceNumber{36, 10, 3, 3};  // "ATD", Text_charge1, ";" CR ","
inline constexpr FragmentSlot kBalanceRequest{46, 11, 0, 3};    // Text_charge2, '"' CR ","
inline constexpr FragmentSlot kCommandCode{249, 2, 0, 0};       // Text_pin
// Names of inputs 1 to 8 and outputs 1 to 3, four characters each.
inline constexpr int kNameCount = 11;
inline constexpr FragmentSlot kNames{272, 44, 0, 0};
inline constexpr int kNameRoom = kNames.size / kNameCount;

// What a text setting does once its rule has let its text stand.
enum class Refresh {
    None,
    ExtPowerCaption,  // Label_ext_power
    AdcCaption,       // Label_adc
    ThermostatTips,   // the tips of outputs in the thermostat mode
    PinToolTips,      // the tips that show the SMS command code
    InputTexts,       // the CSD status grid
};

// What the rule of a Text slot does with a text longer than the slot holds.
enum class Overflow {
    Revert,  // the last text it accepted comes back
    Cut,     // the text is cut at its first comma as well, then to the slot
};

// One setting of the device that the window shows in one text field, declared once: the
// rules, the factory configuration, the image layout, the messages that name a setting and
// the tool tip refresh all read it from here. The page file only places the field.
//
// The field's rule follows its slot (a Fragment slot: its own rule): a number or a temperature
// outside what the slot holds (or an empty text) gives `fallback`, a text cut at its first
// character that is not printable ASCII and, when longer than the slot holds, the last text it
// accepted (or, with Overflow::Cut, cut at its first comma and to the slot). A text that stands
// then runs its refresh. The factory configuration writes the settings without a refresh first, the
// others where its sequence needs them (factoryText).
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
    Refresh refresh = Refresh::None;
    Overflow overflow = Overflow::Revert;
    // Fragment: one pass of the text's own rule (the characters it allows, the room its
    // fragment leaves).
    QString (*ownRule)(const QString&) = nullptr;
};

// Every text setting of the table, in the order of their pages.
std::span<const TextSetting> textSettings();

// The table's entry of an element; nullptr when the element is not in the table.
const TextSetting* findTextSetting(const QString& name);

// The factory text of a setting of the table ("" for one that is not in it).
QString factoryText(const QString& name);

// The entry whose caption label is `label` ("Label40"); nullptr when none has it.
const TextSetting* settingBeside(const QString& label);

// The caption the window draws beside the setting's field ("E-MAIL"); "" when the setting
// has a caption label or is not in the table.
QString captionOf(const QString& name);

}  // namespace zat::model::settings
