#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>
#include <vector>

namespace zat::image {
class Settings;
}

namespace zat::model {
class Form;
}

namespace zat::cli {

// Exit codes of zatcfg.
inline constexpr int kExitOk = 0;
inline constexpr int kExitDifferent = 1;  // diff: the configurations differ
inline constexpr int kExitFailure = 2;    // anything went wrong; one line on stderr says what

// A command that cannot be carried out as asked (an edit of something that is not a
// setting, a value the setting cannot take). The message is shown as it is.
class CommandError : public std::runtime_error {
  public:
    explicit CommandError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

  private:
    QString message_;
};

// A command that a signal (Ctrl+C, SIGTERM, a closed output pipe) stopped: the message
// says what state the device may be in; the exit status is 128 + the signal's number.
class InterruptedError : public CommandError {
  public:
    InterruptedError(const QString& message, int signal) : CommandError(message), signal_(signal) {}
    int signal() const { return signal_; }

  private:
    int signal_;
};

// A command line not written as the command expects (missing file name, stray argument):
// shown with the command's synopsis.
class UsageError : public CommandError {
  public:
    using CommandError::CommandError;
};

// One command of zatcfg. Commands come in groups, one source file per group (the offline
// file commands here; commands that talk to a device join as another group).
struct Command {
    QString name;      // "dump"
    QString synopsis;  // "dump FILE"
    QString help;      // what it does, one or more lines
    std::function<int(const QStringList& args)> run;
};

std::vector<Command> offlineCommands();

// Runs the command line (without the program name) against the given commands: --help,
// dispatch, and the one-line error message with exit code kExitFailure.
int runCommandLine(const QStringList& args, const std::vector<Command>& commands);

// Standard output, unconverted bytes (a configuration file) or UTF-8 text.
void writeOut(const QByteArray& bytes);
void writeOut(const QString& text);

// "zatcfg: warning: TEXT" on standard error.
void writeWarning(const QString& text);

// Reads FILE into the form as "Открыть файл" does. A file that cannot be read or has no image
// line is a CommandError naming it. A file whose checksum is not that of its image is still
// read (stored files rely on that), with a warning unless warnChecksum is false.
void readConfigurationFile(model::Form& form, const QString& path, bool warnChecksum = true);
// The same with no window: the file's settings as a window holding the factory configuration
// would show them after reading it.
image::Settings readConfigurationSettings(const QString& path, bool warnChecksum = true);

// Takes "-o FILE" (or "--output FILE") out of args; an empty string when absent.
QString takeOutputOption(QStringList& args);

}  // namespace zat::cli
