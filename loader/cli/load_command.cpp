/*
 * Command line that sends a firmware file into devices waiting in their loading mode, by driving
 * the loader's own controls and clicks without a window. runCommandLine handles --help and
 * --version, parses the options and refuses a file that no device could take whole. It then runs
 * one LoadRun on one port, or runMany for several. A LoadRun fills the loader's controls, opens
 * the port and dials through step, which bounds each click with the pump's limit and turns a box
 * the loader shows into a Failure. The transfer then runs under one deadline, and after a dial the
 * call is hung up whether the transfer succeeded or not. Failures travel as Failure exceptions
 * carrying one ready stderr line and an exit code, caught per port in runMany or finally in
 * runCommandLine.
 */
#include "load_command.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

#include "interrupt_watch.h"
#include "limited_event_pump.h"
#include "loader.h"
#include "port_choice.h"
#include "port_trace.h"
#include "program_start.h"
#include "qt_event_pump.h"
#include "serial_port.h"
#include "standard_output.h"
#include "terminal_progress.h"
#include "terminal_text.h"
#include "zat_error.h"

namespace zat::loader::cli {
namespace {

// A step of the modem (initialisation happens in the window's own way: none) or the
// opening can only take this long when the port takes no bytes at all.
constexpr int kStepLimitMs = 30000;
// Beyond the transfer's own limit for an answer: the limit on hearing nothing at all,
// which ends a send that never leaves the port.
constexpr int kSilenceSlackMs = 5000;
// After the last block nothing more is awaited from the device; its bytes must still
// leave the port before the program ends.
constexpr int kDrainLimitMs = 10000;

// Printed as it stands for --help or -h, which are checked before any other option is parsed.
const char* const kUsage =
    "Usage: zatload --port DEV [OPTIONS] FILE.u\n"
    "Sends a firmware file into a zat-u device that waits in its loading mode, as the\n"
    "loader's window does with \"Открыть и отправить файл\": the device announces itself\n"
    "(UH or UN), takes the header and then the file in blocks of 1040 bytes.\n\n"
    "Options:\n"
    "  --port DEV       COM1..COM16 (the port map: ZAT_COMn, else USB adapters first) or a\n"
    "                   device such as /dev/ttyUSB0; required. Several times (or a comma\n"
    "                   list): the file goes into every port at once, one result line per\n"
    "                   port and a summary\n"
    "  --csd NUMBER     a GSM modem on the port: dial NUMBER first, hang up at the end\n"
    "  --settings S     port settings with --csd (default 9600,n,8,1); on the cable the\n"
    "                   loading mode always talks at 57600,n,8,1\n"
    "  --flow F         None, Xon/Xoff, RTS, RTSXon/Xoff or 0..3; default None on the cable,\n"
    "                   RTS with --csd\n"
    "  --timeout SEC    how long the whole transfer may take, from the device's first\n"
    "                   announcement on, resends included (default 30); the window waits\n"
    "                   without limit\n"
    "  --trace FILE     write every byte on the line, both ways, with its time, to FILE\n\n"
    "Prints the transfer's counters as NAME=VALUE lines: variant (UH or UN), units (of 130\n"
    "bytes the file announces), units_sent, blocks_written (resends included), flash_errors\n"
    "(FA: the device could not write its memory), link_errors (RE: a block damaged on the\n"
    "line, sent again). Progress is shown on standard error when it is a terminal.\n\n"
    "zatload --version prints the version.\n"
    "A modem that answers the dial with BUSY, NO CARRIER, NO ANSWER, NO DIALTONE or ERROR\n"
    "ends the run at once. Ctrl+C or SIGTERM stop the transfer, hang up the call and say\n"
    "what state the device is left in.\n\n"
    "Exit status: 0 the whole file was taken (by every port); 2 failure (one line on\n"
    "stderr, or the ports' lines); 128 + the signal's number when a signal stopped it.\n";

// Carries one finished message out of any depth of a run. runCommandLine turns its newlines into
// "; " and returns exitCode, which throwInterrupted sets to the signal's status instead of the
// failure code.
struct Failure {
    QString message;
    int exitCode = kExitFailure;
};

// A file that cannot be sent whole for a device of the variant, in the shell's words.
void refuseIncompleteFile(const QString& path, FirmwareTransfer::Variant variant) {
    // The layout gives the file's size, announced units, whole blocks and trailing bytes, all read
    // from the path before any port is involved.
    FirmwareFile::Layout layout;
    try {
        layout = FirmwareFile::inspect(path);
    } catch (const ZatError&) {
        // An unreadable file gets the same words parseOptions uses for a missing one; the
        // ZatError's own text is not kept.
        throw Failure{QStringLiteral("cannot read the firmware file %1").arg(path)};
    }
    using Fault = FirmwareTransfer::FileFault;
    using Variant = FirmwareTransfer::Variant;
    // The verdict depends on the variant: with Unknown, before any device has announced itself,
    // blocksNeeded is a lower bound, which the "at least" wording below reflects.
    const FirmwareTransfer::FileCheck check = FirmwareTransfer::checkFile(layout, variant);
    QString why;
    switch (check.fault) {
        // The file suits the variant: the function returns and the caller goes on.
        case Fault::None:
            return;
        case Fault::Empty:
            why = QStringLiteral("the file is empty");
            break;
        case Fault::NoHeader:
            why = QStringLiteral("the file is shorter than its header (%1 bytes)").arg(layout.size);
            break;
        // The limit quoted is the UH one whatever the variant.
        case Fault::TooManyUnits:
            why = QStringLiteral(
                      "its header announces %1 units, more than the %2 a device takes in its "
                      "loading mode (a UN device keeps 8 of them)")
                      .arg(layout.announcedUnits)
                      .arg(FirmwareTransfer::kUnitLimitUH);
            break;
        case Fault::NothingToLoad:
            why = QStringLiteral("its header announces %1 units, which leaves nothing to load%2")
                      .arg(layout.announcedUnits)
                      .arg(variant == Variant::UN
                               ? QStringLiteral(" into a UN device (it keeps 8 of them)")
                               : QString());
            break;
        // Example: 20 announced units that take 3 blocks, in a file of 2 whole blocks and 100
        // bytes, gives "...which take 3 blocks, but it holds 2 and 100 bytes more".
        case Fault::TooFewBlocks:
            why = QStringLiteral(
                      "its header announces %1 units, which take %2%3 blocks, but it "
                      "holds %4")
                      .arg(layout.announcedUnits)
                      .arg(variant == Variant::Unknown ? QStringLiteral("at least ") : QString())
                      .arg(check.blocksNeeded)
                      .arg(layout.wholeBlocks);
            if (variant == Variant::UN) why += QStringLiteral(" (a UN device takes 8 units fewer)");
            if (layout.trailingBytes > 0)
                why += QStringLiteral(" and %1 bytes more").arg(layout.trailingBytes);
            break;
    }
    // Every fault ends here with the path and the reason, so the caller can say that no byte
    // reached a device.
    throw Failure{QStringLiteral("%1 cannot be sent whole: %2; nothing was sent").arg(path, why)};
}

// After parseOptions, port is ports.front(); runMany copies the whole Options for each port and
// puts that port's choice into port.
struct Options {
    com_ports::PortChoice port;
    std::vector<com_ports::PortChoice> ports;  // every --port, the first included
    QString dialNumber;
    // An empty optional leaves what the loader's own controls hold (see setUpControls).
    std::optional<QString> settings;
    std::optional<int> flow;
    // Overwritten by parseOptions with the parsed value.
    int timeoutMs = 30000;
    QString file;
    // Empty means no LineTrace is made.
    QString tracePath;
};

// Standard output goes through writeStandardOutput, so that a failed write there becomes a
// Failure; any other stream is written and flushed at once, so the line shows before the program
// goes on.
void writeText(std::FILE* to, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    if (to == stdout) {
        if (const int e = writeStandardOutput(bytes)) throw Failure{standardOutputFailure(e)};
        return;
    }
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), to);
    std::fflush(to);
}

