// zat_device_sim: the device (or its loading mode, optionally behind a GSM modem) on a
// pseudo-terminal, for trying the programs without hardware.

#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

#include "device_image.h"
#include "program_start.h"
#include "pty_line.h"
#include "qt_event_pump.h"
#include "sim_device.h"
#include "sim_loader.h"
#include "sim_modem.h"
#include "whole_file.h"

using namespace zat::sim;

namespace {

// The signal handler writes the signal number into one end, and the event loop reads it from the
// other, so all real work happens outside the handler. Both ends stay -1 when socketpair fails,
// and then no handlers and no notifier are set up.
int signalPipe[2] = {-1, -1};

// Signal numbers fit in one byte; the write result is deliberately ignored because a handler has
// no way to report a failure.
void onSignal(int sig) {
    const char c = char(sig);
    [[maybe_unused]] const auto n = ::write(signalPipe[1], &c, 1);
}

// Diagnostics go to stderr so that stdout carries only the terminal path on its first line.
void err(const QString& text) {
    std::fprintf(stderr, "zat_device_sim: %s\n", qPrintable(text));
}

// The defaults here are what an absent option means: corruptByte -1 is no corruption, exitAfterMs
// -1 is no self-exit, chunkBytes 0 is no pacing, and an empty loader selects device mode.
struct Options {
    QString imagePath;
    int statusMs = 2000;
    bool modem = false;
    QString loader;  // "", "UH" or "UN"
    QString loaderOut;
    int announceMs = 1000;
    QString logPath;
    QString linkPath;
    bool refuseWrites = false;
    int corruptByte = -1;
    bool doubled = false;
    bool badChecksum = false;
    bool truncated = false;
    bool silent = false;
    QByteArray version;
    QByteArray modemNumber;
    QByteArray modemAnswer;  // the modem's answer to a data dial instead of CONNECT
    int chunkBytes = 0;
    int chunkMs = 1;
    int answerDelayMs = 0;
    int exitAfterMs = -1;
    int appearAfterMs = 0;
    // The inputs-in-alarm byte, changed at these times (ms after start).
    std::vector<std::pair<int, int>> inputsAt;
};

// Rejects text that is not an integer and values below min; *out is written only on success, so a
// failed parse leaves the default in place.
bool parseInt(const QString& text, int min, int* out) {
    bool ok = false;
    const int v = text.toInt(&ok);
    if (!ok || v < min) return false;
    *out = v;
    return true;
}

// "MS:MASK,MS:MASK": MASK decimal or 0x hex, 0..255.
bool parseInputSchedule(const QString& text, std::vector<std::pair<int, int>>* out) {
    // For example, "500:0x03,1500:0" adds (500, 3) and (1500, 0). An empty item fails because
    // splitting it gives one part. Base 0 lets the mask carry a 0x prefix. Entries are appended,
    // not replacing what out holds.
    for (const QString& item : text.split(QLatin1Char(','))) {
        const QStringList parts = item.split(QLatin1Char(':'));
        int ms = 0;
        if (parts.size() != 2 || !parseInt(parts[0], 0, &ms)) return false;
        bool ok = false;
        const int mask = parts[1].toInt(&ok, 0);
        if (!ok || mask < 0 || mask > 255) return false;
        out->emplace_back(ms, mask);
    }
    return true;
}

// Returns false (after printing why) when the command line cannot be used.
bool parseOptions(const QCoreApplication& app, Options* o) {
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral(
        "Simulates the alarm device on a pseudo-terminal. The first line of output is the "
        "path a program opens as its serial port."));
    p.addHelpOption();
    p.addVersionOption();
    const QCommandLineOption image(
        QStringLiteral("image"),
        QStringLiteral("Device image: 1024 raw bytes or 2048 hex digits; "
                       "loaded at start, saved after every accepted write "
                       "(created then if missing)."),
        QStringLiteral("FILE"));
    const QCommandLineOption status(QStringLiteral("status-ms"),
                                    QStringLiteral("Interval of the status frames (default 2000)."),
                                    QStringLiteral("N"), QStringLiteral("2000"));
    const QCommandLineOption modem(
        QStringLiteral("modem"),
        QStringLiteral("A GSM modem in front: AT commands, ATD to connect."));
    const QCommandLineOption modemNumber(
        QStringLiteral("modem-number"), QStringLiteral("Only a data dial to this number connects."),
        QStringLiteral("NUMBER"));
    const QCommandLineOption modemAnswer(
        QStringLiteral("modem-answer"),
        QStringLiteral("The modem answers every data dial with CODE instead of connecting: "
                       "BUSY, NO CARRIER, NO ANSWER, NO DIALTONE (after the connect delay) or "
                       "ERROR (at once)."),
        QStringLiteral("CODE"));
    const QCommandLineOption loader(QStringLiteral("loader"),
                                    QStringLiteral("Firmware loading mode announcing UH or UN."),
                                    QStringLiteral("UH|UN"));
    const QCommandLineOption announce(QStringLiteral("announce-ms"),
                                      QStringLiteral("Loading mode: interval of the announcements "
                                                     "(default 1000)."),
                                      QStringLiteral("N"), QStringLiteral("1000"));
    const QCommandLineOption loaderOut(QStringLiteral("loader-out"),
                                       QStringLiteral("File that receives the firmware (header and "
                                                      "accepted blocks) as it arrives."),
                                       QStringLiteral("FILE"));
    const QCommandLineOption log(QStringLiteral("log"),
                                 QStringLiteral("Append what the simulator receives, with times."),
                                 QStringLiteral("FILE"));
    const QCommandLineOption link(QStringLiteral("link"),
                                  QStringLiteral("Make a symbolic link to the terminal at PATH."),
                                  QStringLiteral("PATH"));
    const QCommandLineOption refuse(QStringLiteral("refuse-writes"),
                                    QStringLiteral("Answer every write with the refusal."));
    const QCommandLineOption doubled(
        QStringLiteral("doubled"), QStringLiteral("Send the read reply with every byte doubled."));
    const QCommandLineOption bad(QStringLiteral("bad-checksum"),
                                 QStringLiteral("Send the read reply with a wrong checksum."));
    const QCommandLineOption truncated(QStringLiteral("truncated"),
                                       QStringLiteral("Send only the start of the read reply."));
    const QCommandLineOption silent(QStringLiteral("silent"),
                                    QStringLiteral("The device (or loader) never says anything."));
    const QCommandLineOption version(QStringLiteral("version-text"),
                                     QStringLiteral("Firmware version in the status frames "
                                                    "(five characters, default 2i0.1)."),
                                     QStringLiteral("TEXT"));
    const QCommandLineOption chunk(
        QStringLiteral("chunk"),
        QStringLiteral("Send BYTES at a time every MS milliseconds, as a "
                       "slow line does."),
        QStringLiteral("BYTES:MS"));
    const QCommandLineOption inputsAt(
        QStringLiteral("inputs-at"),
        QStringLiteral("Change the inputs in alarm on a schedule: MS:MASK,... sets bit i of "
                       "MASK = input i + 1 in alarm, MS milliseconds after start. SIGUSR1 "
                       "turns input 1 to alarm and back."),
        QStringLiteral("MS:MASK,..."));
    const QCommandLineOption answerDelay(
        QStringLiteral("answer-delay-ms"),
        QStringLiteral("Wait N milliseconds before each answer (device or loader), as a slow "
                       "device does."),
        QStringLiteral("N"));
    const QCommandLineOption corrupt(
        QStringLiteral("corrupt-byte"),
        QStringLiteral("A faulty memory: after every accepted write, image byte N (0..1023) is "
                       "stored with its lowest bit flipped; the write is still acknowledged."),
        QStringLiteral("N"));
    const QCommandLineOption exitAfter(QStringLiteral("exit-after-ms"),
                                       QStringLiteral("Stop by itself after N milliseconds."),
                                       QStringLiteral("N"));
    const QCommandLineOption appearAfter(
        QStringLiteral("appear-after-ms"),
        QStringLiteral("Make the --link only after N milliseconds, as a device plugged in later "
                       "appears, powering up then (with --exit-after-ms it vanishes again)."),
        QStringLiteral("N"));
    p.addOptions({image,       status,    modem,     modemNumber, modemAnswer, loader,
                  announce,    loaderOut, log,       link,        refuse,      doubled,
                  bad,         truncated, silent,    version,     chunk,       inputsAt,
                  answerDelay, corrupt,   exitAfter, appearAfter});
    // process() ends the program itself for --help, --version and unknown options, so the checks
    // below deal only with parsed values.
    p.process(app);

