#pragma once

#include <QDateTime>
#include <QImage>
#include <QString>
#include <memory>

class QPagedPaintDevice;
class QTextDocument;

namespace zat::model {
class Form;
}

// The handover sheet: the whole configuration on A4 for the customer, page by page as the
// window shows it, with the owners', inputs' and outputs' tables and the wiring diagram as
// drawn. Built from a form with QtGui alone, so the window prints it and zatcfg writes it
// without widgets (a QGuiApplication must exist: the text needs fonts).

namespace zat::sheet {

struct SheetHeader {
    QDateTime when;   // the sheet's date
    QString version;  // firmware version ("" when unknown)
    QString source;   // "файл /path/x.php", "устройство (порт COM1:)"
    QString note;     // the installer's free text
};

// A form as the window shows it after its start-up: lists filled, grids shaped with their
// captions, the factory configuration. A file read into it then reads as in the window.
std::unique_ptr<model::Form> windowForm();

class SettingsSheet {
  public:
    SettingsSheet(model::Form& form, SheetHeader header);

    // The sheet as HTML. With embedImages the wiring diagram is inside the text as a data
    // address (a file that stands alone); otherwise it names the document's resource.
    QString html(bool embedImages) const;
    // The sheet laid out for A4 pages.
    std::unique_ptr<QTextDocument> document() const;
    // Prints the sheet on a printer or PDF writer set up by the caller.
    void print(QPagedPaintDevice& device) const;
    // Writes the sheet as an A4 PDF file; false with the reason in error on failure.
    bool writePdf(const QString& path, QString* error = nullptr) const;
    // The wiring diagram as the page "БЛОК-СХЕМА" draws it.
    QImage wiringDiagram() const;

  private:
    model::Form& form_;
    SheetHeader header_;
};

}  // namespace zat::sheet
