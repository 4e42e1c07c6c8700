#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <memory>

#include "sim_peer.h"

class QSocketNotifier;
class QTimer;

namespace zat::sim {

// The simulator's end of a pseudo-terminal. A program opens the slave path as it would
// open a serial device. While no program holds the slave open, what the simulator sends
// is dropped, as on a cable with nobody at the other end.
class PtyLine : public QObject {
  public:
    PtyLine();
    ~PtyLine() override;

    // Creates the pair in raw mode; false with a reason on failure.
    bool open(QString* error);
    QString slavePath() const { return slavePath_; }
    void setOnReceive(ByteSink f) { onReceive_ = std::move(f); }
    void write(const QByteArray& bytes);
    bool clientPresent() const;
    qint64 droppedBytes() const { return dropped_; }

  private:
    void readReady();
    void flushPending();
    void checkClient();

    int master_ = -1;
    QString slavePath_;
    ByteSink onReceive_;
    std::unique_ptr<QSocketNotifier> readNotifier_;
    std::unique_ptr<QSocketNotifier> writeNotifier_;
    std::unique_ptr<QTimer> clientPoll_;
    QByteArray pending_;
    qint64 dropped_ = 0;
};

}  // namespace zat::sim
