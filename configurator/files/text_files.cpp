#include "text_files.h"

#include <QFile>
#include <QFileInfo>

#include "whole_file.h"
#include "zat_error.h"

namespace zat::files {

QByteArray readWholeFile(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists())
        throw ZatError(errnum::kFileNotFound, QStringLiteral("Файл не найден: %1").arg(path));
    QFile file(path);
    auto refuse = [&path](const QString& why) {
        throw ZatError(errnum::kFileIo,
                       QStringLiteral("Не удается прочитать файл %1: %2").arg(path, why));
    };
    if (info.isDir()) refuse(QStringLiteral("это папка"));
    // Checked before opening: opening a pipe would wait for a writer.
    if (!info.isFile()) refuse(QStringLiteral("это не обычный файл"));
    const QString tooLarge =
        QStringLiteral("файл больше %1 КБ, это не файл конфигурации").arg(kMaxTextFileBytes / 1024);
    if (info.size() > kMaxTextFileBytes) refuse(tooLarge);
    if (!file.open(QIODevice::ReadOnly)) refuse(file.errorString());
    // A file that grows while it is read is still cut at the limit.
    QByteArray bytes = file.read(kMaxTextFileBytes + 1);
    if (bytes.size() > kMaxTextFileBytes) refuse(tooLarge);
    if (file.error() != QFileDevice::NoError)
        throw ZatError(
            errnum::kFileIo,
            QStringLiteral("Не удается прочитать файл %1: %2").arg(path, file.errorString()));
    return bytes;
}

void replaceFile(const QString& path, const QByteArray& bytes) {
    writeWholeFile(path, bytes);
}

}  // namespace zat::files
