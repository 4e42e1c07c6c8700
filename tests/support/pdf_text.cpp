/*
 * Runs pdftotext with "-" as output, reading the text from standard output as UTF-8; a failed
 * start, a run over 20 s or a non-zero exit fails the current test and gives an empty string.
 */
#include "pdf_text.h"

#include <gtest/gtest.h>

#include <QProcess>

namespace zat::test {

QString pdfText(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"),
            {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    if (!p.waitForFinished(20000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << "pdftotext " << path.toStdString() << " failed ("
                      << p.errorString().toStdString()
                      << "); it comes with poppler-utils: bash scripts/install_deps.sh";
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace zat::test
