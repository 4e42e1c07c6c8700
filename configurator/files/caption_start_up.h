#pragma once

#include <QString>

namespace zat {
class Dialogs;
class ZatError;
}  // namespace zat

namespace zat::model {
class Form;
}

namespace zat::files {

// What became of the caption file during start-up.
enum class CaptionFileOutcome {
    Applied,     // read and applied, no message
    Created,     // there was none: the message was shown and a fresh one written
    NotCreated,  // there was none and none could be written: the message says so
    LeftAlone,   // it exists but the start-up failed: the message was shown, file untouched
};

// The last step of the window's start-up: reads the caption file of workingDir and applies
// it. Any failure goes to startUpFailed, as every other failure of the start-up does.
CaptionFileOutcome readCaptionFileAtStartUp(model::Form& form, Dialogs& dialogs,
                                            const QString& workingDir);

// The start-up's error trap: a critical box titled "Error#<number>" with the failure's
// description. A fresh caption file is written only when there is none yet, so a failure
// elsewhere (a missing logo) never replaces the installer's own captions; when it cannot
// be written the same box says so and the window keeps its built-in captions.
CaptionFileOutcome startUpFailed(model::Form& form, Dialogs& dialogs, const ZatError& error,
                                 const QString& workingDir);

}  // namespace zat::files
