#pragma once

#include <QByteArray>
#include <QString>

#include "device_link.h"

namespace zat::test {

// A pseudo-terminal pair: the program opens slavePath() as its serial device, the test
// plays the far end on the master side. slavePath() is a link of the pair's own to the
// terminal (see DeviceLink).
class PtyPair {
  public:
    PtyPair();
    ~PtyPair();
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    bool ok() const { return master_ >= 0; }
    const QString& slavePath() const { return link_.path(); }
    int masterFd() const { return master_; }

    void send(const QByteArray& bytes);
    // The far end goes away (a simulator killed, an adapter unplugged).
    void closeMaster();
    // Reads until `count` bytes have come or timeoutMs has passed.
    QByteArray receive(int count, int timeoutMs = 2000);

  private:
    int master_ = -1;
    DeviceLink link_;
};

}  // namespace zat::test
