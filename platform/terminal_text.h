#pragma once

#include <QString>

namespace zat {

// Text that came from a device, a modem or a file, made safe to print on a terminal: every
// control character (C0, DEL and C1) becomes \xHH, so that an ESC cannot drive the terminal
// and a line break cannot split a one-line message. Everything else stays as it is.
QString terminalSafe(const QString& text);

}  // namespace zat
