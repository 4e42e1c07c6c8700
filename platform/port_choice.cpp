/*
 * Reads the shell programs' port options and turns a port text into a port to open.
 * takePortOptions walks the arguments and takes each recognised option out through
 * takeOptionValue. It checks each value with PortSettings::parse, the modem number policy,
 * flowIndex or parseTimeout, so only the arguments that are not options remain. choosePort then
 * turns the chosen --port text into a port number and a map. A bad command line throws
 * OptionError; a port that cannot exist throws ZatError.
 */
#include "port_choice.h"

#include <QFileInfo>
#include <QRegularExpression>

#include "modem_text_policy.h"
#include "port_settings.h"
#include "terminal_text.h"
#include "zat_error.h"

namespace zat::com_ports {
namespace {

constexpr int kMaxTimeoutSeconds = 24 * 3600;

int parseTimeout(const QString& text) {
    bool ok = false;
    const double seconds = text.toDouble(&ok);
    // The negated comparison also refuses a NaN, for which every comparison is false.
    if (!ok || !(seconds > 0) || seconds > kMaxTimeoutSeconds)
        throw OptionError(
            QStringLiteral("--timeout takes a number of seconds above 0, not \"%1\"").arg(text));
    // Rounds to the nearest millisecond: "1.2345" gives 1234.5 + 0.5, which truncates to 1235 ms.
    // The one-day cap keeps the result within int (86,400,000).
    return int(seconds * 1000 + 0.5);
}

}  // namespace

PortChoice choosePort(const QString& text) {
    static const QRegularExpression comItem(QStringLiteral("^COM([0-9]+):?$"),
                                            QRegularExpression::CaseInsensitiveOption);
    PortChoice choice;
    const auto m = comItem.match(text);
    if (m.hasMatch()) {
        // A number too large for int converts to 0, so it is refused along with COM0.
        const int n = m.captured(1).toInt();
        if (n < 1 || n > kCount)
            throw ZatError(
                errnum::kBadPortSettings,
                QStringLiteral("there is no port %1: COM1 to COM%2").arg(text).arg(kCount));
        choice.number = n;
        // The name is kept as typed, such as "com3:", for messages.
        choice.name = text;
        return choice;
    }
    // A text with a slash is taken as a path as it is; "ttyUSB0" becomes "/dev/ttyUSB0".
    const QString path = text.contains(u'/') ? text : QStringLiteral("/dev/") + text;
    if (!QFileInfo::exists(path))
        throw ZatError(errnum::kPortNotFound, QStringLiteral("no such device: %1").arg(path));
    choice.number = 1;
    choice.name = path;
    const QString variable = variableName(1);
    // The lookup gives the device's path only for port 1's variable name and an empty text for
    // every other name.
    choice.map = ComPortMap(QStringLiteral("/dev"), [path, variable](const QString& name) {
        return name == variable ? path : QString();
    });
    return choice;
}

int flowIndex(const QString& text) {
    static const QRegularExpression digit(QStringLiteral("^[0-3]$"));
    // A single digit 0 to 3 is the index itself; "4" fails this test, matches no name below and
    // gives -1.
    if (digit.match(text).hasMatch()) return text.toInt();
    QString key = text.toLower();
    // The slash is removed, so "Xon/Xoff", "xonxoff" and "XON/XOFF" all match.
    key.remove(u'/');
    if (key == QStringLiteral("none")) return 0;
    if (key == QStringLiteral("xonxoff")) return 1;
    if (key == QStringLiteral("rts")) return 2;
    if (key == QStringLiteral("rtsxonxoff")) return 3;
    return -1;
}

std::optional<QString> takeOptionValue(QStringList& args, qsizetype i, const QString& name) {
    const QString& arg = args[i];
    // Only the exact name, or the name followed by "=", counts, so "--portal" is not taken as
    // "--port". "--port=" gives an empty value.
    if (arg == name) {
        if (i + 1 >= args.size()) throw OptionError(QStringLiteral("%1 needs a value").arg(name));
        const QString value = args[i + 1];
        // Removing the option leaves the next argument at index i, so the caller must not advance.
        args.remove(i, 2);
        return value;
    }
    if (arg.startsWith(name + u'=')) {
        const QString value = arg.mid(name.size() + 1);
        args.remove(i);
        return value;
    }
    return std::nullopt;
}

PortOptions takePortOptions(QStringList& args, const QString& seeAlso) {
    PortOptions o;
    // i moves on only past arguments that are not options, because each removal brings the next
    // argument to position i.
    for (qsizetype i = 0; i < args.size();) {
        if (auto v = takeOptionValue(args, i, QStringLiteral("--port"))) {
            // Several --port options add to one list, and a duplicate is refused across them too.
            // SkipEmptyParts turns "a,,b" into two ports; port stays the first of them all.
            for (const QString& one : v->split(u',', Qt::SkipEmptyParts)) {
                if (o.ports.contains(one))
                    throw OptionError(QStringLiteral("--port %1 is given twice").arg(one));
                o.ports << one;
            }
            if (o.ports.isEmpty()) throw OptionError(QStringLiteral("--port needs a device"));
            o.port = o.ports.first();
        } else if (auto v = takeOptionValue(args, i, QStringLiteral("--trace"))) {
            if (v->isEmpty()) throw OptionError(QStringLiteral("--trace needs a file name"));
            o.tracePath = *v;
        } else if (auto v = takeOptionValue(args, i, QStringLiteral("--csd"))) {
            // A blank value is caught here, so whitespace gets "needs a number" rather than the
            // policy's character refusal.
            if (v->trimmed().isEmpty()) throw OptionError(QStringLiteral("--csd needs a number"));
            const auto refusal = modem_policy::checkNumber(*v);
            if (refusal != modem_policy::Refusal::None)
                throw OptionError(
                    QStringLiteral("--csd \"%1\": %2")
                        .arg(terminalSafe(*v), modem_policy::refusalTextForShell(refusal)));
            o.dialNumber = *v;
        } else if (auto v = takeOptionValue(args, i, QStringLiteral("--settings"))) {
            // The parse only checks the text; the raw text is what is kept.
            if (!PortSettings::parse(*v))
                throw OptionError(QStringLiteral("--settings \"%1\" is not \"baud,parity,data "
                                                 "bits,stop bits\" such as 9600,n,8,1")
                                      .arg(*v));
            o.settings = *v;
        } else if (auto v = takeOptionValue(args, i, QStringLiteral("--flow"))) {
            o.flow = flowIndex(*v);
            if (*o.flow < 0)
                throw OptionError(QStringLiteral("--flow takes None, Xon/Xoff, RTS, RTSXon/Xoff "
                                                 "or 0..3, not \"%1\"")
                                      .arg(*v));
        } else if (auto v = takeOptionValue(args, i, QStringLiteral("--timeout"))) {
            o.timeoutMs = parseTimeout(*v);
        } else if (args[i] == QStringLiteral("--")) {
            args.remove(i);
            break;
        } else if (args[i].startsWith(u'-') && args[i].size() > 1) {
            throw OptionError(QStringLiteral("unknown option \"%1\"").arg(args[i]) + seeAlso);
        } else {
            ++i;
        }
    }
    // Checked only after every argument has been seen, so --port may come anywhere before "--".
    if (o.port.isEmpty()) throw OptionError(QStringLiteral("missing --port DEV") + seeAlso);
    return o;
}

}  // namespace zat::com_ports
