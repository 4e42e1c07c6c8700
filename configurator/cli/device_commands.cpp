#include "device_commands.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <limits>
#include <map>
#include <optional>
#include <set>

#include "backup_store.h"
#include "configuration_parameters.h"
#include "device_record.h"
#include "exchange_messages.h"
#include "form.h"
#include "gprs_file.h"
#include "gprs_file_format.h"
#include "image_differences.h"
#include "image_encoder.h"
#include "image_text.h"
#include "interrupt_watch.h"
#include "modem_text_policy.h"
#include "port_choice.h"
#include "port_task.h"
#include "port_trace.h"
#include "qt_event_pump.h"
#include "serial_port.h"
#include "serial_port_info.h"
#include "setting_labels.h"
#include "setting_values.h"
#include "settings.h"
#include "standard_output.h"
#include "terminal_progress.h"
#include "terminal_text.h"
#include "text_files.h"
#include "whole_file.h"
#include "zat_error.h"

// The commands that talk to a device (or to the modem on the port): the window's exchange
// buttons and its SMS button, run from a shell.

namespace zat::cli {
namespace {

void warn(const QString& text) {
    writeWarning(text);
}

// Takes a flag such as --no-backup out of args; true when it was there.
bool takeFlag(QStringList& args, const char* flag) {
    const qsizetype i = args.indexOf(QLatin1String(flag));
    if (i < 0) return false;
    args.remove(i);
    return true;
}

// What the system knows of its serial devices (the program passes the real list; the
// adapters' serial numbers name the backups).
PortFactsSource& portFacts() {
    static PortFactsSource facts;
    return facts;
}

// The pump the commands wait through; none: each run makes a Qt event loop of its own.
EventPump*& givenPump() {
    static EventPump* pump = nullptr;
    return pump;
}

void refuseExtra(const QStringList& args, qsizetype count) {
    if (args.size() > count) throw UsageError(QStringLiteral("unexpected \"%1\"").arg(args[count]));
}

void refuseDial(const DeviceOptions& o, const char* command) {
    if (!o.dialNumber.isEmpty())
        throw UsageError(QStringLiteral("%1 uses the modem on the port and dials nobody; leave "
                                        "out --csd")
                             .arg(QLatin1String(command)));
}

// --report FILE and --json: a record of each port.
struct RecordOptions {
    QString action;
    QString reportPath;
    bool json = false;
};

RecordOptions takeRecordOptions(QStringList& args, const char* action, bool jsonAllowed = true) {
    RecordOptions r;
    r.action = QLatin1String(action);
    if (jsonAllowed) r.json = args.removeAll(QStringLiteral("--json")) > 0;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (auto v = com_ports::takeOptionValue(args, i, QStringLiteral("--report"))) {
            r.reportPath = *v;
            break;
        }
    }
    if (!r.reportPath.isEmpty()) {
        // A report that cannot be written is found before any device is touched.
        QFile f(r.reportPath);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
            throw CommandError(QStringLiteral("cannot write the report %1: %2")
                                   .arg(r.reportPath, f.errorString()));
    }
    return r;
}

// How a port's task is to report: alone, it prints what the command prints and fails
// with its one line; one of several (or with --json), it returns its result line instead. A
// task that succeeded with a finding (a comparison that found differences) sets its exit
// status. The record collects what the report row and the JSON object say of the port.
struct PortContext {
    QString name;
    bool many = false;
    int exitCode = kExitOk;
    files::BackupOrigin origin;  // the port's device and adapter, for the backups' names
    DeviceRecord record;
};

// Keeps the image read from the device in the backup folder. A backup that cannot be stored
// never fails the command: the installer is told instead. Returns the file written; the
// port's record names the first backup of the run.
QString keepBackup(DeviceSession& s, PortContext& c, const QByteArray& image,
                   files::BackupReason reason) {
    const files::BackupResult r =
        files::storeBackup(image, s.deviceVersion(), reason, QDateTime::currentDateTime(),
                           files::backupFolder(), files::kBackupsKept, c.origin);
    if (!r.ok())
        warn(QStringLiteral("%1no backup of the device's settings was kept: %2")
                 .arg(c.many ? c.name + QStringLiteral(": ") : QString(), r.shellError));
    if (c.record.backup.isEmpty()) c.record.backup = r.path;
    return r.path;
}

// The result line of a port: printed when the port is alone, else returned.
QString resultLine(PortContext& c, const QString& line) {
    c.record.reason = line;
    if (c.many) return line;
    writeOut(line + u'\n');
    return QString();
}

using PortBody = std::function<PortTask(DeviceSession&, PortContext&)>;

// One port of a run: its port, session and task, and how it ended.
struct PortRun {
    PortContext context;
    std::unique_ptr<SerialPort> port;
    std::unique_ptr<DeviceSession> session;
    bool dialled = false;
    PortTask task;
    QString failure;  // empty when the port's work succeeded
    QString result;
    bool interrupted = false;  // a signal stopped the port's work
    qint64 startMs = 0;
};

QString failureText(const std::exception_ptr& e) {
    try {
        std::rethrow_exception(e);
    } catch (const CommandError& c) {
        return c.message();
    } catch (const FileWriteError& f) {
        return f.shellText();
    } catch (const ZatError& z) {
        return z.description();
    }
}

// What every port of a run shares.
struct RunShared {
    const DeviceOptions& options;
    const SerialPortFactory& makePort;
    EventPump& pump;
    bool many = false;
    QString action;
    std::shared_ptr<LineTrace> trace;
    TerminalProgress* terminal = nullptr;  // progress of a single port
};

std::shared_ptr<LineTrace> openTrace(const DeviceOptions& o) {
    if (o.tracePath.isEmpty()) return {};
    try {
        return std::make_shared<LineTrace>(o.tracePath);
    } catch (const FileWriteError& e) {
        throw CommandError(e.shellText());
    }
}

// Opens the port as the window opens it and dials when asked; a port that could not be
// opened (or dialled) comes back with its failure, the call hung up.
std::unique_ptr<PortRun> openRun(const RunShared& r, const PortTarget& target, int interruptedBy) {
    auto run = std::make_unique<PortRun>();
    const QString device = target.map.mapping(target.number).device;
    const PortFacts known = portFacts() ? portFacts()() : PortFacts();
    run->context.name = target.name;
    run->context.many = r.many;
    run->context.origin = files::backupOrigin(device, known);
    run->context.record.time = r.pump.localNow();
    run->context.record.identity = identifyPort(device, known);
    run->context.record.identity.port = target.name;
    run->context.record.action = r.action;
    run->startMs = r.pump.nowMs();
    run->port = r.makePort(target.map);
    if (r.trace)
        run->port = std::make_unique<TracingSerialPort>(std::move(run->port), r.trace, target.name);
    run->session = std::make_unique<DeviceSession>(*run->port, r.pump, r.options.timeoutMs);
    if (interruptedBy != 0) run->session->interrupt(interruptedBy);
    if (!r.many && r.terminal) {
        TerminalProgress* terminal = r.terminal;
        run->session->setOnProgress([terminal](const QString& text) {
            if (text.endsWith(u'%'))
                terminal->update(text);
            else
                terminal->stage(text);
        });
    }
    LinkSettings link = r.options.link;
    link.portNumber = target.number;
    link.portName = target.name;
    try {
        run->session->open(link);
        if (!r.options.dialNumber.isEmpty()) {
            run->dialled = true;
            run->session->dial(r.options.dialNumber);
        }
    } catch (const CommandError& e) {
        run->failure = e.message();
        run->interrupted = dynamic_cast<const InterruptedError*>(&e) != nullptr;
        if (run->dialled) {
            const bool callUp = run->session->callMayBeUp();
            try {
                run->session->hangUp();
                if (run->interrupted && callUp)
                    run->failure += QStringLiteral("; the call was hung up");
            } catch (const CommandError&) {
                // The failure that stopped the command is the one to report.
            }
        }
    }
    return run;
}

// After the port's task has ended (or the port failed to open): its result or failure, the
// call hung up, the output drained, and the record completed.
void settleRun(const RunShared& r, PortRun& run, bool opened) {
    if (opened) {
        try {
            run.result = run.task.result();
        } catch (const InterruptedError& e) {
            run.failure = e.message();
            run.interrupted = true;
        } catch (...) {
            run.failure = failureText(std::current_exception());
        }
        if (run.dialled) {
            const bool callUp = run.session->callMayBeUp();
            try {
                run.session->hangUp();
                if (run.interrupted && callUp)
                    run.failure += QStringLiteral("; the call was hung up");
            } catch (const CommandError& e) {
                if (run.failure.isEmpty()) run.failure = e.message();
            }
        }
        if (run.failure.isEmpty()) run.session->drainOutput();
    }
    const QString version = run.session->deviceVersion();
    if (run.failure.isEmpty() && !version.isEmpty() &&
        !version.startsWith(exchange::msg::kFirmwareVersion))
        warn(QStringLiteral("%1the device's firmware is %2; this configurator is made for %3")
                 .arg(r.many ? run.context.name + QStringLiteral(": ") : QString(),
                      terminalSafe(version), exchange::msg::kFirmwareVersion));
    DeviceRecord& rec = run.context.record;
    rec.firmware = version;
    rec.durationMs = r.pump.nowMs() - run.startMs;
    if (!run.failure.isEmpty()) {
        rec.result = QStringLiteral("failed");
        rec.reason = run.failure;
    } else if (rec.result.isEmpty()) {
        rec.result =
            run.context.exitCode == kExitOk ? QStringLiteral("ok") : QStringLiteral("failed");
    }
    if (rec.reason.isEmpty()) rec.reason = run.result;
}

// The command on every port at once. Each port is opened as the window opens it, the call
// dialled first and hung up at the end (also after a failure, so that no call is left up);
// the modem steps run one port after the other, the exchanges together in one event loop.
// With one port the command behaves as it always has: its output, or its one failure line.
// With several, one result line per port and a summary; the exit status is 0 only when
// every port succeeded (1 when one found differences). With --json, one object per port
// instead (also for one port); with --report, one row per port appended to the report.
int withDevices(const DeviceOptions& o, const SerialPortFactory& makePort, const PortBody& body,
                const RecordOptions& rec = {}) {
    std::optional<QtEventPump> ownPump;
    EventPump& pump = givenPump() ? *givenPump() : ownPump.emplace();
    const bool many = o.ports.size() > 1 || rec.json;
    // Percentages rewrite one line; with several ports they would only mix.
    TerminalProgress terminal(QStringLiteral("zatcfg"));
    const RunShared shared{o, makePort, pump, many, rec.action, openTrace(o), &terminal};
    std::vector<std::unique_ptr<PortRun>> runs;
    // Ctrl+C, SIGTERM or a closed output stop every port's work where it stands; each call
    // is still hung up and the failure says what state the device may be in.
    int interruptedBy = 0;
    std::vector<DeviceSession*> live;
    const InterruptWatch interrupt(
        [&](int signal) {
            interruptedBy = signal;
            for (DeviceSession* s : live) s->interrupt(signal);
        },
        true);
    for (const PortTarget& target : o.ports) {
        auto run = openRun(shared, target, interruptedBy);
        live.push_back(run->session.get());
        if (!many && !run->failure.isEmpty()) {
            // A port that could not be opened has its row too.
            settleRun(shared, *run, false);
            if (!rec.reportPath.isEmpty()) appendReport(rec.reportPath, run->context.record);
            if (run->interrupted) throw InterruptedError(run->failure, interruptedBy);
            throw CommandError(run->failure);
        }
        runs.push_back(std::move(run));
    }

    std::vector<DeviceSession*> sessions;
    std::vector<PortTask*> tasks;
    std::vector<bool> opened;
    for (auto& run : runs) {
        opened.push_back(run->failure.isEmpty());
        if (!run->failure.isEmpty()) continue;
        run->task = body(*run->session, run->context);
        sessions.push_back(run->session.get());
        tasks.push_back(&run->task);
    }
    runTasks(pump, sessions, tasks);

    for (std::size_t k = 0; k < runs.size(); ++k) {
        PortRun& run = *runs[k];
        settleRun(shared, run, opened[k]);
        if (!rec.reportPath.isEmpty()) appendReport(rec.reportPath, run.context.record);
        if (!many && !run.failure.isEmpty()) {
            if (run.interrupted) throw InterruptedError(run.failure, interruptedBy);
            throw CommandError(run.failure);
        }
    }
    // Every byte on the line was to be in the trace: one that is not fails the run.
    auto checkTrace = [&shared](int exitCode) {
        if (shared.trace && shared.trace->failure())
            throw CommandError(traceLostText(*shared.trace->failure(), exitCode != kExitFailure));
        return exitCode;
    };
    if (!many) return checkTrace(runs.front()->context.exitCode);

    int failed = 0;
    int found = kExitOk;
    QString text;
    for (const auto& run : runs) {
        if (run->failure.isEmpty()) {
            if (!rec.json)
                text += QStringLiteral("%1: ok: %2\n").arg(run->context.name, run->result);
            found = std::max(found, run->context.exitCode);
        } else {
            ++failed;
            if (!rec.json)
                text += QStringLiteral("%1: FAILED: %2\n").arg(run->context.name, run->failure);
        }
        if (rec.json)
            text +=
                QString::fromUtf8(
                    QJsonDocument(recordJson(run->context.record)).toJson(QJsonDocument::Compact)) +
                u'\n';
    }
    if (!rec.json)
        text += QStringLiteral("%1 of %2 ports done, %3 failed\n")
                    .arg(runs.size() - std::size_t(failed))
                    .arg(runs.size())
                    .arg(failed);
    writeOut(text);
    if (interruptedBy != 0 && failed > 0) {
        checkTrace(kExitFailure);
        return exitStatusForSignal(interruptedBy);
    }
    return checkTrace(failed == 0 ? found : kExitFailure);
}

// Where read puts the file of a port when -o names a directory: one file per port in it,
// named after the port.
bool isDirectoryOutput(const QString& output) {
    return !output.isEmpty() && (output.endsWith(u'/') || QFileInfo(output).isDir());
}

QString fileForPort(const QString& directory, const QString& port) {
    QString name = port;
    if (name.startsWith(QStringLiteral("/dev/"))) name = name.mid(5);
    name.replace(u'/', u'_').remove(u':');
    return QDir(directory).filePath(name + QStringLiteral(".php"));
}

// ---- Commands -----------------------------------------------------------------------------

// The image a write of the file sends (checked before any device is touched).
QByteArray fileImageToSend(const QString& path) {
    const image::Settings file = readConfigurationSettings(path);
    try {
        return file.toImage();
    } catch (const ZatError& e) {
        throw CommandError(QStringLiteral("%1: %2").arg(path, e.description()));
    }
}

int readCommand(const QStringList& given, const SerialPortFactory& makePort) {
    QStringList args = given;
    const QString output = takeOutputOption(args);
    const bool backup = !takeFlag(args, "--no-backup");
    const RecordOptions rec = takeRecordOptions(args, "read");
    const DeviceOptions o = takeDeviceOptions(args);
    refuseExtra(args, 0);
    if (rec.json && output.isEmpty())
        throw UsageError(
            QStringLiteral("--json prints the result on standard output; give -o "
                           "FILE or -o DIRECTORY/ for the settings"));
    // -o DIRECTORY (an existing one, or a name ending in "/") takes one file per port, for
    // one port as for several. Several ports need one: a new name is made a directory,
    // unless it is an existing file or is named like a configuration file.
    const bool many = o.ports.size() > 1;
    const bool intoDirectory = isDirectoryOutput(output) ||
                               (many && !output.isEmpty() && !QFileInfo::exists(output) &&
                                !output.endsWith(QStringLiteral(".php"), Qt::CaseInsensitive));
    if (many && !intoDirectory) {
        if (output.isEmpty())
            throw UsageError(QStringLiteral("reading several ports needs -o DIRECTORY"));
        throw UsageError(QStringLiteral("reading several ports saves one file per port into a "
                                        "directory, and %1 is %2; give -o DIRECTORY/")
                             .arg(output, QFileInfo::exists(output)
                                              ? QStringLiteral("an existing file")
                                              : QStringLiteral("the name of a file")));
    }
    if (intoDirectory && !QDir().mkpath(output))
        throw CommandError(QStringLiteral("cannot create the directory %1").arg(output));
    return withDevices(
        o, makePort,
        [&](DeviceSession& s, PortContext& c) -> PortTask {
            co_await s.job(DeviceSession::Job::Read);
            if (backup) keepBackup(s, c, s.readImage(), files::BackupReason::Read);
            // Saved as "Сохранить файл" saves what the window now shows.
            model::Form& form = s.form();
            image::fill_send_eeprom(form);
            if (intoDirectory) {
                const QString file = fileForPort(output, c.name);
                files::writeGprsFile(form, file, QDateTime::currentDateTime());
                const QString line = QStringLiteral("read, saved to %1").arg(file);
                co_return resultLine(c, line);
            }
            if (output.isEmpty()) {
                writeOut(files::gprsFileBytes(form.SEND_EEPROM, form.Label_version.caption(),
                                              QDateTime::currentDateTime()));
                co_return QString();
            }
            files::writeGprsFile(form, output, QDateTime::currentDateTime());
            c.record.reason = QStringLiteral("read, saved to %1").arg(output);
            co_return c.many ? c.record.reason : QString();
        },
        rec);
}

// What a write does on each port (the line command does the same).
struct WriteJob {
    QString path;         // the file
    QByteArray expected;  // the image a write of it sends
    bool backup = true;
    bool verify = true;
    bool ifDifferent = false;
};

// The job is a copy in the task's frame: the task may outlive whatever made it.
PortTask writeTask(const WriteJob w, DeviceSession& s, PortContext& c) {
    {
        if (w.backup || w.ifDifferent) {
            // What the write is about to replace.
            std::optional<QString> unread;
            try {
                co_await s.job(DeviceSession::Job::Read);
                if (w.backup) keepBackup(s, c, s.readImage(), files::BackupReason::BeforeWrite);
            } catch (const InterruptedError&) {
                throw;
            } catch (const CommandError& e) {
                // No device there to write to either, or no line left to write on.
                if (s.deviceVersion().isEmpty() || s.lineLost()) throw;
                unread = e.message();
            }
            if (unread) {
                warn(QStringLiteral("%1the device's settings could not be read %2 (%3); "
                                    "writing without %4")
                         .arg(c.many ? c.name + QStringLiteral(": ") : QString(),
                              w.backup ? QStringLiteral("for a backup")
                                       : QStringLiteral("to compare them with the file"),
                              *unread,
                              w.backup ? QStringLiteral("one") : QStringLiteral("comparing")));
            } else {
                c.record.changed =
                    int(image::settingsAtDifferingBytes(w.expected, s.readImage()).size());
            }
            // A device that already holds every byte the write would send is left alone.
            if (w.ifDifferent && !unread && c.record.changed == 0) {
                c.record.result = QStringLiteral("same");
                co_return resultLine(
                    c, QStringLiteral("same: the device already holds the settings of %1; "
                                      "not written")
                           .arg(w.path));
            }
        }
        // Read as "Открыть файл" reads it; the file's settings replace what was read.
        readConfigurationFile(s.form(), w.path, false);
        s.setVerifyWrites(w.verify);
        try {
            co_await s.job(DeviceSession::Job::Write);
        } catch (const CommandError&) {
            // What a failed check found in the device is worth keeping as well.
            if (!s.readBackImage().isEmpty())
                keepBackup(s, c, s.readBackImage(), files::BackupReason::ReadBack);
            throw;
        }
        if (w.verify) keepBackup(s, c, s.readBackImage(), files::BackupReason::ReadBack);
        co_return resultLine(c, w.verify ? QStringLiteral("verified: the device holds the settings "
                                                          "written")
                                         : QStringLiteral("acknowledged: the device has taken the "
                                                          "settings"));
    }
}

PortBody writeBody(const WriteJob& job) {
    return [job](DeviceSession& s, PortContext& c) { return writeTask(job, s, c); };
}

int writeCommand(const QStringList& given, const SerialPortFactory& makePort) {
    QStringList args = given;
    WriteJob job;
    job.backup = !takeFlag(args, "--no-backup");
    job.verify = !takeFlag(args, "--no-verify");
    job.ifDifferent = takeFlag(args, "--if-different");
    const RecordOptions rec = takeRecordOptions(args, "write");
    const DeviceOptions o = takeDeviceOptions(args);
    if (args.isEmpty()) throw UsageError(QStringLiteral("missing FILE"));
    refuseExtra(args, 1);
    job.path = args[0];
    // The file is checked before the device is touched; its image is what a write sends.
    job.expected = fileImageToSend(job.path);
    return withDevices(o, makePort, writeBody(job), rec);
}

int verifyCommand(const QStringList& given, const SerialPortFactory& makePort) {
    QStringList args = given;
    const bool backup = !takeFlag(args, "--no-backup");
    const RecordOptions rec = takeRecordOptions(args, "verify");
    const DeviceOptions o = takeDeviceOptions(args);
    if (args.isEmpty()) throw UsageError(QStringLiteral("missing FILE"));
    refuseExtra(args, 1);
    const QString path = args[0];
    // The file's settings as a write of it would send them.
    const QByteArray expected = fileImageToSend(path);
    return withDevices(
        o, makePort,
        [&](DeviceSession& s, PortContext& c) -> PortTask {
            co_await s.job(DeviceSession::Job::Read);
            const QByteArray held = s.readImage();
            if (backup) keepBackup(s, c, held, files::BackupReason::Read);
            const QStringList names = image::settingsAtDifferingBytes(expected, held);
            c.record.changed = int(names.size());
            if (names.isEmpty()) {
                c.record.result = QStringLiteral("same");
                const QString line =
                    QStringLiteral("same: the device holds the settings of %1").arg(path);
                co_return resultLine(c, line);
            }
            // Each differing setting with its value in the file and in the device.
            std::map<QString, QString> fileValues, deviceValues;
            // As the write leaves them: the command code and the names filled up.
            for (const auto& [n, v] : image::Settings::fromImage(expected).namedValues())
                fileValues[n] = v;
            for (const auto& [n, v] : image::settingValues(s.form())) deviceValues[n] = v;
            // A byte no setting carries is named "байт N": its two values in hex.
            auto byteText = [](const QByteArray& image, const QString& name) {
                const int offset = name.section(u' ', -1).toInt();
                return QStringLiteral("%1")
                    .arg(quint8(image[offset]), 2, 16, QLatin1Char('0'))
                    .toUpper();
            };
            QStringList differing;
            for (const QString& n : names) {
                const bool setting = fileValues.count(n) > 0;
                const QString a = setting ? escapeValue(fileValues[n]) : byteText(expected, n);
                const QString b = setting ? escapeValue(deviceValues[n]) : byteText(held, n);
                differing << QStringLiteral("%1: %2 -> %3").arg(labelledName(n), a, b);
            }
            c.exitCode = kExitDifferent;
            c.record.reason = QStringLiteral("differs: ") + differing.join(QStringLiteral("; "));
            if (c.many) co_return c.record.reason;
            writeOut(differing.join(u'\n') + u'\n');
            co_return QString();
        },
        rec);
}

int backupCommand(const QStringList& given, const SerialPortFactory& makePort) {
    QStringList args = given;
    const QString output = takeOutputOption(args);
    const RecordOptions rec = takeRecordOptions(args, "backup");
    const DeviceOptions o = takeDeviceOptions(args);
    refuseExtra(args, 0);
    if (o.ports.size() > 1 && !output.isEmpty())
        throw UsageError(
            QStringLiteral("backups of several ports go to the backup folder; "
                           "leave out -o"));
    return withDevices(
        o, makePort,
        [&](DeviceSession& s, PortContext& c) -> PortTask {
            co_await s.job(DeviceSession::Job::Read);
            const QByteArray image = s.readImage();
            QString path = output;
            if (output.isEmpty()) {
                const files::BackupResult r =
                    files::storeBackup(image, s.deviceVersion(), files::BackupReason::Read,
                                       QDateTime::currentDateTime(), files::backupFolder(),
                                       files::kBackupsKept, c.origin);
                if (!r.ok())
                    throw CommandError(QStringLiteral("no backup was kept: %1").arg(r.shellError));
                path = r.path;
            } else {
                files::replaceFile(
                    output,
                    files::gprsFileBytes(image::compactText(image), s.deviceVersion(),
                                         QDateTime::currentDateTime(), c.origin.commentText()));
            }
            c.record.backup = path;
            co_return resultLine(c, path);
        },
        rec);
}

int statusCommand(const QStringList& given, const SerialPortFactory& makePort) {
    QStringList args = given;
    const bool json = args.removeAll(QStringLiteral("--json")) > 0;
    const DeviceOptions o = takeDeviceOptions(args);
    refuseExtra(args, 0);
    return withDevices(o, makePort, [&](DeviceSession& s, PortContext& c) -> PortTask {
        co_await s.job(DeviceSession::Job::Status);
        const exchange::DeviceStatus status = s.lastStatus().value_or(exchange::DeviceStatus{});
        const QString text = statusText(status);
        if (json) {
            const QString line = statusJson(status, QDateTime::currentDateTime(), c.name);
            co_return resultLine(c, line);
        }
        if (c.many) co_return text.trimmed().replace(u'\n', u' ');
        writeOut(text);
        co_return QString();
    });
}

// The NAME=VALUE lines of statusText as pairs, in order.
std::vector<std::pair<QString, QString>> statusPairs(const QString& text) {
    std::vector<std::pair<QString, QString>> pairs;
    for (const QString& line : text.split(u'\n', Qt::SkipEmptyParts)) {
        const qsizetype eq = line.indexOf(u'=');
        pairs.emplace_back(line.left(eq), line.mid(eq + 1));
    }
    return pairs;
}

int monitorCommand(const QStringList& given, const SerialPortFactory& makePort) {
    QStringList args = given;
    const bool json = args.removeAll(QStringLiteral("--json")) > 0;
    int count = 0;  // 0: until interrupted
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (auto v = com_ports::takeOptionValue(args, i, QStringLiteral("--count"))) {
            bool ok = false;
            count = v->toInt(&ok);
            if (!ok || count < 1)
                throw UsageError(QStringLiteral("--count takes a number of frames from 1 on"));
            break;
        }
    }
    const DeviceOptions o = takeDeviceOptions(args);
    refuseExtra(args, 0);
    if (o.ports.size() > 1) throw UsageError(QStringLiteral("monitor watches one port"));
    return withDevices(o, makePort, [&](DeviceSession& s, PortContext& c) -> PortTask {
        std::vector<std::pair<QString, QString>> shown;
        // Output that cannot be written ends the watch as a closed output does, so that the
        // call is still hung up; a reader that went away (| head -1) is no failure.
        int outputError = 0;
        auto show = [&](const QString& line) {
            if (outputError != 0) return;
            outputError = writeStandardOutput(line.toUtf8());
            if (outputError != 0) s.interrupt(SIGPIPE);
        };
        // The frames that come after the task (while the port drains) are not shown.
        struct Unhook {
            DeviceSession& session;
            ~Unhook() { session.setOnStatusFrame({}); }
        } unhook{s};
        s.setOnStatusFrame([&] {
            const exchange::DeviceStatus status = s.lastStatus().value_or(exchange::DeviceStatus{});
            const QString text = statusText(status);
            const QDateTime now = QDateTime::currentDateTime();
            if (json) {
                show(statusJson(status, now, c.name) + u'\n');
                return;
            }
            // One line for each frame that changed something: what changed.
            const auto pairs = statusPairs(text);
            QStringList changed;
            for (std::size_t k = 0; k < pairs.size(); ++k)
                if (shown.size() != pairs.size() || shown[k] != pairs[k])
                    changed << pairs[k].first + u'=' + pairs[k].second;
            shown = pairs;
            if (!changed.isEmpty())
                show(now.toString(Qt::ISODateWithMs) + u' ' + changed.join(u' ') + u'\n');
        });
        s.setMonitorFrames(count > 0 ? count : std::numeric_limits<int>::max());
        // Ctrl+C, SIGTERM or a reader that went away (| head -1) end the watch as --count
        // does, so that a modem call is hung up before the program ends; a second Ctrl+C
        // ends it at once.
        co_await s.job(DeviceSession::Job::Monitor);
        if (outputError != 0 && outputError != EPIPE)
            throw CommandError(standardOutputFailure(outputError));
        co_return QString();
    });
}

