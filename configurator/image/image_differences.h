#pragma once

#include <QByteArray>
#include <QStringList>
#include <vector>

// Where two settings images differ, and which settings those bytes carry.

namespace zat::image {

// The offsets at which the two images differ, in order; bytes only one image has count too.
std::vector<int> differingBytes(const QByteArray& a, const QByteArray& b);

// The settings carried by the bytes at which a and b differ, in byte order, each named once
// as settingValues names it ("Text_short1", "MSFlexGrid_z_o(1,0)"). Of a byte
// of flags only the flags whose bits differ are named. A byte that carries no setting
// (reserved) is named "байт N".
// Naming needs no window: the image layout knows every setting's element name.
QStringList settingsAtDifferingBytes(const QByteArray& a, const QByteArray& b);

}  // namespace zat::image