// takePortOptions takes the options it knows out of args, so what remains must be exactly the
// file.
Options parseOptions(QStringList args) {
    const com_ports::PortOptions given =
        com_ports::takePortOptions(args, QStringLiteral("; see zatload --help"));
    Options o;
    o.dialNumber = given.dialNumber;
    o.settings = given.settings;
    o.flow = given.flow;
    o.timeoutMs = given.timeoutMs;
    o.tracePath = given.tracePath;
    if (args.isEmpty()) throw Failure{QStringLiteral("missing FILE.u; see zatload --help")};
    // Example: "zatload --port COM1 a.u b.u" fails with: unexpected "b.u".
    if (args.size() > 1) throw Failure{QStringLiteral("unexpected \"%1\"").arg(args[1])};
    // Settings are accepted only together with a dial number.
    if (o.settings && o.dialNumber.isEmpty())
        throw Failure{
            QStringLiteral("--settings is for --csd only: on the cable the loading "
                           "mode always talks at 57600,n,8,1")};
    o.file = args[0];
    const QFileInfo info(o.file);
    if (!info.isFile() || !info.isReadable())
        throw Failure{QStringLiteral("cannot read the firmware file %1").arg(o.file)};
    // Refused before the port is opened when no device could take it whole; once the
    // device has announced itself, for what that one takes.
    refuseIncompleteFile(o.file, FirmwareTransfer::Variant::Unknown);
    try {
        // Each --port is mapped to its PortChoice; a ZatError from the mapping becomes a Failure
        // with the same text.
        for (const QString& port : given.ports) o.ports.push_back(com_ports::choosePort(port));
    } catch (const ZatError& e) {
        throw Failure{e.description()};
    }
    // The first port also stands as the only port of a one-port run.
    o.port = o.ports.front();
    return o;
}

