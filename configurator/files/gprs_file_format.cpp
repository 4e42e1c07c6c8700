/*
 * Writes and reads the GPRS configuration file. gprsFileBytes checks that the image is 2048
 * upper-case hex digits. It then builds the five lines, puts the checksum from imageChecksum after
 * the image, and encodes the joined text as Windows-1251. The version and the note are passed
 * through versionCommentText and noteCommentText so their comment lines cannot end the PHP block
 * or hold the "UI" and "SW" marks that scanGprsFile searches for. scanGprsFile reads a file's text
 * back into a GprsFileScan, which checksumMatches and checksumMismatchText then judge against a
 * freshly computed checksum.
 */
#include "gprs_file_format.h"

#include <QStringList>

#include "caption_lines.h"
#include "cp1251.h"
#include "zat_error.h"

namespace zat::files {
namespace {

constexpr int kImageBytes = 1024;
constexpr int kImageDigits = 2 * kImageBytes;

// Only digits and upper-case A to F pass, so an image written in lower-case hex is refused with
// the same error as a short one.
bool isImageText(const QString& hex) {
    if (hex.size() != kImageDigits) return false;
    for (QChar c : hex)
        if (!((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F'))) return false;
    return true;
}

}  // namespace

QString fileDateTimeText(const QDateTime& when) {
    return when.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
}

// Example: "08.12.2026 20:28:49" loses its dots and colons and becomes "08122026_202849".
QString proposedGprsFileName(const QDateTime& when) {
    QString name = fileDateTimeText(when);
    name.remove(u'.');
    name.remove(u':');
    name.replace(u' ', u'_');
    return name;
}

// Reads the text two characters at a time: a trailing odd digit is ignored, and a pair that is not
// hex adds 0. Example: "FF01" gives (255 + 1) % 256 = 0, so "00".
QString imageChecksum(const QString& compactHex) {
    unsigned sum = 0;
    for (qsizetype i = 0; i + 2 <= compactHex.size(); i += 2)
        sum = (sum + compactHex.mid(i, 2).toUInt(nullptr, 16)) % 256;
    return QStringLiteral("%1").arg(sum, 2, 16, QLatin1Char('0')).toUpper();
}

// Example: "1.0?>UI" becomes "1.0_>U_". A CR or LF lies outside 32 to 126 and also becomes "_".
QString versionCommentText(const QString& version) {
    QString out = version;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const QChar c = out[i];
        const bool printable = c.unicode() >= 32 && c.unicode() <= 126;
        const bool endsComment = c == u'?' && i + 1 < out.size() && out[i + 1] == u'>';
        const bool makesImageLine = c == u'I' && i > 0 && out[i - 1] == u'U';
        if (!printable || endsComment || makesImageLine) out[i] = u'_';
    }
    return out;
}

QString noteCommentText(const QString& note) {
    // Runs after versionCommentText, so the note is already printable and free of "?>" and "UI".
    // Here the W of any "SW" becomes "_", so "PSW" gives "PS_".
    QString out = versionCommentText(note);
    for (qsizetype i = 1; i < out.size(); ++i)
        if (out[i] == u'W' && out[i - 1] == u'S') out[i] = u'_';
    return out;
}

QByteArray gprsFileBytes(const QString& sendEeprom, const QString& version, const QDateTime& when,
                         const QString& note) {
    // The image is refused before any line is built, so a bad image yields no bytes at all.
    if (!isImageText(sendEeprom))
        throw ZatError(
            errnum::kBadData,
            QStringLiteral("Образ настроек неполон (%1 знаков вместо %2): файл не записан")
                .arg(sendEeprom.size())
                .arg(kImageDigits));
    const QStringList lines = {
        QStringLiteral("<?php"),
        QStringLiteral("//config for zat-u, Dodarezezir ver.") + kConfiguratorVersion +
            QStringLiteral(", ") + fileDateTimeText(when) +
            (note.isEmpty() ? QString() : QStringLiteral(", ") + noteCommentText(note)),
        QStringLiteral("//SW") + versionCommentText(version),
        QStringLiteral("echo \"UI") + sendEeprom + imageChecksum(sendEeprom) +
            QStringLiteral("\";"),
        QStringLiteral("?>"),
    };
    return cp1251::encode(caption_lines::join(lines));
}

// Each line holding "SW" replaces the version found so far, and the first line holding "UI" ends
// the scan. A short image line gives shorter or empty digit strings, not absent ones.
GprsFileScan scanGprsFile(const QString& text) {
    static const QString kVersionMark = QStringLiteral("SW");
    static const QString kImageMark = QStringLiteral("UI");
    GprsFileScan scan;
    for (const QString& line : caption_lines::splitLines(text)) {
        const qsizetype sw = line.indexOf(kVersionMark);
        if (sw >= 0) scan.version = line.mid(sw + kVersionMark.size());
        const qsizetype ui = line.indexOf(kImageMark);
        if (ui >= 0) {
            scan.imageDigits = line.mid(ui + kImageMark.size(), kImageDigits);
            scan.checksumDigits = line.mid(ui + kImageMark.size() + kImageDigits, 2);
            break;
        }
    }
    return scan;
}

bool checksumMatches(const GprsFileScan& scan) {
    // The written checksum is compared without regard to case. An image with nothing written after
    // it compares an empty text, so it does not match.
    if (!scan.imageDigits) return true;
    return scan.checksumDigits.value_or(QString()).toUpper() == imageChecksum(*scan.imageDigits);
}

QString checksumMismatchText(const GprsFileScan& scan) {
    const QString written = scan.checksumDigits.value_or(QString());
    return QStringLiteral("the checksum written in the file (%1) is not that of its image (%2)")
        .arg(written.isEmpty() ? QStringLiteral("none") : written,
             imageChecksum(scan.imageDigits.value_or(QString())));
}

}  // namespace zat::files
