/*
 * Opens a firmware file for reading byte by byte, and separately measures a file's layout against
 * its header. open replaces any earlier file, and readByte turns a closed file or a failed read
 * into a ZatError. inspect opens a temporary FirmwareFile of its own, so it never touches the file
 * a transfer is reading.
 */
#include "firmware_file.h"

#include <QFileInfo>

#include "zat_error.h"

namespace zat::loader {

void FirmwareFile::open(const QString& path) {
    // Closing first means a failed open leaves nothing open, not the previous file.
    file_.close();
    file_.setFileName(path);
    const QFileInfo info(path);
    if (!info.exists())
        throw ZatError(errnum::kFileNotFound, QStringLiteral("Файл не найден: ") + path);
    if (info.isDir() || !file_.open(QIODevice::ReadOnly))
        throw ZatError(errnum::kFileIo, QStringLiteral("Не удается открыть файл: ") + path);
    size_ = file_.size();
}

qint64 FirmwareFile::remaining() const {
    return file_.isOpen() ? size_ - file_.pos() : 0;
}

unsigned char FirmwareFile::readByte() {
    char c = 0;
    if (!file_.isOpen())
        throw ZatError(kFileClosed, QStringLiteral("Файл прошивки закрыт, чтение невозможно"));
    if (!file_.getChar(&c))
        throw ZatError(errnum::kFileIo,
                       QStringLiteral("Ошибка чтения файла: ") + file_.errorString());
    return static_cast<unsigned char>(c);
}

FirmwareFile::Layout FirmwareFile::inspect(const QString& path) {
    FirmwareFile f;
    f.open(path);
    Layout l;
    l.size = f.size_;
    // peek leaves the read position at 0, and a file shorter than the header keeps the counts at
    // 0.
    const QByteArray head = f.file_.peek(kHeaderBytes);
    if (head.size() == kHeaderBytes) {
        const auto byte0 = static_cast<unsigned char>(head[0]);
        const auto byte2 = static_cast<unsigned char>(head[2]);
        // For example, byte0 250 and byte2 10 give (250 + 17) % 256 = 11 units.
        l.announcedUnits = (byte0 + ((byte2 + 7) % 256)) % 256;
        // For example, a 2084-byte file gives 2080 / 1040 = 2 whole blocks and 0 trailing bytes.
        l.wholeBlocks = (l.size - kHeaderBytes) / kBlockBytes;
        l.trailingBytes = (l.size - kHeaderBytes) % kBlockBytes;
    }
    return l;
}

}  // namespace zat::loader