// The boxes the loader would show, kept for the one line of a failure.
class RecordingDialogs : public Dialogs {
  public:
    // Boxes are kept in order; step and connect compare the count before and after a click and
    // report the last one.
    void message(const QString& text, const QString&, Icon) override { messages.push_back(text); }
    // Each question gets No, so no prompt of the loader waits for a person.
    Answer question(const QString&, const QString&, bool) override { return Answer::No; }
    // An empty path, as a cancelled file dialog gives; the transfer is handed the file by its path
    // instead.
    QString chooseFile(const FileRequest&) override { return {}; }
    std::vector<QString> messages;
};

// One port's run, used in two ways. run() does everything in one call over the caller's pump.
// connect, startTransfer, transferDone and finishTransfer split the same work so that runMany can
// drive several ports in one loop. The loader is built over pump_, a LimitedEventPump around the
// caller's pump, so its waits can be cut short by a limit or an interrupt.
class LoadRun {
  public:
    // Members are built in declaration order, so pump_ and dialogs_ exist before loader_ takes
    // them. quiet drops the terminal progress, as runMany asks for several ports at once.
    LoadRun(const Options& o, SerialPort& port, EventPump& inner, bool quiet = false)
        : o_(o), port_(port), pump_(inner), loader_(port, pump_, dialogs_, QDir::currentPath()) {
        if (quiet) terminal_.reset();
    }

    int run();
    // A signal: the transfer (or the dial) stops where it stands; the call is still hung up.
    void interrupt(int signal);

    // ---- The same in steps, for several ports in one event loop -------------------------
    // Opens the port and dials; throws Failure.
    void connect();
    // Starts the transfer; it stops at every wait for the device (see LinkPrimitives).
    void startTransfer();
    // The loader's link, through which runMany sees a transfer parked at a wait for its device and
    // resumes it.
    LinkPrimitives& link() { return loader_.link(); }
    // False before startTransfer, since steps_ stays empty until then.
    bool transferDone() const { return steps_ && steps_->done(); }
    // After the transfer: drains the port, hangs up; the counters line, or throws Failure.
    QString finishTransfer();

  private:
    void setUpControls();
    void beginTransfer();
    void endTransfer();
    static QString lostLineAdvice(const FirmwareTransfer::Report& report);
    [[noreturn]] void throwFailure(const FirmwareTransfer::Report& report) const;
    // Does nothing once terminal_ is reset, so a quiet run shows no stages.
    void stage(const QString& text) {
        if (terminal_) terminal_->stage(text);
    }
    void step(const QString& stage, const QString& limitText, const std::function<void()>& click);
    void hangUp();
    void drainOutput();
    void failIfLineLost(const QString& during, const QString& outcome = {}) const;
    void followProgress();
    void printCounters(const FirmwareTransfer::Report& r);
    // After a stopped transfer: the call hung up, then what state the device is left in.
    [[noreturn]] void throwInterrupted(const FirmwareTransfer::Report& report);
    [[noreturn]] void throwModemFailure() const;

    // Held by reference: the Options must outlive the run. In runMany this holds because each Port
    // owns its copy and destroys its LoadRun first.
    const Options& o_;
    SerialPort& port_;
    LimitedEventPump pump_;
    RecordingDialogs dialogs_;
    Loader loader_;
    // Progress for a person at a terminal: the button's caption as the window shows it.
    std::optional<TerminalProgress> terminal_{std::in_place, QStringLiteral("zatload")};
    // Set only by startTransfer; run() leaves it empty.
    std::optional<Steps<FirmwareTransfer::Report>> steps_;
    // Set once a dial was attempted; from then on every way out of the run tries to hang up.
    bool dialled_ = false;
    // True between beginTransfer and endTransfer; followProgress, interrupt and the modem observer
    // act on the transfer only then.
    bool transferring_ = false;
    bool announced_ = false;  // the device has announced its loading mode
    // The first signal received; 0 while there is none.
    int interruptedBy_ = 0;
};

