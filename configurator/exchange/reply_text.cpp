/*
 * Reads byte values out of the spaced hex text and turns fractions into percentages. byteAt is the
 * one place where a byte is checked; bytesAt goes through it, so a byte that is missing or cannot
 * be read anywhere in a range throws ZatError. consume drops text that has been handled, and
 * progressText is progressPercent passed to percentText.
 */
#include "reply_text.h"

#include "hex_text.h"
#include "zat_error.h"

namespace zat::exchange::reply_text {

quint8 byteAt(const QString& text, int start, int k) {
    // Computed in qsizetype so that 3k cannot overflow int. For start 0 and k 2 the position is 6.
    const qsizetype pos = qsizetype(start) + 3 * qsizetype(k);
    // Both hex digits must be present; the blank after them is not needed.
    if (start < 0 || k < 0 || pos + 1 >= text.size()) {
        throw ZatError(errnum::kBadData,
                       QStringLiteral("Сообщение устройства оборвано: нет байта %1").arg(k));
    }
    const auto value = hex_text::pairAt(text, pos);
    if (!value) {
        throw ZatError(errnum::kBadData,
                       QStringLiteral("Байт %1 сообщения устройства не читается: \"%2\"")
                           .arg(k)
                           .arg(text.mid(pos, 2)));
    }
    return *value;
}

QByteArray bytesAt(const QString& text, int start, int first, int count) {
    QByteArray out;
    out.reserve(count);
    // The first bad byte throws, so a partial array is never returned.
    for (int k = first; k < first + count; ++k) out.append(char(byteAt(text, start, k)));
    return out;
}

void consume(QString& buffer, qsizetype end) {
    // The clamp lets an end past the buffer clear all of it.
    buffer.remove(0, std::min(end, buffer.size()));
}

int progressPercent(qint64 num, qint64 den) {
    // Adding den before dividing by 2den rounds halves up: 100 of 8 gives (200 + 8) / 16 = 13, and
    // 100 of 16 gives 6.
    return den > 0 ? int((2 * num + den) / (2 * den)) : 0;
}

QString percentText(int percent) {
    // Zero shows as a bare "%", with no "0".
    return percent == 0 ? QStringLiteral("%") : QString::number(percent) + u'%';
}

QString progressText(qint64 num, qint64 den) {
    return percentText(progressPercent(num, den));
}

}  // namespace zat::exchange::reply_text
