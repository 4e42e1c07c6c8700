#pragma once

#include <QByteArray>
#include <QString>

// The two hex-text forms in which the configurator holds a settings image: compact (two
// upper-case digits per byte, as SEND_EEPROM and the configuration file keep it) and spaced
// (the head of the device's read reply, then "HH " per byte, as Receive_EEPROM keeps it).

namespace zat::image {

// The first four bytes of the device's read reply, in front of the image in the spaced form.
inline const QString kReplyHead = QStringLiteral("4C 4F 08 02 ");
// Head and image: image byte n is at characters 13 + 3n and 14 + 3n (counting from 1).
inline constexpr int kSpacedImageLength = 12 + 3 * 1024;

// 2048 upper-case hex digits.
QString compactText(const QByteArray& image);
// The image of a compact text of exactly 2048 hex digits (either case). Throws ZatError
// (kBadData) naming the first byte that is missing or not two hex digits.
QByteArray imageFromCompactText(const QString& text);

// The reply head, then every byte as "HH ".
QString spacedText(const QByteArray& image);
// The image of a spaced text: the reply head, then 1024 groups of two hex digits and a blank.
// Whatever follows (the rest of a device reply) is not looked at. Throws ZatError (kBadData)
// naming the first byte that is missing or malformed; nothing is returned then.
QByteArray imageFromSpacedText(const QString& text);

// The spaced text rebuilt from the digits of a configuration file: the reply head, then for
// each of the 1024 groups of two characters the group and a blank. A text that runs short
// gives short groups there, which imageFromSpacedText then refuses by byte.
QString spacedTextFromCompact(const QString& digits);

}  // namespace zat::image