void LoadRun::setUpControls() {
    // The lists as the window fills them at its start; the caption file is the window's
    // business and is neither read nor written here.
    LoaderForm& f = loader_.form();
    // The port list index is number - 1, so COM1 selects item 0.
    f.cmbPort.setItems(com_ports::itemNames());
    f.cmbPort.setListIndex(o_.port.number - 1);
    // These four entries, in this order, are what a --flow index 0..3 selects, as the usage text
    // lists them.
    f.Combo_com.setItems({QStringLiteral("None"), QStringLiteral("Xon/Xoff"), QStringLiteral("RTS"),
                          QStringLiteral("RTSXon/Xoff")});
    // The box is ticked and then clicked, so the loader reacts to the mode as a click in the
    // window would, before the explicit settings and flow below are put over it.
    f.Check_csd_mode.setChecked(!o_.dialNumber.isEmpty());
    loader_.clickCsdMode();
    if (o_.settings) f.txtComSet.setText(*o_.settings);
    if (o_.flow) f.Combo_com.setListIndex(*o_.flow);

    // Progress is refreshed whenever the button's caption or either error counter changes.
    f.Command_open_file_.observers().add([this] { followProgress(); });
    f.Label_flash_error.observers().add([this] { followProgress(); });
    f.Label_data_cable_error.observers().add([this] { followProgress(); });
    // The buffer is searched on each change; once UH or UN has been seen, announced_ stays true.
    // It later decides between the "did not announce" messages and the "stays in its loading mode"
    // ones.
    f.txt_buffer.observers().add([this] {
        if (loader_.buffer().contains("UH") || loader_.buffer().contains("UN")) announced_ = true;
    });
    // The modem refused the dial: no device will announce itself over it.
    f.Label_modem_problem_.observers().add([this] {
        // Ending the transfer here keeps it from waiting out its whole time limit for a device
        // that cannot reach it.
        if (transferring_ && !loader_.portLink().modemFailure().isEmpty())
            loader_.transfer().hangUp();
    });
}

void LoadRun::interrupt(int signal) {
    // Only the first signal counts, so a second Ctrl+C changes neither the reported signal nor the
    // state of the stop.
    if (interruptedBy_ != 0) return;
    interruptedBy_ = signal;
    // The transfer ends at its next wait; a dial or the port's opening ends at once.
    if (transferring_) loader_.transfer().hangUp();
    // The reason given is "interrupted"; in run() and finishTransfer, whatever a stopped step
    // throws is replaced by throwInterrupted's text.
    pump_.interrupt(QStringLiteral("interrupted"));
}

void LoadRun::throwInterrupted(const FirmwareTransfer::Report& report) {
    // Marks the transfer over first, so progress updates stop and the pump's transfer limit is
    // cleared before the hang-up.
    endTransfer();
    QString state;
    // Example: a stop after the device announced itself and 12 of 40 units were sent gives
    // "interrupted (name) after 12 of 40 units: the device stays in its loading mode...".
    if (!announced_)
        state = QStringLiteral("before the device announced its loading mode: nothing was sent");
    else if (report.unitsSent == 0)
        state = QStringLiteral(
            "before any block was sent: the device stays in its loading mode; send the file "
            "again");
    else
        state = QStringLiteral(
                    "after %1 of %2 units: the device stays in its loading mode without a whole "
                    "firmware; send the file again")
                    .arg(report.unitsSent)
                    .arg(report.unitCount);
    QString text = QStringLiteral("interrupted (%1) %2").arg(signalName(interruptedBy_), state);
    // Only after a dial, and while the link says the call may still be up. A failed hang-up is
    // added to the same line rather than replacing it.
    if (dialled_ && loader_.portLink().callMayBeUp()) {
        try {
            hangUp();
            text += QStringLiteral("; the call was hung up");
        } catch (const Failure& f) {
            text += QStringLiteral("; the call could not be hung up: ") + f.message;
        }
    }
    // Exits with the signal's status, 128 plus its number by the usage text, instead of 2.
    throw Failure{text, exitStatusForSignal(interruptedBy_)};
}

// The port's name, then the modem's refusal in shell words. Callers check for this before the
// transfer's own error.
void LoadRun::throwModemFailure() const {
    throw Failure{QStringLiteral("%1: %2").arg(
        o_.port.name, modemFailureShellText(loader_.portLink().modemFailure(), true))};
}

void LoadRun::followProgress() {
    if (!transferring_) return;
    const LoaderForm& f = loader_.form();
    // The loader's button caption is the progress text.
    QString text = f.Command_open_file_.caption();
    // The idle caption comes back when the transfer ends: nothing to show then.
    if (text == loader_.texts().openFile[0]) return;
    // The counters are added only while Label5 is visible and the link-error label has text;
    // before that the line is the caption alone.
    if (f.Label5.visible() && !f.Label_data_cable_error.caption().isEmpty())
        text += QStringLiteral("  (flash errors %1, link errors %2)")
                    .arg(f.Label_flash_error.caption(), f.Label_data_cable_error.caption());
    if (terminal_) terminal_->update(text);
}

void LoadRun::step(const QString& stage, const QString& limitText,
                   const std::function<void()>& click) {
    this->stage(stage);
    // Counting boxes before the click means only a box from this step can fail it.
    const std::size_t before = dialogs_.messages.size();
    // If the click's waits run past 30 s, limitText is the reason given.
    pump_.setLimit(kStepLimitMs, limitText);
    click();
    // Cleared before the checks, so neither the checks nor later waits run under this step's
    // limit.
    pump_.clearLimit();
    // A lost line is reported in preference to any box the click produced.
    failIfLineLost(stage);
    // The window's own (Russian) text follows the English stage it stopped.
    if (dialogs_.messages.size() > before)
        throw Failure{stage + QStringLiteral(": ") + dialogs_.messages.back()};
}

