#pragma once

#include <QDialog>

#include "settings_sheet.h"

class QPlainTextEdit;

namespace zat::app {
class ConfiguratorApp;
}

namespace zat::ui {

// "Печать / PDF": the handover sheet of the window's configuration with the installer's
// note, previewed and printed, or saved as a PDF file.
class SheetDialog : public QDialog {
    Q_OBJECT
  public:
    SheetDialog(app::ConfiguratorApp& app, QWidget* parent);

    // The sheet's header as the window stands now.
    sheet::SheetHeader header() const;
    QPlainTextEdit* note() const { return note_; }

    void preview();
    // Asks for a file name and writes the PDF; true when it was written.
    bool savePdf();

  private:
    app::ConfiguratorApp& app_;
    QPlainTextEdit* note_ = nullptr;
};

}  // namespace zat::ui
