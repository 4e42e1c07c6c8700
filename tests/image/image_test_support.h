#pragma once

#include <QByteArray>
#include <QString>
#include <map>
#include <memory>
#include <ostream>

#include "form.h"

// Shared by the image tests: the factory fixture, whole configurations to compare, and two
// configurations that between them move every setting off its factory value.

namespace zat::image::test {

// A window with the factory configuration.
std::unique_ptr<model::Form> factoryForm();

// tests/data/image/factory.hex: the factory image, worked out byte by byte by hand.
QByteArray factoryImageFixture();

// Every configuration setting of the window, "name" or "grid(row,col)" -> value, plus the
// back colour of Label8. Temperatures are compared by value ("+80" and "80" are one setting).
using Settings = std::map<QString, QString>;
Settings settingsOf(const model::Form& form);
// The keys whose values differ, for readable failures.
QString differences(const Settings& expected, const Settings& actual);

// Configuration A: every text, check box and list moved off its factory value; outputs in
// modes 2, 2, 1 and active from power-up. Names four characters and a two-character code,
// so the encoder writes nothing back.
void setConfigurationA(model::Form& form);
// Configuration B: A with outputs in modes 7, 9, 16 reacting to inputs, and other patterns
// of marks and flags.
void setConfigurationB(model::Form& form);

// A copy of `image` with `bytes` from `offset`.
QByteArray patched(QByteArray image, int offset, const QByteArray& bytes);
QByteArray bytes(std::initializer_list<int> values);
// The characters of s; with a size, that many (zero bytes included).
inline QByteArray ascii(const char* s, int size = -1) {
    return size < 0 ? QByteArray(s) : QByteArray(s, size);
}

}  // namespace zat::image::test

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QByteArray& b, std::ostream* os) {
    *os << b.toHex(' ').toStdString();
}