    // The simulator takes no file or path arguments; everything comes through options.
    if (!p.positionalArguments().isEmpty()) {
        err(QStringLiteral("unexpected argument %1").arg(p.positionalArguments().first()));
        return false;
    }
    o->imagePath = p.value(image);
    // The option's default value is "2000", so this fails only on a non-number or a negative
    // value; 0 is accepted.
    if (!parseInt(p.value(status), 0, &o->statusMs)) {
        err(QStringLiteral("--status-ms needs a number of milliseconds"));
        return false;
    }
    o->modem = p.isSet(modem);
    o->modemNumber = p.value(modemNumber).toLatin1();
    if (p.isSet(modemAnswer)) {
        // Trimming and upper-casing lets " no carrier" match "NO CARRIER".
        o->modemAnswer = p.value(modemAnswer).toLatin1().trimmed().toUpper();
        static const QByteArray known[] = {"BUSY", "NO CARRIER", "NO ANSWER", "NO DIALTONE",
                                           "ERROR"};
        if (std::find(std::begin(known), std::end(known), o->modemAnswer) == std::end(known)) {
            err(
                QStringLiteral("--modem-answer takes BUSY, NO CARRIER, NO ANSWER, NO DIALTONE "
                               "or ERROR"));
            return false;
        }
        // The code is validated before this check, so an unknown code is reported even when
        // --modem is missing too.
        if (!o->modem) {
            err(QStringLiteral("--modem-answer needs --modem"));
            return false;
        }
    }
    o->loader = p.value(loader).toUpper();
    // isSet is tested because an empty value means device mode; "uh" is accepted once upper-cased.
    if (p.isSet(loader) && o->loader != QLatin1String("UH") && o->loader != QLatin1String("UN")) {
        err(QStringLiteral("--loader takes UH or UN"));
        return false;
    }
    o->loaderOut = p.value(loaderOut);
    // An interval of 0 is refused here, unlike --status-ms.
    if (!parseInt(p.value(announce), 1, &o->announceMs)) {
        err(QStringLiteral("--announce-ms needs a number of milliseconds (at least 1)"));
        return false;
    }
    o->logPath = p.value(log);
    o->linkPath = p.value(link);
    o->refuseWrites = p.isSet(refuse);
    o->doubled = p.isSet(doubled);
    o->badChecksum = p.isSet(bad);
    o->truncated = p.isSet(truncated);
    o->silent = p.isSet(silent);
    // The three read-reply faults select a single reply mode, so at most one may be given.
    if (int(o->doubled) + int(o->badChecksum) + int(o->truncated) > 1) {
        err(QStringLiteral("choose one of --doubled, --bad-checksum, --truncated"));
        return false;
    }
    // An empty value keeps the status's built-in version; see the check in main.
    o->version = p.value(version).toLatin1();
    if (p.isSet(chunk)) {
        // For example, "16:5" sends 16 bytes every 5 ms; both numbers must be at least 1.
        const QStringList parts = p.value(chunk).split(QLatin1Char(':'));
        if (parts.size() != 2 || !parseInt(parts[0], 1, &o->chunkBytes) ||
            !parseInt(parts[1], 1, &o->chunkMs)) {
            err(QStringLiteral("--chunk takes BYTES:MS, both at least 1"));
            return false;
        }
    }
    if (p.isSet(inputsAt) && !parseInputSchedule(p.value(inputsAt), &o->inputsAt)) {
        err(QStringLiteral("--inputs-at takes MS:MASK,... with MASK from 0 to 255"));
        return false;
    }
    if (p.isSet(answerDelay) && !parseInt(p.value(answerDelay), 0, &o->answerDelayMs)) {
        err(QStringLiteral("--answer-delay-ms needs a number of milliseconds"));
        return false;
    }
    // The upper bound keeps the index inside the 1024-byte image.
    if (p.isSet(corrupt) &&
        (!parseInt(p.value(corrupt), 0, &o->corruptByte) || o->corruptByte > 1023)) {
        err(QStringLiteral("--corrupt-byte needs an image byte number from 0 to 1023"));
        return false;
    }
    if (p.isSet(exitAfter) && !parseInt(p.value(exitAfter), 0, &o->exitAfterMs)) {
        err(QStringLiteral("--exit-after-ms needs a number of milliseconds"));
        return false;
    }
    if (p.isSet(appearAfter)) {
        if (!parseInt(p.value(appearAfter), 0, &o->appearAfterMs)) {
            err(QStringLiteral("--appear-after-ms needs a number of milliseconds"));
            return false;
        }
        // A delayed appearance is carried out by creating the link late, so it needs a link path.
        if (o->linkPath.isEmpty()) {
            err(QStringLiteral("--appear-after-ms needs --link"));
            return false;
        }
    }
    return true;
}

