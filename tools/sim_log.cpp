/*
 * Keeps a bounded, newest-last record of what a simulated peer saw and renders entries as text
 * lines. add trims the oldest entry before notifying the optional callback, and format adds
 * hexBytes of any payload.
 */
#include "sim_log.h"

namespace zat::sim {

void SimLog::add(qint64 timeMs, bool fromHost, const QString& what, const QByteArray& bytes) {
    entries_.push_back({timeMs, fromHost, what, bytes});
    if (entries_.size() > kKeep) entries_.pop_front();
    if (onEntry_) onEntry_(entries_.back());
}

int SimLog::count(const QString& what) const {
    int n = 0;
    for (const auto& e : entries_) n += e.what.startsWith(what) ? 1 : 0;
    return n;
}

QString SimLog::format(const LogEntry& e) {
    // Seconds are padded to eight places and milliseconds zero-filled to three, so 12345 ms gives
    // "      12.345".
    QString line = QStringLiteral("%1.%2 %3 %4")
                       .arg(e.timeMs / 1000, 8)
                       .arg(e.timeMs % 1000, 3, 10, QLatin1Char('0'))
                       .arg(e.fromHost ? QStringLiteral("<-") : QStringLiteral("->"), e.what);
    if (!e.bytes.isEmpty()) line += QStringLiteral(": ") + hexBytes(e.bytes);
    return line;
}

QString hexBytes(const QByteArray& bytes) {
    return QString::fromLatin1(bytes.toHex(' ').toUpper());
}

}  // namespace zat::sim
