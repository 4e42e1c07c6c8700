#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace zat::sim {

// The image a fresh simulated device holds: a plausible installer's configuration, laid
// out byte by byte like a real device's memory (owners 1 and 2 and the data owner set,
// named zones, factory-like thresholds), so that a read shows something worth checking.
QByteArray defaultDeviceImage();

// How an image file is written: raw 1024 bytes, or 2048 hex digits.
enum class ImageFileForm { Binary, HexText };

struct LoadedImage {
    QByteArray image;
    ImageFileForm form = ImageFileForm::Binary;
};

// Reads an image file: exactly 1024 raw bytes, or text holding exactly 2048 hex digits
// (blanks and line breaks between them allowed). On failure returns nothing and says why.
std::optional<LoadedImage> loadImageFile(const QString& path, QString* error);
// Writes the image in the given form, replacing the file as a whole.
bool saveImageFile(const QString& path, const QByteArray& image, ImageFileForm form,
                   QString* error);

}  // namespace zat::sim
