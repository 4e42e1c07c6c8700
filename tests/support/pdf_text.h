#pragma once

#include <QString>

namespace zat::test {

// The text of a PDF file as pdftotext (poppler-utils, installed by scripts/install_deps.sh)
// extracts it, page breaks as form feeds. Fails the test when the tool cannot be run.
QString pdfText(const QString& path);

}  // namespace zat::test