void LoadRun::failIfLineLost(const QString& during, const QString& outcome) const {
    if (!port_.lineLost()) return;
    QString text = QStringLiteral(
                       "lost the line on %1 while %2 (the port closed under us: "
                       "device, adapter or cable gone)")
                       .arg(o_.port.name, during);
    // Example: on COM3, with during "opening COM3", the text reads "lost the line on COM3 while
    // opening COM3 (the port closed under us: ...)".
    if (!outcome.isEmpty()) text += QStringLiteral("; ") + outcome;
    throw Failure{text};
}

void LoadRun::hangUp() {
    // The modem refused the dial: there is no call to end.
    if (!loader_.portLink().callMayBeUp()) return;
    // Hanging up is a step like the others: 30 s at most, and a box or a lost line makes it throw.
    // Callers that already hold a failure catch this and keep their own.
    step(QStringLiteral("hanging up"),
         QStringLiteral("the modem on %1 did not take the hang-up commands within %2 s")
             .arg(o_.port.name)
             .arg(kStepLimitMs / 1000),
         [this] { loader_.clickHangUp(); });
}

void LoadRun::drainOutput() {
    // Waits up to 10 s for the port's output to be sent; no reply is awaited.
    if (!waitForOutputSent(pump_, port_, kDrainLimitMs))
        throw Failure{QStringLiteral("the last bytes did not leave %1 within %2 s")
                          .arg(o_.port.name)
                          .arg(kDrainLimitMs / 1000)};
}

void LoadRun::printCounters(const FirmwareTransfer::Report& r) {
    // Six NAME=VALUE lines for scripts; the variant is UN when the report says so, and UH in every
    // other case.
    writeText(stdout, QStringLiteral("variant=%1\nunits=%2\nunits_sent=%3\nblocks_written=%4\n"
                                     "flash_errors=%5\nlink_errors=%6\n")
                          .arg(r.variantUN ? QStringLiteral("UN") : QStringLiteral("UH"))
                          .arg(r.unitCount)
                          .arg(r.unitsSent)
                          .arg(r.blocksWritten)
                          .arg(r.flashErrors)
                          .arg(r.linkErrors));
}

void LoadRun::connect() {
    // The controls are filled first, so the open click finds the chosen port and settings.
    setUpControls();
    const std::size_t before = dialogs_.messages.size();
    try {
        step(QStringLiteral("opening %1").arg(o_.port.name),
             QStringLiteral("%1 could not be opened within %2 s")
                 .arg(o_.port.name)
                 .arg(kStepLimitMs / 1000),
             [this] { loader_.clickCmd(0); });
    } catch (const Failure& f) {
        // A box shown while opening is the loader's own reason and is preferred; otherwise the
        // step's message, such as its time limit, is used.
        const bool boxed = dialogs_.messages.size() > before;
        throw Failure{QStringLiteral("cannot open %1: %2")
                          .arg(o_.port.name, boxed ? dialogs_.messages.back() : f.message)};
    }
    // A click can end with no box and still leave the port closed; that is a failure too.
    if (!port_.isOpen()) throw Failure{QStringLiteral("cannot open %1").arg(o_.port.name)};
    if (!o_.dialNumber.isEmpty()) {
        // Set before dialling, so a dial that fails part-way is still followed by a hang-up.
        dialled_ = true;
        try {
            // The number is put in the loader's phone field before the dial click.
            loader_.form().Text_zat_phone.setText(o_.dialNumber);
            step(QStringLiteral("dialling %1").arg(o_.dialNumber),
                 QStringLiteral("the modem on %1 did not take the dial command within %2 s")
                     .arg(o_.port.name)
                     .arg(kStepLimitMs / 1000),
                 [this] { loader_.clickDial(); });
        } catch (const Failure&) {
            // The hang-up's own failure is dropped, and the dial's failure is rethrown.
            try {
                hangUp();
            } catch (const Failure&) {
                // The failure that stopped the transfer is the one to report.
            }
            throw;
        }
    }
}

