#include "firmware_transfer.h"

#include <algorithm>

#include "zat_error.h"

namespace zat::loader {
namespace {

const QString kFileFilter = QStringLiteral(" Input Files (*.u)|*.u|");

// Keeps `flag` set for the lifetime of the guard, even when an exception leaves.
struct RunningGuard {
    explicit RunningGuard(bool& flag) : flag_(flag) { flag_ = true; }
    ~RunningGuard() { flag_ = false; }
    bool& flag_;
};

}  // namespace

FirmwareTransfer::FirmwareTransfer(LinkPrimitives& link, ReceiveText& rx, LoaderForm& form,
                                   const LoaderTexts& texts, Dialogs& dialogs)
    : link_(link), rx_(rx), form_(form), texts_(texts), dialogs_(dialogs) {}

int FirmwareTransfer::unitCount(unsigned char byte0, unsigned char byte2) {
    return (byte0 + ((byte2 + 7) % 256)) % 256;
}

QString FirmwareTransfer::progressText(const QString& prefix, int unitsSent, int unitCount) {
    QString digits;
    if (unitCount > 0) {
        const qint64 percent = (200LL * unitsSent + unitCount) / (2LL * unitCount);
        if (percent != 0) digits = QString::number(percent);
    }
    return prefix + digits + QStringLiteral(" %");
}

int FirmwareTransfer::unitsToSend(int announcedUnits, Variant variant) {
    return variant == Variant::UN ? announcedUnits - kUnitsReservedUN : announcedUnits;
}

FirmwareTransfer::FileCheck FirmwareTransfer::checkFile(const FirmwareFile::Layout& layout,
                                                        Variant variant) {
    FileCheck c;
    if (layout.size == 0) {
        c.fault = FileFault::Empty;
        return c;
    }
    if (layout.size < FirmwareFile::kHeaderBytes) {
        c.fault = FileFault::NoHeader;
        return c;
    }
    // A "UN" device keeps 8 units and takes 8 fewer, so a header above the "UH" limit is
    // above the "UN" limit too: known before the device has said which it is.
    if (layout.announcedUnits > kUnitLimitUH) {
        c.fault = FileFault::TooManyUnits;
        return c;
    }
    // Until the device has announced itself, the smaller need of a "UN" device.
    c.unitsNeeded = std::max(
        0, unitsToSend(layout.announcedUnits, variant == Variant::UH ? Variant::UH : Variant::UN));
    c.blocksNeeded = (c.unitsNeeded + kUnitsPerBlock - 1) / kUnitsPerBlock;
    const bool nothingForAny = layout.announcedUnits == 0;
    if (variant == Variant::Unknown ? nothingForAny : c.unitsNeeded == 0)
        c.fault = FileFault::NothingToLoad;
    else if (layout.wholeBlocks < c.blocksNeeded)
        c.fault = FileFault::TooFewBlocks;
    return c;
}

QString FirmwareTransfer::fileFaultText(const FileCheck& check, const FirmwareFile::Layout& layout,
                                        Variant variant) {
    switch (check.fault) {
        case FileFault::None:
            break;
        case FileFault::Empty:
            return QStringLiteral("Файл прошивки пуст. Ничего не отправлено");
        case FileFault::NoHeader:
            return QStringLiteral(
                       "Файл прошивки короче своего заголовка (%1 байт). Ничего не "
                       "отправлено")
                .arg(layout.size);
        case FileFault::TooManyUnits:
            return QStringLiteral(
                       "В заголовке файла прошивки %1 единиц, а устройство принимает не больше "
                       "%2: файл не для этого устройства. Ничего не отправлено")
                .arg(layout.announcedUnits)
                .arg(kUnitLimitUH);
        case FileFault::NothingToLoad:
            return QStringLiteral(
                       "В заголовке файла прошивки %1 единиц: устройству %2нечего загружать. "
                       "Ничего не отправлено")
                .arg(layout.announcedUnits)
                .arg(variant == Variant::UN ? QStringLiteral("UN, которое оставляет 8 себе, ")
                                            : QString());
        case FileFault::TooFewBlocks: {
            QString text =
                QStringLiteral(
                    "Файл прошивки неполный: в заголовке %1 единиц, для них нужно "
                    "%2%3 блоков, а в файле %4")
                    .arg(layout.announcedUnits)
                    .arg(variant == Variant::Unknown ? QStringLiteral("не меньше ") : QString())
                    .arg(check.blocksNeeded)
                    .arg(layout.wholeBlocks);
            if (layout.trailingBytes > 0)
                text += QStringLiteral(" и ещё %1 байт").arg(layout.trailingBytes);
            return text + QStringLiteral(". Ничего не отправлено");
        }
    }
    return QString();
}

void FirmwareTransfer::refuseIncompleteFile(const QString& path, Variant variant) {
    const FirmwareFile::Layout layout = FirmwareFile::inspect(path);
    const FileCheck check = checkFile(layout, variant);
    if (check.fault != FileFault::None)
        throw ZatError(kIncompleteFile, fileFaultText(check, layout, variant));
}

void FirmwareTransfer::requireAllUnitsSent() {
    // Whole only when every unit the header announces has gone out.
    if (report_.unitsSent < report_.unitCount)
        throw ZatError(kIncompleteFile,
                       QStringLiteral("Файл прошивки закончился раньше, чем объявлено в "
                                      "заголовке: отправлено %1 из %2 единиц. Прошивка не "
                                      "загружена")
                           .arg(report_.unitsSent)
                           .arg(report_.unitCount));
}

void FirmwareTransfer::clickOpenFile() {
    Dialogs::FileRequest request;
    request.filter = kFileFilter;
    request.mustExist = true;
    const QString path = dialogs_.chooseFile(request);
    if (path.isEmpty()) return;
    run(path);
}

FirmwareTransfer::Report FirmwareTransfer::run(const QString& path) {
    Steps<Report> steps = runSteps(path);
    steps.start();
    return steps.result();
}

Steps<FirmwareTransfer::Report> FirmwareTransfer::runSteps(QString path) {
    report_ = Report{};
    cancelled_ = false;
    fileWasOpen_ = false;
    {
        RunningGuard guard(running_);
        try {
            co_await transfer(path);
        } catch (const Cancelled&) {
            report_.end = End::Cancelled;
        } catch (const ZatError& e) {
            file_.close();
            report_.end = End::Failed;
            report_.error = e.description();
            report_.errorNumber = e.number();
            if (e.number() == errnum::kLineLost) {
                // As the box of a line lost while idle, with what to do about the transfer.
                dialogs_.message(
                    e.description() + QStringLiteral(".\nПрошивка не загружена. Проверьте кабель, "
                                                     "снова откройте порт и отправьте файл ещё "
                                                     "раз."),
                    QStringLiteral("Error#%1").arg(errnum::kLineLost), Dialogs::Icon::Critical);
            } else {
                dialogs_.message(e.description(), QString(), Dialogs::Icon::None);
            }
        } catch (...) {
            // The program is ending (or worse): nothing more is shown.
            file_.close();
            throw;
        }
    }
    file_.close();
    form_.Command_open_file_.setCaption(texts_.openFile[0]);
    // After a lost line the port has to be opened again first.
    form_.Command_open_file_.setEnabled(!link_.port().lineLost());
    if (report_.end == End::Done)
        dialogs_.message(QStringLiteral("Прошивка загружена: устройство приняло %1 из %2 единиц "
                                        "(блоков записано: %3, ошибок записи: %4, ошибок "
                                        "связи: %5)")
                             .arg(report_.unitsSent)
                             .arg(report_.unitCount)
                             .arg(report_.blocksWritten)
                             .arg(report_.flashErrors)
                             .arg(report_.linkErrors),
                         QString(), Dialogs::Icon::Information);
    link_.pumpEvents();
    co_return report_;
}

void FirmwareTransfer::hangUp() {
    if (!running_) return;
    cancelled_ = true;
    fileWasOpen_ = file_.isOpen();
    file_.close();
}

void FirmwareTransfer::checkCancelled() {
    if (!cancelled_) return;
    // With the file open the transfer was under way: tell the installer it broke off.
    if (fileWasOpen_)
        throw ZatError(FirmwareFile::kFileClosed,
                       QStringLiteral("Передача прервана: файл прошивки закрыт (отбой)"));
    throw Cancelled{};
}

void FirmwareTransfer::pump() {
    link_.pumpEvents();
    checkCancelled();
}

int FirmwareTransfer::waitLimitMs() const {
    if (options_.deadlineMs < 0) return options_.answerTimeoutMs;
    const int left = int(std::max<qint64>(0, options_.deadlineMs - link_.pump().nowMs()));
    return options_.answerTimeoutMs < 0 ? left : std::min(left, options_.answerTimeoutMs);
}

void FirmwareTransfer::checkDeadline() {
    if (options_.deadlineMs >= 0 && link_.pump().nowMs() >= options_.deadlineMs)
        throw ZatError(kTimeUp, QStringLiteral("Время на загрузку истекло"));
}

Steps<Nothing> FirmwareTransfer::waitForDevice(std::function<bool()> pred) {
    checkDeadline();
    const bool ok =
        co_await link_.waitForAnswer([this, pred] { return cancelled_ || pred(); }, waitLimitMs());
    checkCancelled();
    if (!ok) {
        checkDeadline();
        throw ZatError(kNoAnswer, QStringLiteral("Устройство не отвечает"));
    }
    co_return Nothing{};
}

Steps<Nothing> FirmwareTransfer::transfer(QString path) {
    model::Button& button = form_.Command_open_file_;
    button.setEnabled(false);
    pump();
    button.setCaption(texts_.openFile[1]);
    rx_.clear();
    pump();
    // Nothing is sent for a file that cannot go whole: checked for what any device could
    // take first, then, before the device is answered, for the one that has announced
    // itself.
    refuseIncompleteFile(path, Variant::Unknown);
    co_await waitForAnnouncement();
    refuseIncompleteFile(path, report_.variantUN ? Variant::UN : Variant::UH);
    co_await answerAnnouncement();
    file_.open(path);
    co_await sendHeader();
    co_await sendBlocks();
    requireAllUnitsSent();
    co_return Nothing{};
}

Steps<Nothing> FirmwareTransfer::waitForAnnouncement() {
    co_await waitForDevice([this] { return rx_.contains("UN") || rx_.contains("UH"); });
    report_.variantUN = rx_.contains("UN");
    co_return Nothing{};
}

Steps<Nothing> FirmwareTransfer::answerAnnouncement() {
    rx_.clear();
    pump();
    link_.pacedSend("u");
    co_await waitForDevice([this] { return rx_.contains("Ok"); });
    rx_.clear();
    pump();
    co_return Nothing{};
}

// Sends the next two bytes of the file as they stand and waits for exactly "Ok".
Steps<QByteArray> FirmwareTransfer::sendPair() {
    QByteArray pair;
    pair += char(file_.readByte());
    pair += char(file_.readByte());
    link_.pacedSend(pair);
    co_await waitForDevice([this] { return rx_.equals("Ok"); });
    rx_.clear();
    pump();
    co_return pair;
}

Steps<Nothing> FirmwareTransfer::sendHeader() {
    unsigned char byte0 = 0;
    if (file_.remaining() >= 2) {
        byte0 = static_cast<unsigned char>((co_await sendPair()).at(0));
        form_.Command_open_file_.setCaption(texts_.openFile[2]);
        pump();
    }
    if (file_.remaining() >= 2) {
        const auto byte2 = static_cast<unsigned char>((co_await sendPair()).at(0));
        report_.unitCount = unitCount(byte0, byte2);
        if (report_.variantUN) report_.unitCount -= kUnitsReservedUN;
        // Checked before anything was sent; a file changed since then could announce
        // nothing to load, which no number of blocks would ever meet.
        if (report_.unitCount <= 0)
            throw ZatError(kBadHeader,
                           QStringLiteral("Файл прошивки изменился во время отправки: в его "
                                          "заголовке нечего загружать"));
    }
    co_return Nothing{};
}

Steps<Nothing> FirmwareTransfer::sendBlocks() {
    QByteArray block;
    block.reserve(kBlockBytes);
    bool done = false;
    while (!done && file_.remaining() > 0) {
        const char first = char(file_.readByte());
        // A last odd byte is read and dropped.
        if (file_.remaining() > 0) {
            block += first;
            block += char(file_.readByte());
        }
        if (block.size() == kBlockBytes) {
            report_.unitsSent += kUnitsPerBlock;
            done = co_await sendBlock(block);
            block.clear();
        }
        // The blocks the units need have gone: what the file holds beyond them stays.
        if (report_.unitsSent >= report_.unitCount) done = true;
    }
    co_return Nothing{};
}

Steps<bool> FirmwareTransfer::sendBlock(QByteArray block) {
    const int limit = report_.variantUN ? kUnitLimitUN : kUnitLimitUH;
    for (;;) {  // one pass per write of the block
        checkDeadline();
        rx_.clear();
        showProgress();
        pump();
        // The whole block in one write once the output queue has run empty.
        SerialPort& port = link_.port();
        if (!co_await link_.waitForAnswer([&port] { return port.outputCount() == 0; },
                                          waitLimitMs())) {
            checkCancelled();
            checkDeadline();
            throw ZatError(kNoAnswer, QStringLiteral("Порт не передает данные"));
        }
        port.write(block);
        checkCancelled();
        ++report_.blocksWritten;
        for (;;) {
            pump();
            // Answers that arrive together in one read are taken one at a time, so
            // "FA" followed at once by "Ok" counts the failure and accepts the block.
            while (rx_.bytes().startsWith("FA")) {
                rx_.dropFront(2);
                ++report_.flashErrors;
                showProgress();
                pump();
            }
            if (rx_.equals("Ok")) {
                rx_.clear();
                co_return false;
            }
            if (rx_.equals("RE")) {
                rx_.clear();
                ++report_.linkErrors;
                break;
            }
            // At the unit limit the device is not waited for any further.
            if (report_.unitsSent >= limit) co_return true;
            co_await waitForDevice([this] {
                return rx_.equals("Ok") || rx_.equals("RE") || rx_.bytes().startsWith("FA");
            });
        }
    }
}

void FirmwareTransfer::showProgress() {
    form_.Command_open_file_.setCaption(
        progressText(texts_.openFile[3], report_.unitsSent, report_.unitCount));
    form_.Label5.setVisible(true);
    form_.Label6.setVisible(true);
    form_.Label_flash_error.setCaption(QString::number(report_.flashErrors));
    form_.Label_data_cable_error.setCaption(QString::number(report_.linkErrors));
}

}  // namespace zat::loader
