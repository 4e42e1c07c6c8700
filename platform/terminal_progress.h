#pragma once

#include <QString>

namespace zat {

// Stages and progress of a program run from a shell, on standard error and only for a
// person watching a terminal: a script's log keeps only the one line of a failure. Each
// line starts with the program's name.
class TerminalProgress {
  public:
    explicit TerminalProgress(const QString& program);
    ~TerminalProgress();
    TerminalProgress(const TerminalProgress&) = delete;
    TerminalProgress& operator=(const TerminalProgress&) = delete;

    // A stage, on a line of its own.
    void stage(const QString& text);
    // The line that keeps being rewritten (percentages, counters).
    void update(const QString& text);

  private:
    void write(const QString& text);
    void endLine();

    QString prefix_;
    bool tty_;
    bool open_ = false;
    QString last_;
};

}  // namespace zat