void LoadRun::beginTransfer() {
    stage(QStringLiteral("waiting for the device in its loading mode"));
    // One limit for the whole transfer: resends and answers do not move it.
    FirmwareTransfer::Options options;
    // Both limits come from --timeout. The deadline counts from now: 30 s set at a pump time of
    // 5000 ms means the transfer must end by 35000 ms.
    options.answerTimeoutMs = o_.timeoutMs;
    options.deadlineMs = pump_.nowMs() + o_.timeoutMs;
    loader_.transfer().setOptions(options);
    // From here, interrupt() and the modem observer act on the transfer. The outer pump limit set
    // next is 30 + 5 = 35 s with the default timeout, and its message reads "for 35 s".
    transferring_ = true;
    // Beyond that, a wait the transfer does not bound itself (a port that takes no bytes).
    pump_.setLimit(o_.timeoutMs + kSilenceSlackMs,
                   QStringLiteral("nothing went through %1 for %2 s (is the port sending? check "
                                  "the cable and --flow)")
                       .arg(o_.port.name)
                       .arg((o_.timeoutMs + kSilenceSlackMs) / 1000.0));
}

void LoadRun::endTransfer() {
    // Also called from throwInterrupted and from run()'s catch, so a transfer can be ended more
    // than once.
    transferring_ = false;
    pump_.clearLimit();
}

QString LoadRun::lostLineAdvice(const FirmwareTransfer::Report& report) {
    // Shared by run() and finishTransfer when the line is lost while the firmware is being sent.
    return QStringLiteral(
               "%1 of %2 units were sent; put the device in its loading mode again if "
               "it left it, and send the file again")
        .arg(report.unitsSent)
        .arg(report.unitCount);
}

// The most specific reason is thrown first: an incomplete file for the announced variant, then a
// modem refusal, then a device that never announced itself, then the whole-transfer time limit,
// and last the transfer's own error.
void LoadRun::throwFailure(const FirmwareTransfer::Report& report) const {
    // refuseIncompleteFile throws unless the file suits that variant; if it does suit it, the
    // checks below still run.
    if (report.errorNumber == FirmwareTransfer::kIncompleteFile)
        refuseIncompleteFile(o_.file, report.variantUN ? FirmwareTransfer::Variant::UN
                                                       : FirmwareTransfer::Variant::UH);
    if (!loader_.portLink().modemFailure().isEmpty()) throwModemFailure();
    const QString why =
        report.error.isEmpty() ? QStringLiteral("the transfer was cancelled") : report.error;
    // Example: with the default limit this ends in "within the time limit of 30 s".
    if (!announced_)
        throw Failure{QStringLiteral("%1: the device did not announce its loading mode (UH or UN) "
                                     "within the time limit of %2 s")
                          .arg(why)
                          .arg(o_.timeoutMs / 1000.0)};
    // A run-out limit after the device announced itself reports every counter, since the device is
    // left part-loaded.
    if (report.errorNumber == FirmwareTransfer::kTimeUp)
        throw Failure{QStringLiteral("the time limit of %1 s for the whole transfer ran out after "
                                     "%2 of %3 units (%4 block writes, %5 link errors, %6 flash "
                                     "errors): the device stays in its loading mode")
                          .arg(o_.timeoutMs / 1000.0)
                          .arg(report.unitsSent)
                          .arg(report.unitCount)
                          .arg(report.blocksWritten)
                          .arg(report.linkErrors)
                          .arg(report.flashErrors)};
    throw Failure{QStringLiteral("%1 (after %2 of %3 units; time limit %4 s for the transfer)")
                      .arg(why)
                      .arg(report.unitsSent)
                      .arg(report.unitCount)
                      .arg(o_.timeoutMs / 1000.0)};
}

// The one-port path: connect, the whole transfer in one blocking call, then the hang-up and the
// counters.
int LoadRun::run() {
    try {
        connect();
    } catch (const Failure&) {
        // A failure during connect that a signal caused is reported as an interruption with an
        // empty report, whose text says nothing was sent.
        if (interruptedBy_ != 0) throwInterrupted({});
        throw;
    }
    FirmwareTransfer::Report report;
    try {
        beginTransfer();
        // A signal that arrived without connect throwing is honoured before the transfer starts.
        if (interruptedBy_ != 0) throwInterrupted(report);
        report = loader_.transfer().run(o_.file);
        // After a signal the transfer returns early; its report tells how far it got.
        if (interruptedBy_ != 0) throwInterrupted(report);
        endTransfer();
        failIfLineLost(QStringLiteral("sending the firmware"), lostLineAdvice(report));
        if (!loader_.portLink().modemFailure().isEmpty()) throwModemFailure();
        drainOutput();
    } catch (...) {
        endTransfer();
        if (dialled_) {
            try {
                hangUp();
            } catch (const Failure&) {
                // The failure that stopped the transfer is the one to report.
            }
        }
        throw;
    }
    if (dialled_) {
        try {
            hangUp();
        } catch (const Failure&) {
            // A hang-up failure is reported only after a whole transfer; otherwise throwFailure
            // below gives the transfer's own fault.
            if (report.end == FirmwareTransfer::End::Done) throw;
        }
    }
    stage(QStringLiteral("done"));
    // The counters go to stdout even for a failed transfer, ahead of the failure line on stderr.
    printCounters(report);
    if (report.end == FirmwareTransfer::End::Done) {
        // Said in words as well, where a person reads it; stdout stays NAME=VALUE.
        writeText(stderr, QStringLiteral("zatload: the firmware was taken whole: %1 of %2 "
                                         "units in %3 block writes (%4 flash errors, %5 link "
                                         "errors)\n")
                              .arg(report.unitsSent)
                              .arg(report.unitCount)
                              .arg(report.blocksWritten)
                              .arg(report.flashErrors)
                              .arg(report.linkErrors));
        return kExitOk;
    }
    // throwFailure never returns, so control does not reach the end of run().
    throwFailure(report);
}

