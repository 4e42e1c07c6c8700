/*
 * Prints stage lines and a rewritten progress line to stderr, but only when stderr is a terminal.
 * update leaves its line open, and stage or the destructor ends that line with a newline first.
 */
#include "terminal_progress.h"

#include <unistd.h>

#include <QByteArray>
#include <cstdio>

namespace zat {

TerminalProgress::TerminalProgress(const QString& program)
    : prefix_(program + QStringLiteral(": ")), tty_(::isatty(::fileno(stderr)) == 1) {}

TerminalProgress::~TerminalProgress() {
    endLine();
}

void TerminalProgress::stage(const QString& text) {
    if (!tty_) return;
    endLine();
    write(prefix_ + text + u'\n');
}

void TerminalProgress::update(const QString& text) {
    if (!tty_ || text == last_) return;
    last_ = text;
    // The carriage return goes back to the line start, and ESC [K erases whatever a longer earlier
    // text left behind.
    write(u'\r' + prefix_ + text + QStringLiteral("\x1b[K"));
    open_ = true;
}

void TerminalProgress::write(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

void TerminalProgress::endLine() {
    if (open_) write(QStringLiteral("\n"));
    open_ = false;
    last_.clear();
}

}  // namespace zat
