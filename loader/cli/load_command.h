#pragma once

#include <QStringList>
#include <functional>
#include <memory>

#include "port_choice.h"

namespace zat {
class SerialPort;
}

namespace zat::loader::cli {

// Exit codes of zatload.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 2;  // one line on stderr says what went wrong

using SerialPortFactory = com_ports::SerialPortFactory;

// zatload's command line (without the program name): --help, or the transfer of one
// firmware file. Prints the transfer's counters on standard output, progress on standard
// error when that is a terminal, and a failure as one line on standard error.
int runCommandLine(const QStringList& args, const SerialPortFactory& makePort);

}  // namespace zat::loader::cli