void LoadRun::startTransfer() {
    beginTransfer();
    if (interruptedBy_ != 0) throwInterrupted({});
    // The link no longer waits in place: each wait for the device parks instead, and runMany
    // resumes it.
    link().setWaitInPlace(false);
    steps_.emplace(loader_.transfer().runSteps(o_.file));
    steps_->start();
}

QString LoadRun::finishTransfer() {
    endTransfer();
    // Restored, so the drain and the hang-up below wait in place as in a one-port run.
    link().setWaitInPlace(true);
    // Only the first failure is kept; the hang-up still runs after it.
    std::optional<Failure> failure;
    FirmwareTransfer::Report report;
    try {
        report = steps_->result();
        if (interruptedBy_ != 0) throwInterrupted(report);
        failIfLineLost(QStringLiteral("sending the firmware"), lostLineAdvice(report));
        if (!loader_.portLink().modemFailure().isEmpty()) throwModemFailure();
        drainOutput();
    } catch (const Failure& f) {
        failure = f;
    } catch (const ZatError& e) {
        failure = Failure{e.description()};
    }
    if (dialled_) {
        try {
            hangUp();
        } catch (const Failure& f) {
            // A hang-up failure matters only when nothing failed before it and the transfer was
            // whole.
            if (!failure && report.end == FirmwareTransfer::End::Done) failure = f;
        }
    }
    if (failure) throw *failure;
    if (report.end != FirmwareTransfer::End::Done) throwFailure(report);
    // The same counters as printCounters, on one line for the port's "ok" result.
    return QStringLiteral(
               "variant=%1 units=%2 units_sent=%3 blocks_written=%4 flash_errors=%5 "
               "link_errors=%6")
        .arg(report.variantUN ? QStringLiteral("UN") : QStringLiteral("UH"))
        .arg(report.unitCount)
        .arg(report.unitsSent)
        .arg(report.blocksWritten)
        .arg(report.flashErrors)
        .arg(report.linkErrors);
}

// The firmware into every port at once: the ports are opened (and dialled) one after the
// other, then every transfer runs in the one event loop, each stopping at its waits for
// its device. One result line per port and a summary; 0 only when every port took it all.
int runMany(const Options& o, const SerialPortFactory& makePort,
            const std::shared_ptr<LineTrace>& trace) {
    // One event pump serves every port; each LoadRun wraps it in its own limited pump.
    QtEventPump pump;
    struct Port {
        Options options;
        std::unique_ptr<SerialPort> port;
        std::unique_ptr<LoadRun> run;
        QString failure;
        QString result;
    };
    // Ports are held by unique_ptr, so each LoadRun's references to its Options and SerialPort
    // stay valid as the vector grows.
    std::vector<std::unique_ptr<Port>> ports;
    // A signal stops every transfer where it stands; every call is still hung up.
    int interruptedBy = 0;
    // Installed before any port is opened; a signal reaches every run built so far.
    const InterruptWatch watch([&](int signal) {
        interruptedBy = signal;
        for (const auto& p : ports) p->run->interrupt(signal);
    });
    for (const com_ports::PortChoice& choice : o.ports) {
        auto p = std::make_unique<Port>();
        p->options = o;
        p->options.port = choice;
        p->port = makePort(choice.map);
        if (trace)
            p->port = std::make_unique<TracingSerialPort>(std::move(p->port), trace, choice.name);
        p->run = std::make_unique<LoadRun>(p->options, *p->port, pump, true);
        // A run built after a signal is interrupted before it connects.
        if (interruptedBy != 0) p->run->interrupt(interruptedBy);
        ports.push_back(std::move(p));
        Port& port = *ports.back();
        // A port that cannot open, dial or start keeps its failure, and the other ports go on.
        try {
            port.run->connect();
            port.run->startTransfer();
        } catch (const Failure& f) {
            port.failure = f.message;
        }
    }
    // The loop goes on while any port has neither failed nor finished its transfer.
    auto running = [&] {
        for (const auto& p : ports)
            if (p->failure.isEmpty() && !p->run->transferDone()) return true;
        return false;
    };
    while (running()) {
        // Example: parked deadlines of 5200 and 4800 ms with the pump at 4000 ms give an 800 ms
        // wait; with no parked deadline the wait is -1, without limit.
        qint64 next = -1;
        for (const auto& p : ports) {
            const qint64 d = p->run->link().parked() ? p->run->link().parkedDeadline() : -1;
            if (d >= 0 && (next < 0 || d < next)) next = d;
        }
        pump.waitUntil(
            [&] {
                for (const auto& p : ports)
                    if (p->run->link().parkedReady()) return true;
                return false;
            },
            next < 0 ? -1 : int(std::max<qint64>(0, next - pump.nowMs())));
        // Every ready port is resumed in one pass, not only the first.
        for (const auto& p : ports)
            if (p->run->link().parkedReady()) p->run->link().resumeParked();
    }
    int failed = 0;
    QString text;
    for (const auto& p : ports) {
        // Every port that has not failed is finished, including interrupted ones, so each dialled
        // call is hung up.
        if (p->failure.isEmpty()) {
            try {
                p->result = p->run->finishTransfer();
            } catch (const Failure& f) {
                p->failure = f.message;
            }
        }
        if (p->failure.isEmpty()) {
            text += QStringLiteral("%1: ok: %2\n").arg(p->options.port.name, p->result);
        } else {
            ++failed;
            // Newlines in a failure become spaces, so each port keeps to one line.
            text += QStringLiteral("%1: FAILED: %2\n")
                        .arg(p->options.port.name, QString(p->failure).replace(u'\n', u' '));
        }
    }
    // Example: 3 ports with 1 failed give "2 of 3 ports done, 1 failed".
    text += QStringLiteral("%1 of %2 ports done, %3 failed\n")
                .arg(ports.size() - std::size_t(failed))
                .arg(ports.size())
                .arg(failed);
    writeText(stdout, text);
    // The signal's status is returned only when some port failed; if every port finished anyway,
    // the result is 0.
    if (failed > 0 && interruptedBy != 0) return exitStatusForSignal(interruptedBy);
    return failed == 0 ? kExitOk : kExitFailure;
}

