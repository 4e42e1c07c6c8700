#include "text_files.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "zat_error.h"

namespace zat::files {

QByteArray readWholeFile(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists())
        throw ZatError(errnum::kFileNotFound, QStringLiteral("Файл не найден: %1").arg(path));
    QFile file(path);
    if (info.isDir() || !file.open(QIODevice::ReadOnly))
        throw ZatError(errnum::kFileIo, QStringLiteral("Не удается прочитать файл %1: %2")
                                            .arg(path, info.isDir() ? QStringLiteral("это папка")
                                                                    : file.errorString()));
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw ZatError(
            errnum::kFileIo,
            QStringLiteral("Не удается прочитать файл %1: %2").arg(path, file.errorString()));
    return bytes;
}

void replaceFile(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    auto fail = [&] {
        throw ZatError(
            errnum::kFileIo,
            QStringLiteral("Не удается записать файл %1: %2").arg(path, file.errorString()));
    };
    if (!file.open(QIODevice::WriteOnly)) fail();
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        fail();
    }
    if (!file.commit()) fail();
}

}  // namespace zat::files
