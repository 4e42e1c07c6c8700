#pragma once

#include <QByteArray>
#include <deque>
#include <map>
#include <memory>

#include "event_pump.h"
#include "sim_peer.h"

namespace zat::sim {

// The peer's outgoing line. A message goes onto the line whole when its delay has run
// out, behind whatever is already there, so a status frame never lands inside a read
// reply while an echo need not wait for a slow answer. With pacing, the line carries a
// few bytes at a fixed interval, as a slow serial line delivers them.
class Outbox {
  public:
    Outbox(EventPump& pump, ByteSink sink);

    // chunkBytes 0: every message leaves in one piece.
    void setPacing(int chunkBytes, int chunkMs);
    // Goes onto the line delayMs after now (0: at once).
    void post(const QByteArray& bytes, int delayMs = 0);
    // Drops everything not yet sent (the line went down).
    void clear();
    bool idle() const { return line_.empty() && later_.empty(); }

  private:
    void deliverDue();
    void arm();

    EventPump& pump_;
    ByteSink sink_;
    int chunkBytes_ = 0;
    int chunkMs_ = 1;
    // Pacing: the next chunk may not leave before this time.
    qint64 nextChunkAt_ = 0;
    qint64 seq_ = 0;
    // Messages waiting for their time, by (due time, order of posting).
    std::map<std::pair<qint64, qint64>, QByteArray> later_;
    // Messages on the line, in order.
    std::deque<QByteArray> line_;
    std::unique_ptr<Timer> timer_;
    bool delivering_ = false;
};

}  // namespace zat::sim
