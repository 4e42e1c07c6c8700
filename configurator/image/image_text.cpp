/*
 * Converts the 1024-byte image to and from its compact and spaced hex texts, refusing a malformed
 * text with a ZatError that names the first bad byte.
 */
#include "image_text.h"

#include "hex_text.h"
#include "image_layout.h"
#include "zat_error.h"

namespace zat::image {
namespace {

[[noreturn]] void refuse(const QString& why) {
    throw ZatError(errnum::kBadData, QStringLiteral("Образ настроек повреждён: %1").arg(why));
}

// Value of the two digits at text[at]; refuses the image naming byte n otherwise.
int byteAt(const QString& text, qsizetype at, int n) {
    // A text cut short shows up as a missing byte: 2047 digits fail at byte 1023.
    if (at + 2 > text.size())
        refuse(QStringLiteral("байт %1 отсутствует (текст образа обрывается раньше)").arg(n));
    const auto value = hex_text::pairAt(text, at);
    if (!value)
        refuse(QStringLiteral("байт %1 \"%2\" — не две шестнадцатеричные цифры")
                   .arg(n)
                   .arg(text.mid(at, 2)));
    return *value;
}

}  // namespace

QString compactText(const QByteArray& image) {
    return hex_text::toCompactHex(image);
}

QByteArray imageFromCompactText(const QString& text) {
    QByteArray image(kImageSize, '\0');
    for (int n = 0; n < kImageSize; ++n) image[n] = char(byteAt(text, 2 * n, n));
    // The length is checked only after every byte parses, so a 2050-digit text is refused for its
    // extra characters.
    if (text.size() != 2 * kImageSize)
        refuse(QStringLiteral("после байта %1 идут лишние знаки").arg(kImageSize - 1));
    return image;
}

QString spacedText(const QByteArray& image) {
    QString out = kReplyHead;
    hex_text::appendSpacedHex(out, image);
    return out;
}

QByteArray imageFromSpacedText(const QString& text) {
    if (!text.startsWith(kReplyHead))
        refuse(QStringLiteral("нет заголовка ответа \"%1\"").arg(kReplyHead.trimmed()));
    QByteArray image(kImageSize, '\0');
    for (int n = 0; n < kImageSize; ++n) {
        const qsizetype at = kReplyHead.size() + 3 * qsizetype(n);
        image[n] = char(byteAt(text, at, n));
        // The last byte needs its blank too: byte 1023 starts at 12 + 3 * 1023 = 3081, so the text
        // needs at least 3084 characters.
        if (at + 2 >= text.size() || text[at + 2] != u' ')
            refuse(QStringLiteral("за байтом %1 нет пробела").arg(n));
    }
    return image;
}

QString spacedTextFromCompact(const QString& digits) {
    QString out = kReplyHead;
    out.reserve(kSpacedImageLength);
    for (int n = 0; n < kImageSize; ++n) {
        // Past the end of digits, mid gives a short or empty group, and the blank still follows
        // it.
        out += digits.mid(2 * n, 2);
        out += u' ';
    }
    return out;
}

}  // namespace zat::image
