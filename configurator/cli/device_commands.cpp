#include "device_commands.h"

#include <QDateTime>
#include <cstdio>
#include <map>

#include "backup_store.h"
#include "configuration_parameters.h"
#include "exchange_messages.h"
#include "form.h"
#include "gprs_file.h"
#include "gprs_file_format.h"
#include "image_differences.h"
#include "image_encoder.h"
#include "image_text.h"
#include "modem_text_policy.h"
#include "port_choice.h"
#include "qt_event_pump.h"
#include "serial_port.h"
#include "setting_labels.h"
#include "setting_values.h"
#include "terminal_progress.h"
#include "terminal_text.h"
#include "text_files.h"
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

// Keeps the image read from the device in the backup folder. A backup that cannot be stored
// never fails the command: the installer is told instead. Returns the file written.
QString keepBackup(DeviceSession& s, const QByteArray& image, files::BackupReason reason) {
    const files::BackupResult r =
        files::storeBackup(image, s.deviceVersion(), reason, QDateTime::currentDateTime());
    if (!r.ok())
        warn(QStringLiteral("no backup of the device's settings was kept: %1").arg(r.error));
    return r.path;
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

// One run against the device: the port opened as the window opens it, the call dialled
// first and hung up at the end (also after a failure, so that no call is left up).
template <typename Body>
void withDevice(const DeviceOptions& o, const SerialPortFactory& makePort, Body&& body) {
    std::unique_ptr<SerialPort> port = makePort(o.map);
    QtEventPump pump;
    DeviceSession session(*port, pump, o.timeoutMs);
    // Percentages rewrite one line.
    TerminalProgress terminal(QStringLiteral("zatcfg"));
    session.setOnProgress([&terminal](const QString& text) {
        if (text.endsWith(u'%'))
            terminal.update(text);
        else
            terminal.stage(text);
    });
    session.open(o.link);
    const bool dial = !o.dialNumber.isEmpty();
    try {
        if (dial) session.dial(o.dialNumber);
        body(session);
    } catch (...) {
        if (dial) {
            try {
                session.hangUp();
            } catch (const CommandError&) {
                // The failure that stopped the command is the one to report.
            }
        }
        throw;
    }
    if (dial) session.hangUp();
    session.drainOutput();
    const QString version = session.deviceVersion();
    if (!version.isEmpty() && !version.startsWith(exchange::msg::kFirmwareVersion))
        warn(QStringLiteral("the device's firmware is %1; this configurator is made for %2")
                 .arg(terminalSafe(version), exchange::msg::kFirmwareVersion));
}

// ---- Commands -----------------------------------------------------------------------------

int readCommand(const QStringList& given, const SerialPortFactory& makePort) {
    QStringList args = given;
    const QString output = takeOutputOption(args);
    const bool backup = !takeFlag(args, "--no-backup");
    const DeviceOptions o = takeDeviceOptions(args);
    refuseExtra(args, 0);
    withDevice(o, makePort, [&](DeviceSession& s) {
        s.read();
        if (backup) keepBackup(s, s.readImage(), files::BackupReason::Read);
        // Saved as "Сохранить файл" saves what the window now shows.
        model::Form& form = s.form();
        image::fill_send_eeprom(form);
        if (output.isEmpty()) {
            writeOut(files::gprsFileBytes(form.SEND_EEPROM, form.Label_version.caption(),
                                          QDateTime::currentDateTime()));
        } else {
            files::writeGprsFile(form, output, QDateTime::currentDateTime());
        }
    });
    return kExitOk;
}

int writeCommand(const QStringList& given, const SerialPortFactory& makePort) {
    QStringList args = given;
    const bool backup = !takeFlag(args, "--no-backup");
    const bool verify = !takeFlag(args, "--no-verify");
    const DeviceOptions o = takeDeviceOptions(args);
    if (args.isEmpty()) throw UsageError(QStringLiteral("missing FILE"));
    refuseExtra(args, 1);
    const QString path = args[0];
    {
        // The file is checked before the device is touched.
        model::Form check;
        check.Command_flat_Click();
        readConfigurationFile(check, path);
    }
    withDevice(o, makePort, [&](DeviceSession& s) {
        if (backup) {
            // What the write is about to replace.
            try {
                s.read();
                keepBackup(s, s.readImage(), files::BackupReason::BeforeWrite);
            } catch (const CommandError& e) {
                // No device there to write to either, or no line left to write on.
                if (s.deviceVersion().isEmpty() || s.lineLost()) throw;
                warn(QStringLiteral("the device's settings could not be read for a backup (%1); "
                                    "writing without one")
                         .arg(e.message()));
            }
        }
        // Read as "Открыть файл" reads it; the file's settings replace what was read.
        readConfigurationFile(s.form(), path, false);
        try {
            s.write(verify);
        } catch (const CommandError&) {
            // What a failed check found in the device is worth keeping as well.
            if (!s.readBackImage().isEmpty())
                keepBackup(s, s.readBackImage(), files::BackupReason::ReadBack);
            throw;
        }
        if (verify) keepBackup(s, s.readBackImage(), files::BackupReason::ReadBack);
        writeOut(verify ? QStringLiteral("verified: the device holds the settings written (%1)\n")
                              .arg(s.form().Label_ok.caption())
                        : QStringLiteral("acknowledged: the device has taken the settings (%1)\n")
                              .arg(s.form().Label_ok.caption()));
    });
    return kExitOk;
}

int verifyCommand(const QStringList& given, const SerialPortFactory& makePort) {
    QStringList args = given;
    const bool backup = !takeFlag(args, "--no-backup");
    const DeviceOptions o = takeDeviceOptions(args);
    if (args.isEmpty()) throw UsageError(QStringLiteral("missing FILE"));
    refuseExtra(args, 1);
    const QString path = args[0];
    // The file's settings as a write of it would send them.
    model::Form file;
    file.Command_flat_Click();
    readConfigurationFile(file, path);
    QByteArray expected;
    try {
        expected = image::encodeImage(file);
    } catch (const ZatError& e) {
        throw CommandError(QStringLiteral("%1: %2").arg(path, e.description()));
    }
    int result = kExitOk;
    withDevice(o, makePort, [&](DeviceSession& s) {
        s.read();
        const QByteArray held = s.readImage();
        if (backup) keepBackup(s, held, files::BackupReason::Read);
        const QStringList names = image::settingsAtDifferingBytes(file, expected, held);
        if (names.isEmpty()) {
            writeOut(QStringLiteral("same: the device holds the settings of %1\n").arg(path));
            return;
        }
        // Each differing setting with its value in the file and in the device.
        std::map<QString, QString> fileValues, deviceValues;
        for (const auto& [n, v] : image::settingValues(file)) fileValues[n] = v;
        for (const auto& [n, v] : image::settingValues(s.form())) deviceValues[n] = v;
        // A byte no setting carries is named "байт N": its two values in hex.
        auto byteText = [](const QByteArray& image, const QString& name) {
            const int offset = name.section(u' ', -1).toInt();
            return QStringLiteral("%1")
                .arg(quint8(image[offset]), 2, 16, QLatin1Char('0'))
                .toUpper();
        };
        QString text;
        for (const QString& n : names) {
            const bool setting = fileValues.count(n) > 0;
            const QString a = setting ? escapeValue(fileValues[n]) : byteText(expected, n);
            const QString b = setting ? escapeValue(deviceValues[n]) : byteText(held, n);
            text += QStringLiteral("%1: %2 -> %3\n").arg(labelledName(n), a, b);
        }
        writeOut(text);
        result = kExitDifferent;
    });
    return result;
}

int backupCommand(const QStringList& given, const SerialPortFactory& makePort) {
    QStringList args = given;
    const QString output = takeOutputOption(args);
    const DeviceOptions o = takeDeviceOptions(args);
    refuseExtra(args, 0);
    withDevice(o, makePort, [&](DeviceSession& s) {
        s.read();
        const QByteArray image = s.readImage();
        QString path = output;
        if (output.isEmpty()) {
            const files::BackupResult r = files::storeBackup(
                image, s.deviceVersion(), files::BackupReason::Read, QDateTime::currentDateTime());
            if (!r.ok()) throw CommandError(QStringLiteral("no backup was kept: %1").arg(r.error));
            path = r.path;
        } else {
            try {
                files::replaceFile(
                    output, files::gprsFileBytes(image::compactText(image), s.deviceVersion(),
                                                 QDateTime::currentDateTime()));
            } catch (const ZatError& e) {
                throw CommandError(QStringLiteral("%1: %2").arg(output, e.description()));
            }
        }
        writeOut(path + u'\n');
    });
    return kExitOk;
}

int statusCommand(const QStringList& given, const SerialPortFactory& makePort) {
    QStringList args = given;
    const DeviceOptions o = takeDeviceOptions(args);
    refuseExtra(args, 0);
    withDevice(o, makePort, [&](DeviceSession& s) {
        const StatusReport report = s.status();
        writeOut(statusText(s.form(), report.version));
    });
    return kExitOk;
}

int clockCommand(const QStringList& given, const SerialPortFactory& makePort) {
    QStringList args = given;
    const DeviceOptions o = takeDeviceOptions(args);
    refuseExtra(args, 0);
    withDevice(o, makePort, [&](DeviceSession& s) {
        writeOut(QStringLiteral("clock=%1\n").arg(terminalSafe(s.setClock())));
    });
    return kExitOk;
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
    withDevice(o, makePort, [&](DeviceSession& s) {
        const QStringList failures = s.sendSms(number, text);
        if (!failures.isEmpty())
            throw CommandError(
                QStringLiteral("the modem reported: %1").arg(failures.join(QStringLiteral("; "))));
        writeOut(QStringLiteral("sent to %1\n").arg(terminalSafe(number)));
    });
    return kExitOk;
}

const char* const kDeviceOptionsHelp =
    "Device options (read, write, verify, backup, status, clock, sms):\n"
    "  --port DEV        COM1..COM16 (the port map: ZAT_COMn, else USB adapters first) or a\n"
    "                    device such as /dev/ttyUSB0; required\n"
    "  --csd NUMBER      a GSM modem on the port: initialise it, dial NUMBER, and hang up\n"
    "                    at the end\n"
    "  --settings S      port settings as \"baud,parity,data bits,stop bits\"; default\n"
    "                    115200,n,8,1 on the cable, 9600,n,8,1 with a modem\n"
    "  --flow F          None, Xon/Xoff, RTS, RTSXon/Xoff or 0..3; default None on the cable,\n"
    "                    RTS with a modem\n"
    "  --timeout SEC     time the device has to finish answering (default 30); each modem\n"
    "                    step has its own limit of 30 s\n"
    "Progress is shown on standard error when it is a terminal.";

}  // namespace

