#include "modem_line.h"

#include "serial_port.h"
#include "zat_error.h"

namespace zat {

void sendModemLine(SerialPort& port, const QByteArray& line, char terminator,
                   const std::function<void()>& beforeByte,
                   const std::function<void()>& afterByte) {
    qsizetype sent = 0;
    try {
        for (char b : line) {
            beforeByte();
            port.write(QByteArray(1, b));
            ++sent;
            if (afterByte) afterByte();
        }
    } catch (...) {
        // A line whose last byte went out needs nothing more.
        if (sent > 0 && sent < line.size() && port.isOpen()) {
            try {
                port.write(QByteArray(1, terminator));
            } catch (const ZatError&) {
                // The port is going away: nothing can follow the cut line anyway.
            }
        }
        throw;
    }
}

}  // namespace zat