int clockCommand(const QStringList& given, const SerialPortFactory& makePort) {
    QStringList args = given;
    const DeviceOptions o = takeDeviceOptions(args);
    refuseExtra(args, 0);
    return withDevices(o, makePort, [&](DeviceSession& s, PortContext& c) -> PortTask {
        co_await s.job(DeviceSession::Job::Clock);
        const QString line = QStringLiteral("clock=%1").arg(terminalSafe(s.lastClockText()));
        co_return resultLine(c, line);
    });
}

int smsCommand(const QStringList& given, const SerialPortFactory& makePort) {
    QStringList args = given;
    QString number;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (auto v = com_ports::takeOptionValue(args, i, QStringLiteral("--to"))) {
            number = *v;
            break;
        }
    }
    const RecordOptions rec = takeRecordOptions(args, "sms");
    DeviceOptions o = takeDeviceOptions(args);
    refuseDial(o, "sms");
    if (number.isEmpty()) throw UsageError(QStringLiteral("missing --to NUMBER"));
    if (args.isEmpty()) throw UsageError(QStringLiteral("missing TEXT"));
    refuseExtra(args, 1);
    o.link.csd = true;
    const QString text = args[0];
    // Refused before the port is opened: nothing reaches the modem.
    for (const auto refusal : {modem_policy::checkNumber(number), modem_policy::checkSmsText(text)})
        if (refusal != modem_policy::Refusal::None)
            throw UsageError(modem_policy::refusalTextForShell(refusal));
    return withDevices(
        o, makePort,
        [&](DeviceSession& s, PortContext& c) -> PortTask {
            const QStringList failures = s.sendSms(number, text);
            if (!failures.isEmpty())
                throw CommandError(QStringLiteral("the modem reported: %1")
                                       .arg(failures.join(QStringLiteral("; "))));
            const QString line = QStringLiteral("sent to %1").arg(terminalSafe(number));
            co_return resultLine(c, line);
        },
        rec);
}

