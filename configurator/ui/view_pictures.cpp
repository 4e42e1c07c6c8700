/*
 * Makes documentation pictures by driving the real window. It writes a sample configuration file
 * and stores four backups under the output directory. It then grabs the comparison view and the
 * backup browser, writes a settings sheet PDF and grabs a page with edits marked. The result is
 * true only when both grabs, the PDF and the last page picture are saved.
 */
#include "view_pictures.h"

#include <QCoreApplication>
#include <QDir>
#include <QPixmap>
#include <QTabWidget>

#include "backup_browser.h"
#include "backup_store.h"
#include "compare_dialog.h"
#include "configurator_app.h"
#include "form.h"
#include "gprs_file.h"
#include "image_encoder.h"
#include "image_text.h"
#include "main_window.h"
#include "settings_sheet.h"
#include "view_actions.h"

namespace zat::ui {
namespace {

// A customer's configuration: two owners, named inputs, the data call allowed.
void sample(model::Form& f, bool later) {
    f.phone[1].setText(QStringLiteral("+380501112233"));
    f.phone[2].setText(QStringLiteral("+380671234567"));
    f.Text_short1.setText(QStringLiteral("Dver"));
    f.Text_short2.setText(QStringLiteral("Okno kuxni"));
    f.Text_z[0].setText(QStringLiteral("Dver"));
    // The earlier variant stops here, so the later one differs from it in Text_f_3, a check box, a
    // list choice and one grid mark.
    if (!later) return;
    f.Text_f_3.setText(QStringLiteral("50"));
    f.Check_csd_in.setValue(1);
    f.Combo_mic.setListIndex(0);
    f.MSFlexGrid_z_o.click(2, 1);
}

// The window against the file it has just opened, three settings of one page edited: the page
// with its changes marked.
bool saveMarkedPage(MainWindow& window, const QString& path) {
    model::Form& f = window.views().app().form();
    f.Text_topic.setText(QStringLiteral("Sklad 3"));
    f.Text_balance.setText(QStringLiteral("20"));
    // The check box is flipped rather than set, so it changes whatever value the file gave it.
    f.Check_tone_on.setValue(f.Check_tone_on.value() == 1 ? 0 : 1);
    QWidget* field = window.widget(f.Text_topic.fullName());
    QTabWidget* tabs = window.tabs();
    // The tab that contains the Text_topic widget is made current so that the grab shows the
    // edited page; without that widget no tab changes.
    for (int i = 0; field && i < tabs->count(); ++i)
        if (tabs->widget(i)->isAncestorOf(field)) tabs->setCurrentIndex(i);
    // Pending events run once so that the tab switch and the marks are painted before the grab.
    QCoreApplication::processEvents();
    return window.grab().save(path);
}

}  // namespace

bool saveViewPictures(MainWindow& window, const QString& dir) {
    app::ConfiguratorApp& app = window.views().app();
    const QDir out(dir);
    out.mkpath(QStringLiteral("."));
    // Backups go into a folder inside the output directory, so the browser below lists the ones
    // stored here.
    app.safeWrites().setBackupFolder(out.filePath(QStringLiteral("backups")));

    auto site = sheet::windowForm();
    sample(*site, true);
    image::fill_send_eeprom(*site);
    const QString file = out.filePath(QStringLiteral("sklad.php"));
    const QDateTime when(QDate(2026, 12, 13), QTime(11, 30, 12));
    files::writeGprsFile(*site, file, when);

    auto earlier = sheet::windowForm();
    sample(*earlier, false);
    // The first image comes from the earlier sample and the second from the later sample's
    // SEND_EEPROM text, so the backups hold two different configurations.
    const QByteArray first = image::encodeImage(*earlier);
    const QByteArray second = image::imageFromCompactText(site->SEND_EEPROM);
    const files::BackupOrigin usb{QStringLiteral("ttyUSB0"), QStringLiteral("A10K3X")};
    const files::BackupOrigin acm{QStringLiteral("ttyACM1"), QString()};
    const QString version = QStringLiteral("2i0.7");
    const QString folder = app.safeWrites().backupFolder();
    using files::BackupReason;
    // The backups are dated two days, ten minutes, one minute and forty seconds before the file,
    // from two origins and three reasons.
    files::storeBackup(first, version, BackupReason::Read, when.addDays(-2), folder,
                       files::kBackupsKept, acm);
    files::storeBackup(first, version, BackupReason::Read, when.addSecs(-600), folder,
                       files::kBackupsKept, usb);
    files::storeBackup(first, version, BackupReason::BeforeWrite, when.addSecs(-60), folder,
                       files::kBackupsKept, usb);
    files::storeBackup(second, version, BackupReason::ReadBack, when.addSecs(-40), folder,
                       files::kBackupsKept, usb);

    ViewActions& views = window.views();
    views.compareWindowWithFile(file, QStringLiteral("Файл"));
    CompareDialog* compare = views.compareDialog();
    if (!compare) return false;
    compare->resize(780, 460);
    bool ok = compare->grab().save(out.filePath(QStringLiteral("compare.png")));
    compare->close();

    views.showBackups();
    BackupBrowser* backups = views.backupBrowser();
    if (!backups) return false;
    backups->resize(760, 360);
    ok = ok && backups->grab().save(out.filePath(QStringLiteral("backups.png")));
    backups->close();

    // The file is opened into the window first, so the sheet and the marked page start from its
    // settings.
    views.openIntoWindow(file);
    const sheet::SettingsSheet sheet(
        app.form(), {when, version, QStringLiteral("файл ") + file,
                     QStringLiteral("Склад, ул. Садовая 5. Установщик: И. Петренко")});
    return ok && sheet.writePdf(out.filePath(QStringLiteral("sheet.pdf"))) &&
           saveMarkedPage(window, out.filePath(QStringLiteral("marked.png")));
}

}  // namespace zat::ui
