#include "caption_start_up.h"

#include <QFileInfo>

#include "caption_file.h"
#include "dialogs.h"
#include "form.h"
#include "zat_error.h"

namespace zat::files {

CaptionFileOutcome readCaptionFileAtStartUp(model::Form& form, Dialogs& dialogs,
                                            const QString& workingDir) {
    try {
        load_c_file(form, workingDir);
        return CaptionFileOutcome::Applied;
    } catch (const ZatError& e) {
        return startUpFailed(form, dialogs, e, workingDir);
    }
}

CaptionFileOutcome startUpFailed(model::Form& form, Dialogs& dialogs, const ZatError& error,
                                 const QString& workingDir) {
    QString text = error.description();
    CaptionFileOutcome outcome = CaptionFileOutcome::LeftAlone;
    // An existing file (even one that could not be read) holds the installer's captions,
    // which have not been applied yet: it is never replaced by the window's built-in ones.
    if (!QFileInfo::exists(captionFilePath(workingDir))) {
        try {
            save_c_file(form, workingDir);
            outcome = CaptionFileOutcome::Created;
        } catch (const ZatError& e) {
            text += QStringLiteral(
                        "\n\nФайл подписей не создан (%1). Подписи окна остаются "
                        "встроенными.")
                        .arg(e.description());
            outcome = CaptionFileOutcome::NotCreated;
        }
    }
    dialogs.message(text, QStringLiteral("Error#%1").arg(error.number()), Dialogs::Icon::Critical);
    return outcome;
}

}  // namespace zat::files
