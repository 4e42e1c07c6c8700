#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>

namespace zat::files {

// The GPRS configuration file: a five-line PHP script which, run by a web server, prints
// "UI", the settings image as compact hex text and its two-digit checksum.
//
//   <?php
//   //config for zat-u, Dodarezezir ver.2i0, 08.12.2026 20:28:49
//   //SW<firmware version>
//   echo "UI<2048 hex digits><checksum>";
//   ?>
//
// Every line ends with CR LF; the text is Windows-1251 (in practice ASCII).

inline const QString kConfiguratorVersion = QStringLiteral("2i0");

// Date and time as the file's second line shows them: "08.12.2026 20:28:49". A fixed form,
// so the proposed file name never picks up a path separator from a regional date format.
QString fileDateTimeText(const QDateTime& when);

// The name the save dialog proposes: the date and time without "." and ":", the blank as
// "_" ("08122026_202849"). No extension is added.
QString proposedGprsFileName(const QDateTime& when);

// Sum of the image bytes modulo 256 as two upper-case hex digits ("00", "0A").
QString imageChecksum(const QString& compactHex);

// The firmware version as the third line may carry it: only printable ASCII, and nothing
// that could end the PHP comment ("?>", a line break) or make the line look like the
// image line ("UI"); each such character becomes "_".
QString versionCommentText(const QString& version);
// The same for the note of the first comment line, which must not look like the version
// line either ("SW").
QString noteCommentText(const QString& note);

// The whole file. ZatError 13 when sendEeprom is not an image (2048 hex digits): the
// file would not be readable. A note (a backup's port and adapter) ends the first comment
// line after the date, made safe as versionCommentText makes the version.
QByteArray gprsFileBytes(const QString& sendEeprom, const QString& version, const QDateTime& when,
                         const QString& note = {});

// What the reader finds in a file: the version of the last "SW" line up to and including
// the image line, and the text after the first "UI" of the first line holding "UI" (at
// most 2048 characters). Lines after the image line are not looked at.
// The two characters after the image digits are the file's checksum.
struct GprsFileScan {
    std::optional<QString> version;
    std::optional<QString> imageDigits;
    std::optional<QString> checksumDigits;
};
GprsFileScan scanGprsFile(const QString& text);

// Whether the checksum written after the image is the image's own. The reader does not need
// it (files with a wrong one are still read), but a mismatch means the image line was
// changed after the file was written, perhaps by one wrong digit. A file without an image
// line has nothing to check and matches.
bool checksumMatches(const GprsFileScan& scan);
// "the checksum written in the file (3A) is not that of its image (3B)": what to warn with.
QString checksumMismatchText(const GprsFileScan& scan);

}  // namespace zat::files