// A trace that could not be written to its end fails the run, once the device's work is over.
int traceChecked(int exitCode, const std::shared_ptr<LineTrace>& trace) {
    // Checked once the run has ended; exitCode == kExitOk tells traceLostText whether the device's
    // work succeeded.
    if (trace && trace->failure())
        throw Failure{traceLostText(*trace->failure(), exitCode == kExitOk)};
    return exitCode;
}

}  // namespace

int runCommandLine(const QStringList& args, const SerialPortFactory& makePort) {
    try {
        // --help and --version are looked for anywhere among the arguments and take precedence
        // over every other option.
        if (args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
            writeText(stdout, QString::fromUtf8(kUsage));
            return kExitOk;
        }
        if (args.contains(QStringLiteral("--version")) || args.contains(QStringLiteral("-v"))) {
            writeText(stdout, QStringLiteral("zatload %1\n").arg(programVersion()));
            return kExitOk;
        }
        const Options o = parseOptions(args);
        std::shared_ptr<LineTrace> trace;
        if (!o.tracePath.isEmpty()) trace = std::make_shared<LineTrace>(o.tracePath);
        // More than one port goes to runMany; a single port runs directly, with progress on a
        // terminal.
        if (o.ports.size() > 1) return traceChecked(runMany(o, makePort, trace), trace);
        std::unique_ptr<SerialPort> port = makePort(o.port.map);
        if (trace) port = std::make_unique<TracingSerialPort>(std::move(port), trace, o.port.name);
        QtEventPump pump;
        LoadRun run(o, *port, pump);
        // The watch lives until run() returns, so a signal at any point of the run reaches this
        // LoadRun.
        const InterruptWatch watch([&run](int signal) { run.interrupt(signal); });
        return traceChecked(run.run(), trace);
    } catch (const Failure& f) {
        QString line = f.message;
        // A message of several lines becomes one stderr line.
        line.replace(u'\n', QStringLiteral("; "));
        writeText(stderr, QStringLiteral("zatload: %1\n").arg(terminalSafe(line)));
        return f.exitCode;
    } catch (const com_ports::OptionError& e) {
        // Option errors, file write errors and other ZatErrors print their own text and end with
        // the failure status below.
        writeText(stderr, QStringLiteral("zatload: %1\n").arg(terminalSafe(e.message())));
    } catch (const FileWriteError& e) {
        writeText(stderr, QStringLiteral("zatload: %1\n").arg(terminalSafe(e.shellText())));
    } catch (const ZatError& e) {
        // As the window's box titled "Error#<number>" would say it.
        writeText(stderr, QStringLiteral("zatload: Error#%1: %2\n")
                              .arg(e.number())
                              .arg(terminalSafe(e.description())));
    }
    // Errors other than a Failure exit with the failure status.
    return kExitFailure;
}

}  // namespace zat::loader::cli