// ---- The production line ------------------------------------------------------------------

// The serial devices whose paths match glob patterns ("/dev/serial/by-id/*", "/dev/ttyUSB*"):
// the last part of a pattern may hold wildcards, its folder not. Changes of the folders are
// noticed through QFileSystemWatcher; the line also looks again every poll period, for
// folders that do not exist yet and for systems that do not tell.
class PortWatch {
  public:
    explicit PortWatch(const QStringList& patterns) {
        for (const QString& pattern : patterns) {
            const QFileInfo info(pattern);
            const QString folder = info.path();
            if (folder.contains(u'*') || folder.contains(u'?') || folder.contains(u'['))
                throw UsageError(
                    QStringLiteral("--watch %1: only the last part of a path may hold wildcards")
                        .arg(pattern));
            patterns_.push_back({folder, info.fileName()});
        }
        QObject::connect(&watcher_, &QFileSystemWatcher::directoryChanged,
                         [this] { changed_ = true; });
        watchFolders();
    }

    // The paths that match now and lead to something (a link whose device is gone does not).
    QStringList present() {
        watchFolders();
        changed_ = false;
        QStringList paths;
        for (const auto& [folder, name] : patterns_) {
            const QDir dir(folder);
            for (const QString& entry :
                 dir.entryList({name}, QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
                const QString path = dir.filePath(entry);
                if (QFileInfo::exists(path) && !paths.contains(path)) paths << path;
            }
        }
        paths.sort();
        return paths;
    }
    bool changed() const { return changed_; }

  private:
    void watchFolders() {
        for (const auto& p : patterns_)
            if (!watcher_.directories().contains(p.first) && QFileInfo(p.first).isDir())
                watcher_.addPath(p.first);
    }

    std::vector<std::pair<QString, QString>> patterns_;  // folder, name pattern
    QFileSystemWatcher watcher_;
    bool changed_ = false;
};

int lineCommand(const QStringList& given, const SerialPortFactory& makePort) {
    QStringList args = given;
    WriteJob job;
    job.backup = !takeFlag(args, "--no-backup");
    job.verify = !takeFlag(args, "--no-verify");
    job.ifDifferent = !takeFlag(args, "--always-write");
    QStringList patterns;
    int count = 0;  // 0: until interrupted
    int pollMs = 1000;
    for (qsizetype i = 0; i < args.size();) {
        if (auto v = com_ports::takeOptionValue(args, i, QStringLiteral("--watch"))) {
            patterns << *v;
        } else if (auto n = com_ports::takeOptionValue(args, i, QStringLiteral("--count"))) {
            bool ok = false;
            count = n->toInt(&ok);
            if (!ok || count < 1)
                throw UsageError(QStringLiteral("--count takes a number of devices from 1 on"));
        } else if (auto p = com_ports::takeOptionValue(args, i, QStringLiteral("--poll-ms"))) {
            bool ok = false;
            pollMs = p->toInt(&ok);
            if (!ok || pollMs < 10)
                throw UsageError(QStringLiteral("--poll-ms takes milliseconds from 10 on"));
        } else {
            ++i;
        }
    }
    const RecordOptions rec = takeRecordOptions(args, "line");
    if (args.contains(QStringLiteral("--port")) ||
        std::any_of(args.begin(), args.end(),
                    [](const QString& a) { return a.startsWith(QStringLiteral("--port=")); }))
        throw UsageError(QStringLiteral("line takes its ports from --watch; leave out --port"));
    // The port options as every device command takes them; the ports come from the watch.
    args << QStringLiteral("--port") << QStringLiteral("COM1");
    const com_ports::PortOptions given_ = com_ports::takePortOptions(args);
    if (!given_.dialNumber.isEmpty())
        throw UsageError(QStringLiteral("line works on devices on the cable; leave out --csd"));
    if (patterns.isEmpty()) throw UsageError(QStringLiteral("missing --watch PATTERN"));
    if (args.isEmpty()) throw UsageError(QStringLiteral("missing FILE"));
    refuseExtra(args, 1);
    DeviceOptions o;
    if (given_.settings) o.link.settings = *given_.settings;
    if (given_.flow) o.link.flow = *given_.flow;
    o.timeoutMs = given_.timeoutMs;
    o.tracePath = given_.tracePath;
    job.path = args[0];
    job.expected = fileImageToSend(job.path);
    const PortBody body = writeBody(job);

    std::optional<QtEventPump> ownPump;
    EventPump& pump = givenPump() ? *givenPump() : ownPump.emplace();
    const RunShared shared{o, makePort, pump, true, rec.action, openTrace(o), nullptr};
    PortWatch watch(patterns);
    // The first Ctrl+C (or SIGTERM) takes no more devices and ends the line once those in
    // progress are done; a second one ends it at once.
    int stoppedBy = 0;
    const InterruptWatch interrupt([&](int signal) {
        stoppedBy = signal;
        writeWarning(QStringLiteral("stopping after the devices in progress (again: at once)"));
    });
    std::map<QString, std::unique_ptr<PortRun>> active;  // by path
    std::set<QString> taken;  // done, not yet gone: taken again only after it disappears
    int started = 0;
    int finished = 0;
    int failed = 0;

    auto finish = [&](const QString& path, PortRun& run, bool opened) {
        settleRun(shared, run, opened);
        const DeviceRecord& r = run.context.record;
        if (r.result == QLatin1String("failed")) ++failed;
        ++finished;
        if (rec.json)
            writeOut(
                QString::fromUtf8(QJsonDocument(recordJson(r)).toJson(QJsonDocument::Compact)) +
                u'\n');
        else
            writeOut(
                QStringLiteral("%1: %2: %3\n")
                    .arg(path,
                         r.result == QLatin1String("failed") ? QStringLiteral("FAILED") : r.result,
                         r.reason));
        if (!rec.reportPath.isEmpty()) {
            try {
                appendReport(rec.reportPath, r);
            } catch (const CommandError& e) {
                // The line goes on; the device's result is on the screen.
                warn(e.message());
                ++failed;
            }
        }
        taken.insert(path);
    };

    for (;;) {
        const bool taking = stoppedBy == 0 && (count == 0 || started < count);
        if (taking || !taken.empty() || watch.changed()) {
            const QStringList present = watch.present();
            for (auto it = taken.begin(); it != taken.end();)
                it = present.contains(*it) ? std::next(it) : taken.erase(it);
            for (const QString& path : present) {
                if (!(stoppedBy == 0 && (count == 0 || started < count))) break;
                if (active.count(path) || taken.count(path)) continue;
                PortTarget target;
                try {
                    com_ports::PortChoice choice = com_ports::choosePort(path);
                    target = {choice.number, choice.name, std::move(choice.map)};
                } catch (const ZatError&) {
                    continue;  // gone again already
                }
                ++started;
                auto run = openRun(shared, target, 0);
                if (!run->failure.isEmpty()) {
                    finish(path, *run, false);
                    continue;
                }
                run->task = body(*run->session, run->context);
                run->task.resume();
                if (run->task.done())
                    finish(path, *run, true);
                else
                    active[path] = std::move(run);
            }
        }
        for (auto it = active.begin(); it != active.end();) {
            PortRun& run = *it->second;
            if (run.session->hasWaiting() && run.session->settled())
                run.session->takeWaiting().resume();
            if (run.task.done()) {
                finish(it->first, run, true);
                it = active.erase(it);
            } else {
                ++it;
            }
        }
        if (active.empty() && (stoppedBy != 0 || (count > 0 && finished >= count))) break;
        // Sleep until a job settles, a folder changes, a signal comes, or the next look.
        qint64 next = pump.nowMs() + pollMs;
        for (const auto& [path, run] : active)
            if (run->session->hasWaiting()) next = std::min(next, run->session->deadlineMs());
        const int stoppedBefore = stoppedBy;
        pump.waitUntil(
            [&] {
                if (stoppedBy != stoppedBefore || watch.changed()) return true;
                for (const auto& [path, run] : active)
                    if (run->session->hasWaiting() && run->session->settled()) return true;
                return false;
            },
            int(std::clamp<qint64>(next - pump.nowMs(), 0, pollMs)));
    }
    writeOut(QStringLiteral("%1 devices done, %2 failed\n").arg(finished).arg(failed));
    if (shared.trace && shared.trace->failure())
        throw CommandError(traceLostText(*shared.trace->failure(), failed == 0));
    return failed == 0 ? kExitOk : kExitFailure;
}

const char* const kDeviceOptionsHelp =
    "Device options (read, write, verify, backup, status, monitor, clock, sms):\n"
    "  --port DEV        COM1..COM16 (the port map: ZAT_COMn, else USB adapters first) or a\n"
    "                    device such as /dev/ttyUSB0; required. Give it several times (or a\n"
    "                    comma list) to run the command on every port at once: one result\n"
    "                    line per port and a summary, exit 0 only when every port succeeded\n"
    "                    (read then needs -o DIRECTORY and saves one file per port;\n"
    "                    -o DIRECTORY/ does the same for one port)\n"
    "  --csd NUMBER      a GSM modem on the port: initialise it, dial NUMBER, and hang up\n"
    "                    at the end\n"
    "  --settings S      port settings as \"baud,parity,data bits,stop bits\"; default\n"
    "                    115200,n,8,1 on the cable, 9600,n,8,1 with a modem\n"
    "  --flow F          None, Xon/Xoff, RTS, RTSXon/Xoff or 0..3; default None on the cable,\n"
    "                    RTS with a modem\n"
    "  --timeout SEC     time the device has for the whole command, from the first request\n"
    "                    to the last answer (default 30; monitor: between two frames);\n"
    "                    each modem step has its own limit of 30 s\n"
    "  --trace FILE      write every byte on the line, both ways, with its time, to FILE\n"
    "  --report FILE     (read, write, verify, backup, sms) append one row per port to FILE:\n"
    "                    CSV, or JSON lines when FILE ends in .jsonl (see line --help)\n"
    "  --json            (read, write, verify, backup, sms) print one JSON object per port\n"
    "                    with the fields of a report row instead of the result lines\n"
    "Progress is shown on standard error when it is a terminal.";

}  // namespace

