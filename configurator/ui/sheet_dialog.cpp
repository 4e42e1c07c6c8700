/*
 * Builds the settings-sheet dialog: an installer's note editor and three buttons. Preview and PDF
 * saving each build a SettingsSheet from the application's form and a header computed at that
 * moment. The header names where the window's settings came from by asking the safe-writes state
 * about the device first, then the file. Previewing prints to an A4 printer through Qt's preview
 * dialog. Saving asks the application's dialogs for a path and reports a failed write as a
 * critical message.
 */
#include "sheet_dialog.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

#include "configurator_app.h"
#include "dialogs.h"
#include "event_pump.h"

namespace zat::ui {

SheetDialog::SheetDialog(app::ConfiguratorApp& app, QWidget* parent) : QDialog(parent), app_(app) {
    setWindowTitle(QStringLiteral("Печать / PDF: лист настроек"));
    auto* v = new QVBoxLayout(this);
    v->addWidget(new QLabel(
        QStringLiteral("Лист настроек для заказчика: дата, версия ПО, откуда настройки, все "
                       "страницы с подписями окна, таблицы Хозяев, входов и выходов и схема "
                       "подключения."),
        this));
    auto* noteLabel = new QLabel(QStringLiteral("&Примечание установщика:"), this);
    note_ = new QPlainTextEdit(this);
    note_->setAccessibleName(QStringLiteral("Примечание установщика"));
    note_->setTabChangesFocus(true);
    note_->setPlaceholderText(QStringLiteral("объект, адрес, заказчик, установщик…"));
    noteLabel->setBuddy(note_);
    v->addWidget(noteLabel);
    v->addWidget(note_, 1);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* preview =
        buttons->addButton(QStringLiteral("Просмотр и &печать…"), QDialogButtonBox::ActionRole);
    QPushButton* pdf =
        buttons->addButton(QStringLiteral("Сохранить P&DF…"), QDialogButtonBox::ActionRole);
    QPushButton* close =
        buttons->addButton(QStringLiteral("Закрыть"), QDialogButtonBox::RejectRole);
    // Auto-default is off on every button so that pressing Enter in the dialog never sets off
    // preview, PDF saving or closing as the default button.
    for (QPushButton* b : {preview, pdf, close}) b->setAutoDefault(false);
    connect(preview, &QPushButton::clicked, this, [this] { this->preview(); });
    connect(pdf, &QPushButton::clicked, this, [this] { savePdf(); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    v->addWidget(buttons);
    resize(520, 280);
}

sheet::SheetHeader SheetDialog::header() const {
    const model::Form& f = app_.form();
    app::SafeWrites& writes = app_.safeWrites();
    QString source;
    // The device is checked first, so a window matching both the device and the file is described
    // by the device and its port.
    if (writes.matchDevice() == app::SafeWrites::Match::Same)
        source = QStringLiteral("устройство (порт %1)").arg(f.cmbPort.text());
    else if (writes.matchFile() == app::SafeWrites::Match::Same)
        source = QStringLiteral("файл %1").arg(writes.filePath());
    else
        source = QStringLiteral("окно конфигуратора (не записано в устройство и не сохранено)");
    // The header is built from the pump's local clock, the version label's caption, the source
    // chosen above and the note's plain text.
    return {app_.pump().localNow(), f.Label_version.caption(), source, note_->toPlainText()};
}

void SheetDialog::preview() {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    QPrintPreviewDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("Лист настроек: просмотр"));
    // The header is computed once, before the preview opens, and captured by value, so every
    // repaint of the preview shows the same time and note.
    const sheet::SheetHeader h = header();
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this,
            [this, h](QPrinter* p) { sheet::SettingsSheet(app_.form(), h).print(*p); });
    dialog.exec();
}

bool SheetDialog::savePdf() {
    Dialogs::FileRequest request;
    request.title = QStringLiteral("Сохранить лист настроек (PDF)");
    request.filter = QStringLiteral("PDF (*.pdf)|*.pdf|");
    // The proposed name ends in the current local time, with day, month and year, an underscore,
    // then hours, minutes and seconds.
    request.proposedName = QStringLiteral("лист_настроек_") +
                           app_.pump().localNow().toString(QStringLiteral("ddMMyyyy_HHmmss"));
    request.save = true;
    QString path = app_.dialogs().chooseFile(request);
    if (path.isEmpty()) return false;
    // A name typed without any extension gets ".pdf"; a name with another suffix keeps it.
    if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".pdf");
    QString error;
    if (sheet::SettingsSheet(app_.form(), header()).writePdf(path, &error)) return true;
    app_.dialogs().message(QStringLiteral("Лист настроек не сохранён в %1: %2").arg(path, error),
                           QStringLiteral("Печать / PDF"), Dialogs::Icon::Critical);
    return false;
}

}  // namespace zat::ui
