#pragma once

#include <QString>
#include <deque>
#include <vector>

#include "dialogs.h"

namespace zat::test {

// Dialogs for tests: answers are queued in advance; every dialog shown is recorded.
// A question or file dialog with no queued answer fails the test (answers No / cancels).
class ScriptedDialogs : public Dialogs {
  public:
    struct Shown {
        enum class Kind { Message, Question, File } kind;
        QString text;  // message/question text, or the file dialog's title
        QString title;
        Icon icon = Icon::None;
        FileRequest request;
    };

    void message(const QString& text, const QString& title, Icon icon) override;
    Answer question(const QString& text, const QString& title, bool defaultNo) override;
    QString chooseFile(const FileRequest& request) override;

    void queueAnswer(Answer a) { answers_.push_back(a); }
    void queueFile(const QString& path) { files_.push_back(path); }  // empty = cancel

    const std::vector<Shown>& shown() const { return shown_; }
    std::vector<Shown> messages() const;
    void clear() { shown_.clear(); }

  private:
    std::deque<Answer> answers_;
    std::deque<QString> files_;
    std::vector<Shown> shown_;
};

}  // namespace zat::test
