#include "firmware_file.h"

#include <QFileInfo>

#include "zat_error.h"

namespace zat::loader {

void FirmwareFile::open(const QString& path) {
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

}  // namespace zat::loader
