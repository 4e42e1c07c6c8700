/*
 * Checks, a character at a time, that a dialled number or SMS text holds no control byte, and that
 * the number holds no quote.
 */
#include "modem_text_checks.h"

#include "cp1251.h"

namespace zat::loader {
namespace {

bool isControl(QChar c) {
    const auto b = cp1251::encodeChar(c);
    // A character cp1251 cannot encode does not count as a control.
    return b && (*b < 32 || *b == 127);
}

}  // namespace

bool isSafeNumber(const QString& number) {
    for (QChar c : number)
        if (isControl(c) || c == u'"') return false;
    return true;
}

bool isSafeSmsText(const QString& text) {
    for (QChar c : text)
        if (isControl(c)) return false;
    return true;
}

}  // namespace zat::loader