// ---- Options ----------------------------------------------------------------------------------

namespace {
// Volts with one decimal place, "." whatever the locale.
QString voltsText(double volts) {
    return QString::number(volts, 'f', 1);
}
}  // namespace

QString statusText(const exchange::DeviceStatus& s) {
    auto onOff = [](bool on) { return on ? QStringLiteral("on") : QStringLiteral("off"); };
    QString text = QStringLiteral("version=%1\n").arg(terminalSafe(s.firmwareVersion));
    for (std::size_t i = 0; i < s.inputAlarm.size(); ++i)
        text += QStringLiteral("input%1=%2\n")
                    .arg(i + 1)
                    .arg(s.inputAlarm[i] ? QStringLiteral("alarm") : QStringLiteral("normal"));
    for (std::size_t i = 0; i < s.outputOn.size(); ++i)
        text += QStringLiteral("output%1=%2\n").arg(i + 1).arg(onOff(s.outputOn[i]));
    text += QStringLiteral("guard=%1\n").arg(onOff(s.armed));
    text += QStringLiteral("temperature=%1\n")
                .arg(s.temperature ? QString::number(*s.temperature) : QString());
    text += QStringLiteral("supply=%1\n").arg(voltsText(s.supplyVolts));
    text += QStringLiteral("analog=%1\n").arg(voltsText(s.analogVolts));
    return text;
}

