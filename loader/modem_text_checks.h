#pragma once

#include <QString>

namespace zat::loader {

// Texts that go to the modem inside AT commands. A quote would end the number inside
// AT+CMGS="...", and a carriage return, Ctrl-Z or ESC would end the command or the
// message early, so that the rest reached the modem as commands of its own.
bool isSafeNumber(const QString& number);
bool isSafeSmsText(const QString& text);

}  // namespace zat::loader