// Replaces PATH with a link to the terminal; an existing file that is not a link is kept.
bool makeLink(const QString& linkPath, const QString& target) {
    const QFileInfo info(linkPath);
    // A symbolic link at the path is replaced, since it may be left over from an earlier run.
    if (info.isSymLink()) {
        QFile::remove(linkPath);
    } else if (info.exists()) {
        err(QStringLiteral("%1 exists and is not a symbolic link; not replaced").arg(linkPath));
        return false;
    }
    // QFile::link creates linkPath pointing at target.
    if (!QFile::link(target, linkPath)) {
        err(QStringLiteral("cannot create the link %1").arg(linkPath));
        return false;
    }
    return true;
}

void installSignalHandlers() {
    // If the pair cannot be made, no handlers are installed and these signals keep their default
    // actions. CLOEXEC keeps the descriptors out of child processes.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0) return;
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    // SA_RESTART resumes system calls that a signal interrupts, so the event loop does not see
    // spurious EINTR failures.
    sa.sa_flags = SA_RESTART;
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGHUP, &sa, nullptr);
    sigaction(SIGUSR1, &sa, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zat_device_sim"));
    QCoreApplication::setApplicationVersion(zat::programVersion());
    Options o;
    // Exit code 2 means the command line was unusable; 1 is used below for failures at run time.
    if (!parseOptions(app, &o)) return 2;
    installSignalHandlers();

    zat::QtEventPump pump;
    PtyLine line;
    QString why;
    if (!line.open(&why)) {
        err(why);
        return 1;
    }

    std::unique_ptr<QFile> logFile;
    if (!o.logPath.isEmpty()) {
        logFile = std::make_unique<QFile>(o.logPath);
        if (!logFile->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
            err(QStringLiteral("cannot open the log %1").arg(o.logPath));
            return 1;
        }
    }
    // logFile is captured by reference; this works because it lives in main until exec returns.
    // The "modem " tag is padded to six characters, like "loader" and "device".
    auto logTo = [&](SimLog& log, const QString& who) {
        if (!logFile) return;
        log.setOnEntry([&logFile, who](const LogEntry& e) {
            logFile->write(
                (who + QLatin1Char(' ') + SimLog::format(e) + QLatin1Char('\n')).toUtf8());
            logFile->flush();
        });
    };

    // Every peer, whether loader, device or modem, writes to the host through this one sink onto
    // the terminal.
    const ByteSink toHost = [&line](const QByteArray& b) { line.write(b); };
    std::unique_ptr<SimDevice> device;
    std::unique_ptr<SimLoader> loader;
    SimPeer* far = nullptr;

    // far is the simulated peer itself, either the loader or the device; a modem, if one is used,
    // is put in front of it below.
    if (!o.loader.isEmpty()) {
        loader = std::make_unique<SimLoader>(
            pump, toHost,
            o.loader == QLatin1String("UN") ? SimLoader::Variant::UN : SimLoader::Variant::UH);
        loader->setSilent(o.silent);
        loader->setAnnounceIntervalMs(o.announceMs);
        if (o.answerDelayMs > 0) loader->setAnswerDelayMs(o.answerDelayMs);
        if (!o.loaderOut.isEmpty()) {
            const QString out = o.loaderOut;
            // Each call rewrites the whole output file with the firmware so far; a write failure
            // is reported but does not stop the loader.
            loader->setOnFirmware([out](const QByteArray& firmware) {
                try {
                    zat::writeWholeFile(out, firmware);
                } catch (const zat::FileWriteError& e) {
                    err(e.shellText());
                }
            });
        }
        logTo(loader->log(), QStringLiteral("loader"));
        far = loader.get();
    } else {
        device = std::make_unique<SimDevice>(pump, toHost);
        // When the file is missing, the form stays Binary, so the first save creates a raw
        // 1024-byte file.
        ImageFileForm form = ImageFileForm::Binary;
        if (!o.imagePath.isEmpty()) {
            // A missing image file is not an error: the device keeps its built-in image, and the
            // file is created on the first accepted write.
            if (QFileInfo::exists(o.imagePath)) {
                const auto loaded = loadImageFile(o.imagePath, &why);
                if (!loaded) {
                    err(why);
                    return 1;
                }
                device->setImage(loaded->image);
                form = loaded->form;
            } else {
                err(QStringLiteral("%1 does not exist yet; starting from the built-in image")
                        .arg(o.imagePath));
            }
            const QString path = o.imagePath;
            // Saves go back in the same form the file was read in, so a hex file stays hex.
            device->setOnImageWritten([path, form](const QByteArray& img) {
                QString e;
                if (!saveImageFile(path, img, form, &e)) err(e);
            });
        }
        device->setStatusIntervalMs(o.statusMs);
        if (o.refuseWrites) device->setWriteAnswer(WriteAnswer::Refuse);
        device->setCorruptByte(o.corruptByte);
        if (o.doubled) device->setReadReplyMode(ReadReplyMode::Doubled);
        if (o.badChecksum) device->setReadReplyMode(ReadReplyMode::BadChecksum);
        if (o.truncated) device->setReadReplyMode(ReadReplyMode::Truncated);
        // Only the version changes; the other status fields keep their current values.
        if (!o.version.isEmpty()) {
            DeviceStatus s = device->status();
            s.version = o.version;
            device->setStatus(s);
        }
        device->setSilent(o.silent);
        if (o.chunkBytes > 0) device->setPacing(o.chunkBytes, o.chunkMs);
        if (o.answerDelayMs > 0) device->setAnswerDelayMs(o.answerDelayMs);
        logTo(device->log(), QStringLiteral("device"));
        far = device.get();
    }

    std::unique_ptr<SimModem> modem;
    SimPeer* front = far;
    if (o.modem) {
        // The modem sits between host and peer, receiving host bytes first and passing them to far
        // once connected.
        modem = std::make_unique<SimModem>(pump, toHost, *far);
        if (!o.modemNumber.isEmpty()) modem->setDeviceNumber(o.modemNumber);
        // ERROR is set as the answer to the ATD command itself, which gives an immediate reply;
        // the other codes replace CONNECT as the dial result.
        if (o.modemAnswer == "ERROR")
            modem->setAnswer("ATD", ModemAnswer::Error);
        else if (!o.modemAnswer.isEmpty())
            modem->setDialResult(o.modemAnswer);
        logTo(modem->log(), QStringLiteral("modem "));
        front = modem.get();
    }
    // Host bytes go to the modem when there is one, otherwise straight to the loader or device.
    line.setOnReceive([front](const QByteArray& b) { front->receive(b); });

    if (!o.linkPath.isEmpty()) {
        // Any old symbolic link is removed so the path is empty until the timer fires. If the link
        // cannot be made then, the whole program exits with code 1.
        if (o.appearAfterMs > 0) {
            // Plugged in later: nothing at the path until then, and the device powers up
            // as it appears (its first status frame comes one period after).
            const QFileInfo there(o.linkPath);
            if (there.isSymLink()) QFile::remove(o.linkPath);
            if (device) device->setLinked(false);
            const QString linkPath = o.linkPath;
            const QString target = line.slavePath();
            // device is captured by reference; this works because main's locals outlive exec. In
            // loader mode it is null and only the link is made.
            QTimer::singleShot(o.appearAfterMs, &app, [linkPath, target, &device] {
                if (device) device->setLinked(true);
                if (!makeLink(linkPath, target)) QCoreApplication::exit(1);
            });
        } else if (!makeLink(o.linkPath, line.slavePath())) {
            return 1;
        }
    }

    std::unique_ptr<QSocketNotifier> signalNotifier;
    if (signalPipe[0] >= 0) {
        signalNotifier = std::make_unique<QSocketNotifier>(signalPipe[0], QSocketNotifier::Read);
        QObject::connect(signalNotifier.get(), &QSocketNotifier::activated, &app, [&device] {
            char sig = 0;
            // SIGUSR1 flips bit 0 of the inputs in alarm and is ignored in loader mode. SIGINT,
            // SIGTERM, SIGHUP or a failed read ends the event loop.
            if (::read(signalPipe[0], &sig, 1) == 1 && sig == SIGUSR1) {
                // The installer trips zone 1 (or restores it).
                if (device) {
                    DeviceStatus s = device->status();
                    s.inputsAlarm ^= 0x01;
                    device->setStatus(s);
                }
                return;
            }
            QCoreApplication::quit();
        });
    }
    // The schedule applies only to a device; each timer counts from now, and later entries
    // overwrite the whole mask.
    for (const auto& [ms, mask] : o.inputsAt) {
        if (!device) break;
        // The binding is copied into its own capture because structured bindings cannot be
        // captured directly in C++17.
        QTimer::singleShot(ms, &app, [&device, mask = mask] {
            DeviceStatus s = device->status();
            s.inputsAlarm = quint8(mask);
            device->setStatus(s);
        });
    }
    if (o.exitAfterMs >= 0)
        QTimer::singleShot(o.exitAfterMs, &app, [] { QCoreApplication::quit(); });

    // The slave path is the program's first line of stdout and is flushed at once, so a program
    // reading it through a pipe does not wait on buffering.
    std::printf("%s\n", qPrintable(line.slavePath()));
    std::fflush(stdout);

    const int rc = QCoreApplication::exec();
    // The link is removed only when it is still a symbolic link, so a file put there in the
    // meantime is kept.
    if (!o.linkPath.isEmpty() && QFileInfo(o.linkPath).isSymLink()) QFile::remove(o.linkPath);
    return rc;
}
