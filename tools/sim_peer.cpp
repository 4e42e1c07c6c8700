/*
 * Sets the peer's output sink, then, if a registrar is given, routes every host write to receive.
 */
#include "sim_peer.h"

namespace zat::sim {

void attach(SimPeer& peer, const std::function<void(ByteSink)>& listenToHost,
            ByteSink deliverToHost) {
    peer.setSendToHost(std::move(deliverToHost));
    if (listenToHost) listenToHost([&peer](const QByteArray& bytes) { peer.receive(bytes); });
}

}  // namespace zat::sim
