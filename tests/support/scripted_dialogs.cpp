/*
 * Records each dialog in shown_ in the order shown, then serves questions and file dialogs from
 * their own queues, oldest first; messages take no answer.
 */
#include "scripted_dialogs.h"

#include <gtest/gtest.h>

namespace zat::test {

void ScriptedDialogs::message(const QString& text, const QString& title, Icon icon) {
    shown_.push_back({Shown::Kind::Message, text, title, icon, {}});
}

Dialogs::Answer ScriptedDialogs::question(const QString& text, const QString& title, bool) {
    shown_.push_back({Shown::Kind::Question, text, title, Icon::Question, {}});
    // With nothing queued, the test is failed but goes on as if the user had answered No.
    if (answers_.empty()) {
        ADD_FAILURE() << "unexpected question: " << text.toStdString();
        return Answer::No;
    }
    const Answer a = answers_.front();
    answers_.pop_front();
    return a;
}

QString ScriptedDialogs::chooseFile(const FileRequest& request) {
    // The file dialog's title fills both text and title, so shown() entries read alike for every
    // kind.
    shown_.push_back({Shown::Kind::File, request.title, request.title, Icon::None, request});
    if (files_.empty()) {
        ADD_FAILURE() << "unexpected file dialog: " << request.title.toStdString();
        return {};
    }
    QString path = files_.front();
    files_.pop_front();
    return path;
}

std::vector<ScriptedDialogs::Shown> ScriptedDialogs::messages() const {
    std::vector<Shown> out;
    for (const auto& s : shown_)
        if (s.kind == Shown::Kind::Message) out.push_back(s);
    return out;
}

}  // namespace zat::test
