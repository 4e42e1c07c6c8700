#pragma once

#include <QByteArray>
#include <QString>

#include "dialogs.h"
#include "firmware_file.h"
#include "link_primitives.h"
#include "loader_form.h"
#include "loader_texts.h"
#include "receive_text.h"
#include "steps.h"

namespace zat::loader {

// Sends a firmware file into a device in its loading mode: the device announces itself
// with "UH" or "UN", the loader answers "u" and waits for "Ok", sends the two header
// pairs (each answered "Ok") and then blocks of 1040 bytes, each answered "Ok" (written),
// "RE" (damaged on the link: sent again) or "FA" (the device failed to write its memory).
class FirmwareTransfer {
  public:
    static constexpr int kBlockBytes = 1040;
    static constexpr int kUnitsPerBlock = 8;
    static constexpr int kUnitLimitUH = 248;
    static constexpr int kUnitLimitUN = 240;
    static constexpr int kUnitsReservedUN = 8;
    // Error number of a transfer that waited longer than its time limit.
    static constexpr int kNoAnswer = 8030;
    // Error number of a transfer whose whole time (Options::deadlineMs) ran out.
    static constexpr int kTimeUp = 8033;
    // Error number of a header that leaves nothing to load.
    static constexpr int kBadHeader = 8031;
    // Error number of a file that cannot be sent whole (refused before anything of it goes
    // out), or of a transfer that ended short of the units its header announces.
    static constexpr int kIncompleteFile = 8032;

    // The device's variant, known once it has announced itself.
    enum class Variant { Unknown, UH, UN };
    // Whether a file can go whole into a device of the given variant: its header announces
    // units the device takes (at least one, at most the device's limit) and the whole
    // blocks after the header hold them all. Data beyond those blocks is not sent. Before
    // the device has announced itself a file is refused only when no variant could take it.
    enum class FileFault { None, Empty, NoHeader, TooManyUnits, NothingToLoad, TooFewBlocks };
    struct FileCheck {
        FileFault fault = FileFault::None;
        int unitsNeeded = 0;      // units the device will take (the smaller need if Unknown)
        qint64 blocksNeeded = 0;  // whole blocks that takes
    };
    static FileCheck checkFile(const FirmwareFile::Layout& layout, Variant variant);
    // The installer's text for a fault (empty for None).
    static QString fileFaultText(const FileCheck& check, const FirmwareFile::Layout& layout,
                                 Variant variant);
    // Units a device of the variant takes of a header's count: 8 fewer for "UN".
    static int unitsToSend(int announcedUnits, Variant variant);

    struct Options {
        // How long each wait for the device may last; -1 waits without limit, as the
        // window does (the installer ends a stuck transfer with "Отбой" or the exit).
        int answerTimeoutMs = -1;
        // When the whole transfer must have ended, on the link's clock (-1: never). Resends
        // and "FA" answers do not move it: a device that answers "RE" to every block ends
        // the transfer here.
        qint64 deadlineMs = -1;
    };

    enum class End { Done, Cancelled, Failed };
    struct Report {
        End end = End::Done;
        QString error;  // description shown on the error path
        int errorNumber = 0;
        bool variantUN = false;
        int unitCount = 0;  // after the reduction for "UN"
        int unitsSent = 0;
        int blocksWritten = 0;  // resends included
        int flashErrors = 0;
        int linkErrors = 0;
    };

    FirmwareTransfer(LinkPrimitives& link, ReceiveText& rx, LoaderForm& form,
                     const LoaderTexts& texts, Dialogs& dialogs);

    void setOptions(const Options& o) { options_ = o; }

    // Click of Command_open_file_: the file-open dialog, then the transfer; cancelling
    // the dialog ends the click without a message.
    void clickOpenFile();
    // The transfer of one file. Errors end it through the error path (a message box with
    // the description); the button always gets its idle text back and is enabled, unless
    // the line was lost. Its waits wait in place (LinkPrimitives::setWaitInPlace, the
    // default).
    Report run(const QString& path);
    // The same transfer as parts that stop at each wait for the device when the link's
    // waits do not wait in place: several transfers then run in one event loop.
    Steps<Report> runSteps(QString path);

    bool running() const { return running_; }
    // The report of the last transfer (or of the one running).
    const Report& report() const { return report_; }
    // "Отбой" during a transfer: the firmware file is closed and the transfer ends at
    // once instead of waiting for a device that can no longer answer.
    void hangUp();

    // Units of 130 bytes the header announces: (byte 0 + ((byte 2 + 7) mod 256)) mod 256.
    static int unitCount(unsigned char byte0, unsigned char byte2);
    // 100 x sent / count rounded half up, no digits for 0, after the prefix, then " %".
    static QString progressText(const QString& prefix, int unitsSent, int unitCount);

  private:
    struct Cancelled {};

    Steps<Nothing> transfer(QString path);
    void refuseIncompleteFile(const QString& path, Variant variant);
    void requireAllUnitsSent();
    Steps<Nothing> waitForAnnouncement();
    Steps<Nothing> answerAnnouncement();
    Steps<Nothing> sendHeader();
    Steps<Nothing> sendBlocks();
    // Sends one block until the device has written it; true when the unit limit ends the
    // transfer.
    Steps<bool> sendBlock(QByteArray block);
    void showProgress();
    Steps<Nothing> waitForDevice(std::function<bool()> pred);
    // How long the next wait may take: its own limit, cut to what the deadline leaves.
    int waitLimitMs() const;
    void checkDeadline();
    void pump();
    void checkCancelled();
    Steps<QByteArray> sendPair();

    LinkPrimitives& link_;
    ReceiveText& rx_;
    LoaderForm& form_;
    const LoaderTexts& texts_;
    Dialogs& dialogs_;
    Options options_;

    FirmwareFile file_;
    Report report_;
    bool running_ = false;
    bool cancelled_ = false;
    bool fileWasOpen_ = false;
};

}  // namespace zat::loader
