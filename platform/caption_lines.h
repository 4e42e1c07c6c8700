#pragma once

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace zat::caption_lines {

// Caption files: Windows-1251 text with CR LF line ends; each line is split at its first
// TAB into key and value (the value keeps further TABs and is not trimmed). Lines without
// a TAB are skipped.
using Entry = std::pair<QString, QString>;

// Splits file contents (already decoded) into lines; accepts CR LF, LF or CR.
QStringList splitLines(const QString& text);
// Key/value pairs of every line that has a TAB, in file order.
std::vector<Entry> parse(const QString& text);
// Lines joined with CR LF after each line.
QString join(const QStringList& lines);

}  // namespace zat::caption_lines
