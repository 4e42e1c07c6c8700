/*
 * Drives zatcfg's command line. runCommandLine handles no arguments, help and version itself;
 * otherwise it runs the command whose name equals the first argument with the remaining arguments,
 * and turns each known exception into one line on stderr and an exit code. writeDiagnostic
 * flattens line breaks and passes the text through terminalSafe before writing. Standard output
 * goes through writeStandardOutput, whose failure becomes exit code 2 or a CommandError.
 */
#include <cstdio>

#include "cli_command.h"
#include "interrupt_watch.h"
#include "port_choice.h"
#include "program_start.h"
#include "standard_output.h"
#include "terminal_text.h"
#include "whole_file.h"
#include "zat_error.h"

namespace zat::cli {
namespace {

// Lists each command's synopsis in the given order, with each line of its help indented below it.
QString usage(const std::vector<Command>& commands) {
    QString text = QStringLiteral(
        "Usage: zatcfg COMMAND [ARGUMENTS]\n"
        "The configurator without a window: works on its GPRS configuration files (*.php)\n"
        "and, through a serial port, on the device itself (read, write, status, monitor,\n"
        "clock) or on the GSM modem on the port (sms).\n"
        "Files are read and written exactly as the configurator's \"Открыть файл\" and\n"
        "\"Сохранить файл\" do, every edit runs the same rules as in the window, and the\n"
        "device commands talk to the device as the window's buttons do.\n\n"
        "Commands:\n");
    for (const Command& c : commands) {
        text += QStringLiteral("  zatcfg %1\n").arg(c.synopsis);
        for (const QString& line : c.help.split(u'\n'))
            text += QStringLiteral("      %1\n").arg(line);
    }
    text += QStringLiteral(
        "\nzatcfg --version prints the version.\n"
        "Exit status: 0 success; 1 diff found differences; 2 failure (one line on stderr).\n");
    return text;
}

// One line on stderr. Messages and warnings may quote the device, the modem or a file.
void writeDiagnostic(const QString& prefix, const QString& message) {
    QString line = message;
    // CRLF is replaced before LF, so "a\r\nb" becomes "a; b" rather than "a\r; b".
    line.replace(QStringLiteral("\r\n"), QStringLiteral("; ")).replace(u'\n', QStringLiteral("; "));
    const QByteArray bytes = (prefix + terminalSafe(line) + u'\n').toUtf8();
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stderr);
}

void writeError(const QString& message) {
    writeDiagnostic(QStringLiteral("zatcfg: "), message);
}

// A nonzero code from writeStandardOutput is reported on stderr and gives exit code 2.
int printOrFail(const QString& text) {
    if (const int e = writeStandardOutput(text.toUtf8())) {
        writeError(standardOutputFailure(e));
        return kExitFailure;
    }
    return kExitOk;
}

bool isHelp(const QString& arg) {
    return arg == QStringLiteral("--help") || arg == QStringLiteral("-h") ||
           arg == QStringLiteral("help");
}

}  // namespace

void writeWarning(const QString& text) {
    writeDiagnostic(QStringLiteral("zatcfg: warning: "), text);
}

void writeOut(const QByteArray& bytes) {
    if (const int e = writeStandardOutput(bytes)) throw CommandError(standardOutputFailure(e));
}

void writeOut(const QString& text) {
    writeOut(text.toUtf8());
}

// Removes every -o or --output and its value in place; i is not advanced after a removal, so the
// argument that slides into place is checked next. For example, ["a","-o","x.php","b"] returns
// "x.php" and leaves ["a","b"]. A trailing flag, or a second one, is a UsageError.
QString takeOutputOption(QStringList& args) {
    QString output;
    for (qsizetype i = 0; i < args.size();) {
        if (args[i] != QStringLiteral("-o") && args[i] != QStringLiteral("--output")) {
            ++i;
            continue;
        }
        if (i + 1 >= args.size())
            throw UsageError(QStringLiteral("%1 needs a file name").arg(args[i]));
        if (!output.isEmpty())
            throw UsageError(QStringLiteral("only one output file may be given"));
        output = args[i + 1];
        args.remove(i, 2);
    }
    return output;
}

int runCommandLine(const QStringList& args, const std::vector<Command>& commands) {
    if (args.isEmpty()) {
        writeError(QStringLiteral("no command given; see zatcfg --help"));
        return kExitFailure;
    }
    // "--help" anywhere on the line wins over the command, so "dump --help" prints the full usage.
    if (isHelp(args[0]) || args.contains(QStringLiteral("--help"))) {
        return printOrFail(usage(commands));
    }
    if (args[0] == QStringLiteral("--version") || args[0] == QStringLiteral("-v")) {
        return printOrFail(QStringLiteral("zatcfg %1\n").arg(programVersion()));
    }
    for (const Command& c : commands) {
        if (c.name != args[0]) continue;
        // The catch order matters: InterruptedError and UsageError derive from CommandError and
        // would otherwise get the plain message and exit code 2.
        try {
            return c.run(args.mid(1));
        } catch (const UsageError& e) {
            writeError(QStringLiteral("%1 (usage: zatcfg %2)").arg(e.message(), c.synopsis));
        } catch (const com_ports::OptionError& e) {
            writeError(QStringLiteral("%1 (usage: zatcfg %2)").arg(e.message(), c.synopsis));
        } catch (const InterruptedError& e) {
            writeError(e.message());
            return exitStatusForSignal(e.signal());
        } catch (const CommandError& e) {
            writeError(e.message());
        } catch (const FileWriteError& e) {
            writeError(e.shellText());
        } catch (const ZatError& e) {
            // As the window's box titled "Error#<number>" would say it.
            writeError(QStringLiteral("Error#%1: %2").arg(e.number()).arg(e.description()));
        }
        // Every handled failure ends with exit code 2; exceptions of other types pass out of this
        // function uncaught.
        return kExitFailure;
    }
    writeError(QStringLiteral("unknown command \"%1\"; see zatcfg --help").arg(args[0]));
    return kExitFailure;
}

}  // namespace zat::cli
