#pragma once

#include <QPointer>
#include <QWidget>

#include "dialogs.h"

namespace zat::ui {

// Message, question and file dialogs of the configurator on Qt Widgets.
class QtDialogs : public Dialogs {
  public:
    void setParent(QWidget* parent) { parent_ = parent; }

    void message(const QString& text, const QString& title, Icon icon) override;
    Answer question(const QString& text, const QString& title, bool defaultNo) override;
    QString chooseFile(const FileRequest& request) override;

    // "Name (*.php)|*.php|" as the program gives it, in the form Qt's dialog takes.
    static QString qtFilter(const QString& filter);

  private:
    QPointer<QWidget> parent_;
};

}  // namespace zat::ui
