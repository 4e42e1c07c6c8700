#pragma once

#include <QPointer>
#include <QWidget>

#include "dialogs.h"

namespace zat::loader {

// Message, question and file dialogs of the loader's window on Qt Widgets.
class QtLoaderDialogs : public Dialogs {
  public:
    void setParent(QWidget* parent) { parent_ = parent; }

    void message(const QString& text, const QString& title, Icon icon) override;
    Answer question(const QString& text, const QString& title, bool defaultNo) override;
    QString chooseFile(const FileRequest& request) override;

    // "Name (*.x)|*.x|" pairs of the programs as a Qt name filter list.
    static QString qtFilter(const QString& filter);

  private:
    QPointer<QWidget> parent_;
};

}  // namespace zat::loader
