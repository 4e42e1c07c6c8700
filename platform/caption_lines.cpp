/*
 * Turns decoded caption text into lines and key/value pairs, and joins lines back with CR LF after
 * each; parse builds on splitLines, so it accepts CR LF, LF or CR line ends.
 */
#include "caption_lines.h"

namespace zat::caption_lines {

QStringList splitLines(const QString& text) {
    QStringList lines;
    QString current;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\r' || c == u'\n') {
            lines.append(current);
            current.clear();
            // A CR directly followed by LF is one line end, so "a\r\nb" gives two lines and not
            // three with an empty one between them.
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        } else {
            current.append(c);
        }
    }
    // A last line without a line end still counts, but a text ending in a line end adds no empty
    // line after it; empty lines inside the text are kept.
    if (!current.isEmpty()) lines.append(current);
    return lines;
}

std::vector<Entry> parse(const QString& text) {
    std::vector<Entry> entries;
    for (const QString& line : splitLines(text)) {
        const qsizetype tab = line.indexOf(u'\t');
        if (tab < 0) continue;
        entries.emplace_back(line.left(tab), line.mid(tab + 1));
    }
    return entries;
}

QString join(const QStringList& lines) {
    QString out;
    for (const QString& l : lines) {
        out += l;
        out += QStringLiteral("\r\n");
    }
    return out;
}

}  // namespace zat::caption_lines
