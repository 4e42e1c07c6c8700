#pragma once

#include <QByteArray>
#include <functional>

namespace zat {

class SerialPort;

// A command line for the modem goes out a byte at a time: `beforeByte` waits until the byte
// may go (the output queue empty) and `afterByte`, when given, paces the typing. Either may
// throw when its wait is cut short (a time limit, the program ending, the line lost). If that
// happens after part of the line went out, `terminator` follows at once, queued behind what is
// already waiting and ahead of anything sent later, so that the modem ends the half line there
// instead of reading the next text as its continuation ("+++ATH" after half a dial command
// would be dialled). A carriage return ends a command line; ESC cancels an SMS text. The
// exception then goes on to the caller.
void sendModemLine(SerialPort& port, const QByteArray& line, char terminator,
                   const std::function<void()>& beforeByte,
                   const std::function<void()>& afterByte = {});

}  // namespace zat
