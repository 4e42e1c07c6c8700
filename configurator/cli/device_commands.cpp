#include "device_commands.h"

#include <QDateTime>
#include <cstdio>

#include "exchange_messages.h"
#include "form.h"
#include "gprs_file.h"
#include "gprs_file_format.h"
#include "image_encoder.h"
#include "modem_text_policy.h"
#include "port_choice.h"
#include "qt_event_pump.h"
#include "serial_port.h"
#include "terminal_progress.h"
#include "terminal_text.h"
#include "zat_error.h"

// The commands that talk to a device (or to the modem on the port): the window's exchange
// buttons and its SMS button, run from a shell.

namespace zat::cli {
namespace {

void warn(const QString& text) {
    const QByteArray bytes = (QStringLiteral("zatcfg: warning: ") + text + u'\n').toUtf8();
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stderr);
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
    const DeviceOptions o = takeDeviceOptions(args);
    refuseExtra(args, 0);
    withDevice(o, makePort, [&](DeviceSession& s) {
        s.read();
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
    const DeviceOptions o = takeDeviceOptions(args);
    if (args.isEmpty()) throw UsageError(QStringLiteral("missing FILE"));
    refuseExtra(args, 1);
    const QString path = args[0];
    withDevice(o, makePort, [&](DeviceSession& s) {
        // Read as "Открыть файл" reads it, into the window's factory configuration.
        try {
            if (!files::readGprsFile(s.form(), path))
                throw CommandError(
                    QStringLiteral("%1: there is no image line (\"UI\" and the image) in it")
                        .arg(path));
        } catch (const ZatError& e) {
            throw CommandError(QStringLiteral("%1: %2").arg(path, e.description()));
        }
        s.write();
        writeOut(QStringLiteral("acknowledged: the device has taken the settings (%1)\n")
                     .arg(s.form().Label_ok.caption()));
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
    "Device options (read, write, status, clock, sms):\n"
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
        {QStringLiteral("read"), QStringLiteral("read --port DEV [OPTIONS] [-o FILE]"),
         QStringLiteral(
             "Reads the device's settings, as the window does when it first meets the device,\n"
             "and writes them as a configuration file to FILE or to standard output.\n") +
             QLatin1String(kDeviceOptionsHelp),
         bind(readCommand)},
        {QStringLiteral("write"), QStringLiteral("write --port DEV [OPTIONS] FILE"),
         QStringLiteral(
             "Writes the configuration of FILE into the device (\"Записать настройки\") and\n"
             "reports its acknowledgement; a refusal is a failure. The write itself takes at\n"
             "least 8 s of the time limit."),
         bind(writeCommand)},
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
