#pragma once

#include <QString>

namespace zat {

// Message, question and file dialogs. The window supplies the real ones; tests script them.
class Dialogs {
  public:
    enum class Icon { None, Information, Critical, Exclamation, Question };
    enum class Answer { Yes, No, Cancel };

    struct FileRequest {
        QString title{};
        QString filter{};        // "Php Files (*.php)|*.php|" style, as the program gives it
        QString proposedName{};  // file name offered in the dialog
        QString initialDir{};
        bool mustExist = false;  // open dialogs: the chosen file must exist
        bool save = false;       // save dialog instead of open dialog
    };

    virtual ~Dialogs() = default;
    virtual void message(const QString& text, const QString& title, Icon icon = Icon::None) = 0;
    // Yes/No question; defaultNo preselects No.
    virtual Answer question(const QString& text, const QString& title, bool defaultNo = false) = 0;
    // The chosen path, or an empty string when the installer cancelled.
    virtual QString chooseFile(const FileRequest& request) = 0;
};

}  // namespace zat
