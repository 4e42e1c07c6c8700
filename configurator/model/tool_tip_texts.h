#pragma once

#include <QString>
#include <span>

namespace zat::model::tool_tips {

// Where the refresh takes an element's tool tip from.
enum class Source {
    Fixed,       // the text of the entry
    FullCircle,  // Check_full_circle: depends on Check_busy_on
    BusyOn,      // Check_busy_on: depends on Check_full_circle
    PinCode,     // carries the SMS command code of Text_pin
    Beside,      // a caption label: the tip of the setting it stands beside (setting table)
};

struct Entry {
    const char16_t* element;  // full element name, "phone(9)"
    Source source;
    const char16_t* text;  // Fixed only
};

// Every element the tool tip refresh gives a text, in the order it gives them.
std::span<const Entry> refreshed();

// The alarm-cycle pair: each switch explains itself by the state of the other.
QString fullCircleTip(bool busyOn);
QString busyOnTip(bool fullCircle);

}  // namespace zat::model::tool_tips
