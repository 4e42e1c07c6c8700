/*
 * Keeps the received bytes and redraws the terminal box from them, decoded as cp1251, after every
 * change.
 */
#include "receive_text.h"

#include "cp1251.h"

namespace zat::loader {

void ReceiveText::append(const QByteArray& received) {
    if (received.isEmpty()) return;
    bytes_ += received;
    show();
}

void ReceiveText::clear() {
    // Already empty on both sides: nothing to redraw.
    if (bytes_.isEmpty() && box_.text().isEmpty()) return;
    bytes_.clear();
    show();
}

void ReceiveText::dropFront(qsizetype n) {
    bytes_.remove(0, n);
    show();
}

void ReceiveText::show() {
    const QString text = cp1251::decode(bytes_);
    box_.setText(text);
    // The selection spans the whole decoded text, e.g. 12 characters selects 12.
    box_.setSelectionLength(int(text.size()));
}

}  // namespace zat::loader
