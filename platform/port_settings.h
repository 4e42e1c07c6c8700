#pragma once

#include <QString>
#include <optional>

namespace zat {

// A settings string "baud,parity,data bits,stop bits" such as "9600,n,8,1".
struct PortSettings {
    enum class Parity { None, Even, Odd, Mark, Space };
    enum class StopBits { One, OneAndHalf, Two };

    int baud = 9600;
    Parity parity = Parity::None;
    int dataBits = 8;
    StopBits stopBits = StopBits::One;

    // Any positive baud rate; parity n, e, o, m or s (either case); data bits 5 to 8;
    // stop bits 1, 1.5 or 2. Blanks around a field are allowed. Nothing for any other text.
    static std::optional<PortSettings> parse(const QString& text);
};

}  // namespace zat