QString statusJson(const exchange::DeviceStatus& s, const QDateTime& time, const QString& port) {
    QJsonObject o;
    o.insert(QStringLiteral("time"),
             time.toOffsetFromUtc(time.offsetFromUtc()).toString(Qt::ISODateWithMs));
    o.insert(QStringLiteral("port"), port);
    o.insert(QStringLiteral("version"), s.firmwareVersion);
    for (std::size_t i = 0; i < s.inputAlarm.size(); ++i)
        o.insert(QStringLiteral("input%1").arg(i + 1), s.inputAlarm[i]);
    for (std::size_t i = 0; i < s.outputOn.size(); ++i)
        o.insert(QStringLiteral("output%1").arg(i + 1), s.outputOn[i]);
    o.insert(QStringLiteral("guard"), s.armed);
    o.insert(QStringLiteral("temperature"),
             s.temperature ? QJsonValue(*s.temperature) : QJsonValue(QJsonValue::Null));
    // Tenths of a volt: rounded to them, so that 13.8 is 13.8 and not 13.799999.
    o.insert(QStringLiteral("supply"), voltsText(s.supplyVolts).toDouble());
    o.insert(QStringLiteral("analog"), voltsText(s.analogVolts).toDouble());
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

DeviceOptions takeDeviceOptions(QStringList& args) {
    const com_ports::PortOptions given = com_ports::takePortOptions(args);
    DeviceOptions o;
    if (!given.dialNumber.isEmpty()) {
        o.dialNumber = given.dialNumber;
        o.link.csd = true;
    }
    if (given.settings) o.link.settings = *given.settings;
    if (given.flow) o.link.flow = *given.flow;
    o.timeoutMs = given.timeoutMs;
    o.tracePath = given.tracePath;
    for (const QString& port : given.ports) {
        try {
            com_ports::PortChoice choice = com_ports::choosePort(port);
            o.ports.push_back({choice.number, choice.name, std::move(choice.map)});
        } catch (const ZatError& e) {
            if (e.number() == errnum::kBadPortSettings) throw UsageError(e.description());
            throw CommandError(e.description());
        }
    }
    o.link.portNumber = o.ports.front().number;
    o.link.portName = o.ports.front().name;
    o.map = o.ports.front().map;
    return o;
}

std::vector<Command> deviceCommands(SerialPortFactory makePort, PortFactsSource facts,
                                    EventPump* pump) {
    portFacts() = std::move(facts);
    givenPump() = pump;
    auto bind = [makePort](int (*run)(const QStringList&, const SerialPortFactory&)) {
        return [makePort, run](const QStringList& args) { return run(args, makePort); };
    };
    return {
        {QStringLiteral("read"),
         QStringLiteral("read --port DEV [OPTIONS] [--no-backup] [-o FILE]"),
         QStringLiteral(
             "Reads the device's settings, as the window does when it first meets the device,\n"
             "and writes them as a configuration file to FILE or to standard output. A copy is\n"
             "kept in the backup folder (see backup) unless --no-backup is given.\n") +
             QLatin1String(kDeviceOptionsHelp),
         bind(readCommand)},
        {QStringLiteral("write"),
         QStringLiteral(
             "write --port DEV [OPTIONS] [--no-backup] [--no-verify] [--if-different] FILE"),
         QStringLiteral(
             "Writes the configuration of FILE into the device (\"Записать настройки\"). First\n"
             "it reads the device's settings into the backup folder (--no-backup: not), then\n"
             "writes, then reads the settings back and compares them byte for byte with what\n"
             "was sent (--no-verify: not; the acknowledgement is then the only check). A\n"
             "refusal, or a device that holds other settings than those written, is a failure\n"
             "that names the settings. The write itself takes at least 8 s of the time limit.\n"
             "--if-different: a device that already holds exactly the image a write of FILE\n"
             "sends (found by the backup read) is not written: \"same\"."),
         bind(writeCommand)},
        {QStringLiteral("verify"), QStringLiteral("verify --port DEV [OPTIONS] [--no-backup] FILE"),
         QStringLiteral(
             "Reads the device and compares its settings with those a write of FILE would send.\n"
             "Exit 0 when they are the same; 1 when they differ, each differing setting listed\n"
             "as NAME «label» (страница «page»): FILE-value -> device-value; 2 on failure."),
         bind(verifyCommand)},
        {QStringLiteral("backup"), QStringLiteral("backup --port DEV [OPTIONS] [-o FILE]"),
         QStringLiteral(
             "Reads the device's settings into a new file of the backup folder, or into FILE,\n"
             "and prints the file's path. The folder is shared by the window and zatcfg:\n"
             "$XDG_DATA_HOME/zat-tools/backups (~/.local/share/zat-tools/backups); files are\n"
             "named by date, time, firmware version, port and (when the system knows it) the\n"
             "USB adapter's serial number, and the newest 500 are kept."),
         bind(backupCommand)},
        {QStringLiteral("status"), QStringLiteral("status --port DEV [--json] [OPTIONS]"),
         QStringLiteral(
             "Prints one status frame of the device as NAME=VALUE lines: version, input1..8\n"
             "(alarm or normal), output1..3 and guard (on or off), temperature (degrees Celsius,\n"
             "empty without a sensor), supply and analog (volts). --json prints one JSON object\n"
             "with typed values (booleans, numbers, null without a sensor), the time (ISO 8601)\n"
             "and the port."),
         bind(statusCommand)},
        {QStringLiteral("monitor"),
         QStringLiteral("monitor --port DEV [--count N] [--json] [OPTIONS]"),
         QStringLiteral(
             "Shows the device's live status until interrupted, or for N status frames: a line\n"
             "with the time and every NAME=VALUE that changed (the first line has them all);\n"
             "with --json, one JSON object per frame. --timeout bounds the gap between frames."),
         bind(monitorCommand)},
        {QStringLiteral("clock"), QStringLiteral("clock --port DEV [OPTIONS]"),
         QStringLiteral(
             "Sets the device clock to this computer's clock and prints the time the device\n"
             "then reports, as clock=yy/MM/dd,hh:mm:ss."),
         bind(clockCommand)},
        {QStringLiteral("sms"), QStringLiteral("sms --port DEV --to NUMBER [OPTIONS] TEXT"),
         QStringLiteral(
             "Sends TEXT as an SMS to NUMBER through the GSM modem on the port (the modem is\n"
             "initialised first; --csd is not used). Any step the modem does not answer as it\n"
             "should is a failure, and every such step is reported. Takes at least 16 s."),
         bind(smsCommand)},
        {QStringLiteral("line"),
         QStringLiteral("line FILE --watch PATTERN [--watch PATTERN...] [--report R] [--count N]\n"
                        "     [--no-backup] [--no-verify] [--always-write] [--json] [OPTIONS]"),
         QStringLiteral(
             "A production line: waits for serial devices whose paths match the patterns\n"
             "(globs such as /dev/serial/by-id/* or /dev/ttyUSB*; only the last part of a path\n"
             "may hold wildcards) and, on each that appears, keeps a backup of its settings,\n"
             "writes FILE unless the device already holds it (\"same\"; --always-write: always)\n"
             "and reads the settings back to compare them (--no-backup, --no-verify as for\n"
             "write). Several devices are worked on at once; a line is printed for each as it\n"
             "finishes (PORT: ok|same|FAILED: what happened), and the path is taken again only\n"
             "after it has disappeared. Ctrl+C takes no more devices and ends once those in\n"
             "progress are done (a second Ctrl+C ends at once); --count N ends after N devices.\n"
             "--poll-ms N: how often the folders are looked at besides their change notices\n"
             "(default 1000). The port options --settings, --flow, --timeout (each device's\n"
             "own) and --trace apply; --csd does not.\n"
             "--report R appends one row per device (also for read, write, verify, backup and\n"
             "sms): CSV with a header line when the file is new, or JSON lines when R ends in\n"
             ".jsonl. Columns: time (ISO 8601, when the work began), port, stable_name (the\n"
             "/dev/serial/by-id link to the port), adapter_serial, usb_id (vendor:product),\n"
             "firmware, action, result (ok, failed or same), reason, backup (the file kept\n"
             "before the write), changed (settings that differed from FILE), duration_ms.\n"
             "--json prints each device's row as a JSON object instead of its line."),
         bind(lineCommand)},
    };
}

}  // namespace zat::cli
