#pragma once

#include <QByteArray>

#include "loader_form.h"

namespace zat::loader {

// The loader's receive text `buffer`: every received byte, unconverted, in order of
// arrival, until it is cleared. The terminal box txt_buffer always shows all of it.
class ReceiveText {
  public:
    explicit ReceiveText(model::TextField& box) : box_(box) {}

    const QByteArray& bytes() const { return bytes_; }
    bool contains(const char* token) const { return bytes_.contains(token); }
    bool equals(const char* answer) const { return bytes_ == answer; }

    void append(const QByteArray& received);
    void clear();
    // Drops the first n bytes (answers that have been dealt with).
    void dropFront(qsizetype n);

  private:
    void show();

    model::TextField& box_;
    QByteArray bytes_;
};

}  // namespace zat::loader
