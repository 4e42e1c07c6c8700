/*
 * Compares two images byte by byte and names the settings carried by the bytes that differ. Each
 * differing offset is looked up in imageLayout. settingsOfByte then narrows the field to the
 * settings that this byte carries, using the field's encoding. Offsets that no field covers, or
 * that yield no names, are reported by number.
 */
#include "image_differences.h"

#include "image_layout.h"
#include "setting_values.h"

namespace zat::image {
namespace {

// Returns 0 past the end of the image, so a byte that only one image has shows all of its set bits
// as changed.
quint8 byteOf(const QByteArray& image, int offset) {
    return offset < image.size() ? quint8(image[offset]) : 0;
}

// The settings of one field that the byte at `offset` carries.
QStringList settingsOfByte(const Field& field, int offset, quint8 changedBits) {
    QStringList names;
    const int inField = offset - field.offset;
    switch (field.encoding) {
        case Encoding::Bits:
            for (int k = 0; k < 8; ++k)
                if (changedBits & (1u << k)) names << field.bits[std::size_t(k)].name();
            break;
        case Encoding::Number:
            names << field.texts[std::size_t(inField)].name();
            break;
        case Encoding::Names:
            // Each name takes kNameRoom bytes, so the byte's place in the field, divided by that
            // room, picks the name.
            names << field.texts[std::size_t(inField / model::settings::kNameRoom)].name();
            break;
        case Encoding::ListIndex:
            names << QString::fromUtf16(field.listName);
            break;
        default:
            for (const TextRef& t : field.texts) names << t.name();
            if (field.list) names << QString::fromUtf16(field.listName);
            break;
    }
    // Bits and texts without an element name give empty names, which are dropped here. If nothing
    // is left, the caller names the byte instead.
    names.removeAll(QString());
    return names;
}

}  // namespace

std::vector<int> differingBytes(const QByteArray& a, const QByteArray& b) {
    std::vector<int> offsets;
    const int size = int(std::max(a.size(), b.size()));
    for (int i = 0; i < size; ++i)
        if (i >= a.size() || i >= b.size() || a[i] != b[i]) offsets.push_back(i);
    return offsets;
}

QStringList settingsAtDifferingBytes(const QByteArray& a, const QByteArray& b) {
    QStringList names;
    for (int offset : differingBytes(a, b)) {
        QStringList here;
        for (const Field& field : imageLayout()) {
            // The first field that covers the offset decides the names.
            if (offset < field.offset || offset >= field.end()) continue;
            here = settingsOfByte(field, offset, byteOf(a, offset) ^ byteOf(b, offset));
            break;
        }
        // A flag the configurator does not show, or a byte no setting uses.
        if (here.isEmpty()) here << QStringLiteral("байт %1").arg(offset);
        // Keeps the order in which names are first seen, and names a setting once even when
        // several of its bytes differ.
        for (const QString& n : here)
            if (!names.contains(n)) names << n;
    }
    return names;
}

}  // namespace zat::image
