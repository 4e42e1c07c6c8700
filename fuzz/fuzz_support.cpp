/*
 * Writes the fuzz input to a file and reports success only when every byte was written.
 */
#include "fuzz_support.h"

#include <QFile>

namespace zat::fuzz {

bool writeFile(const QString& path, const std::uint8_t* data, std::size_t size) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytesOf(data, size)) == qint64(size);
}

}  // namespace zat::fuzz
