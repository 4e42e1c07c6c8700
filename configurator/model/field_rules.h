#pragma once

#include <QLocale>
#include <QString>
#include <functional>

#include "setting_table.h"

namespace zat::model::rules {

// One pass of each field's correction. The field's rule writes the corrected text back,
// which runs the rule again on it; every pass leaves an already valid text unchanged, so
// that second run ends the chain. A pass never fails, whatever the text holds.

// Character classes. A character counts by its Windows-1251 code; a character without
// one (or half of a surrogate pair) is outside every class.
bool isDigit(QChar c);
bool isUssd(QChar c);
bool isLatinOrDigit(QChar c);
bool isPrintable(QChar c);

// The part of `text` before its first character outside `allowed` (all of it if none).
QString cutAtFirst(const QString& text, const std::function<bool(QChar)>& allowed);

// Value of a run of decimal digits above `limit`, however many digits it has.
bool digitsAbove(const QString& digits, int limit);

// Numbers 0..`highest` (by default what one byte holds): empty gives the fallback; cut at
// the first non-digit; above `highest` gives the fallback. A text cut to nothing stays empty
// for this pass (the next gives the fallback).
QString numericStep(const QString& text, const QString& fallback, int highest = 255);

// Temperatures `lowest`..`highest` (by default what one byte holds as value + 128) with one
// optional leading sign; a lone sign stays.
QString signedStep(const QString& text, const QString& fallback, int lowest = -128,
                   int highest = 127);

// Each text's longest form is the room its place in the settings image leaves it. (The
// settings of the setting table take theirs from their image slot.)
inline constexpr int kPhoneMax = settings::kDialRecord.room();
inline constexpr int kCharge1Max = settings::kConferenceNumber.room();
inline constexpr int kCharge2Max = settings::kBalanceRequest.room();
inline constexpr int kNameLength = settings::kNameRoom;
inline constexpr int kPinLength = settings::kCommandCode.room();

QString phoneStep(const QString& text);    // digits, "+" first only; kPhoneMax characters
QString charge1Step(const QString& text);  // digits; kCharge1Max characters
QString charge2Step(const QString& text);  // digits, "*", "#"; kCharge2Max characters
QString nameStep(const QString& text);     // Latin letters and digits; cut to kNameLength first
// Two Latin letters or digits; cut to kPinLength first, then any other character gives the
// factory code as a whole.
QString pinStep(const QString& text);
// First step of the revert rule: cut at the first character that is not printable ASCII.
QString printableStep(const QString& text);
// GPRS texts stored in comma-terminated image slots: printable ASCII, cut at the first
// comma, at most `maxLength` characters.
QString slotTextStep(const QString& text, int maxLength);

inline constexpr int kTerminalMax = 120;  // Text_at longer than this ...
inline constexpr int kTerminalKeep = 60;  // ... keeps its last 60 characters

// Tenths as a decimal text with one decimal digit and the locale's decimal separator
// (the user's by default): 135 -> "13.5" (or "13,5").
QString tenthsText(int tenths, const QLocale& locale = QLocale::system());

// Decimal value of a field that holds digits (0 for anything else).
int fieldValue(const QString& text);

}  // namespace zat::model::rules