// ---- Options ----------------------------------------------------------------------------------

QString statusText(const model::Form& form, const QString& version) {
    const model::Grid& grid = form.MSFlexGrid_csd_input;
    auto state = [&grid](int row) { return grid.cell(row, exchange::kStateCol); };
    QString text = QStringLiteral("version=%1\n").arg(terminalSafe(version));
    for (int i = 0; i < 8; ++i)
        text += QStringLiteral("input%1=%2\n")
                    .arg(i + 1)
                    .arg(state(exchange::csd_row::kFirstInput + i));
    for (int i = 0; i < 3; ++i)
        text += QStringLiteral("output%1=%2\n")
                    .arg(i + 1)
                    .arg(state(exchange::csd_row::kFirstOutput + i));
    text += QStringLiteral("guard=%1\n").arg(state(exchange::csd_row::kGuard));
    text += QStringLiteral("temperature=%1\n").arg(state(exchange::csd_row::kTemperature));
    text += QStringLiteral("supply=%1\n").arg(state(exchange::csd_row::kSupply));
    text += QStringLiteral("analog=%1\n").arg(state(exchange::csd_row::kAnalog));
    return text;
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
    try {
        com_ports::PortChoice choice = com_ports::choosePort(given.port);
        o.link.portNumber = choice.number;
        o.link.portName = choice.name;
        o.map = std::move(choice.map);
    } catch (const ZatError& e) {
        if (e.number() == errnum::kBadPortSettings) throw UsageError(e.description());
        throw CommandError(e.description());
    }
    return o;
}

std::vector<Command> deviceCommands(SerialPortFactory makePort) {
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
         QStringLiteral("write --port DEV [OPTIONS] [--no-backup] [--no-verify] FILE"),
         QStringLiteral(
             "Writes the configuration of FILE into the device (\"Записать настройки\"). First\n"
             "it reads the device's settings into the backup folder (--no-backup: not), then\n"
             "writes, then reads the settings back and compares them byte for byte with what\n"
             "was sent (--no-verify: not; the acknowledgement is then the only check). A\n"
             "refusal, or a device that holds other settings than those written, is a failure\n"
             "that names the settings. The write itself takes at least 8 s of the time limit."),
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
             "named by date, time and firmware version, and the newest 500 are kept."),
         bind(backupCommand)},
        {QStringLiteral("status"), QStringLiteral("status --port DEV [OPTIONS]"),
         QStringLiteral(
             "Prints one status frame of the device as NAME=VALUE lines: version, input1..8,\n"
             "output1..3, guard, temperature (empty without a sensor), supply, analog; the\n"
             "values are the texts of the window's status column."),
         bind(statusCommand)},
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
    };
}

}  // namespace zat::cli
