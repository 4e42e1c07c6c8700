#pragma once

#include <QByteArray>
#include <QString>
#include <deque>
#include <functional>

namespace zat::sim {

// One thing a simulated peer received from the host (or sent back), with its time on
// the peer's clock: simulated milliseconds in tests, milliseconds since start in the program.
struct LogEntry {
    qint64 timeMs = 0;
    bool fromHost = true;
    QString what;
    QByteArray bytes;
};

// What a peer saw, newest last. Only the latest entries are kept, so a simulator left
// running for days does not grow without bound.
class SimLog {
  public:
    static constexpr std::size_t kKeep = 20000;

    void add(qint64 timeMs, bool fromHost, const QString& what, const QByteArray& bytes = {});
    const std::deque<LogEntry>& entries() const { return entries_; }
    // Entries whose text starts with `what`.
    int count(const QString& what) const;
    // Called with every new entry (the program writes them to its log file).
    void setOnEntry(std::function<void(const LogEntry&)> f) { onEntry_ = std::move(f); }

    // "    12.345 <- read request: 01 01 01 09 0B 0D" (<- from the host, -> to the host).
    static QString format(const LogEntry& e);

  private:
    std::deque<LogEntry> entries_;
    std::function<void(const LogEntry&)> onEntry_;
};

// Bytes as upper-case hex pairs separated by blanks ("01 0A FF").
QString hexBytes(const QByteArray& bytes);

}  // namespace zat::sim
