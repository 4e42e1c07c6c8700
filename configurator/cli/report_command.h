#pragma once

#include "cli_command.h"

namespace zat::cli {

// "report": the handover sheet of a configuration file as PDF or HTML. It draws, so the
// program must run it under a QGuiApplication (needsGui tells main which).
Command reportCommand();
bool needsGui(const QStringList& args);

}  // namespace zat::cli
