#pragma once

#include <QByteArray>
#include <functional>

namespace zat::sim {

using ByteSink = std::function<void(const QByteArray&)>;

// Something at the far end of the host's serial line: the device, its loading mode, or a
// modem in front of either. The host's bytes come in through receive(); the peer's own
// bytes leave through the send-to-host function.
class SimPeer {
  public:
    virtual ~SimPeer() = default;

    // Bytes the host wrote, in any split: a message may arrive over several calls.
    virtual void receive(const QByteArray& bytes) = 0;
    // The line to the host is up (cable plugged in, data call connected) or down. A peer
    // speaks only while linked.
    virtual void setLinked(bool linked) = 0;

    void setSendToHost(ByteSink sink) { sink_ = std::move(sink); }

  protected:
    void sendToHost(const QByteArray& bytes) {
        if (sink_ && !bytes.isEmpty()) sink_(bytes);
    }

  private:
    ByteSink sink_;
};

// Connects a peer to the host's side of a port. `listenToHost` registers the function the
// port calls with every byte the host writes; `deliverToHost` hands the peer's bytes to
// the host. With the test port:
//   attach(device, [&](ByteSink f) { port.setOnTransmit(std::move(f)); },
//          [&](const QByteArray& b) { port.feed(b); });
void attach(SimPeer& peer, const std::function<void(ByteSink)>& listenToHost,
            ByteSink deliverToHost);

}  // namespace zat::sim
