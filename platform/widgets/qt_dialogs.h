#pragma once

#include <QPointer>
#include <QWidget>

#include "dialogs.h"

namespace zat {

// Message, question and file dialogs on Qt Widgets, for either program's window.
class QtDialogs : public Dialogs {
  public:
    struct Options {
        // A box asked for without a title carries the program's name instead.
        bool untitledShowsProgramName = false;
        // A file dialog without a folder of its own, and none chosen before, opens in the
        // working directory.
        bool startInWorkingDir = false;
    };

    QtDialogs() = default;
    explicit QtDialogs(Options options) : options_(options) {}

    void setParent(QWidget* parent) { parent_ = parent; }

    // The folder of the file last chosen in a file dialog; a dialog without a folder of its
    // own opens there. Empty until a file has been chosen or one is remembered from an
    // earlier run.
    const QString& lastFolder() const { return lastFolder_; }
    void setLastFolder(const QString& folder) { lastFolder_ = folder; }

    void message(const QString& text, const QString& title, Icon icon) override;
    Answer question(const QString& text, const QString& title, bool defaultNo) override;
    QString chooseFile(const FileRequest& request) override;

    // "Name (*.php)|*.php|" as the programs give it, in the form Qt's dialog takes.
    static QString qtFilter(const QString& filter);

  private:
    QString boxTitle(const QString& title) const;

    Options options_;
    QPointer<QWidget> parent_;
    QString lastFolder_;
};

}  // namespace zat
