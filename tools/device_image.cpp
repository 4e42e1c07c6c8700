#include "device_image.h"

#include <QFile>

#include "device_messages.h"
#include "whole_file.h"

namespace zat::sim {

namespace {

void put(QByteArray& img, int at, const QByteArray& bytes) {
    for (int i = 0; i < bytes.size(); ++i) img[at + i] = bytes[i];
}

void putDialRecord(QByteArray& img, int record, const QByteArray& phone) {
    const int at = 57 + 19 * record;
    const bool dataOwner = record == 8;
    if (phone.isEmpty()) {
        put(img, at, dataOwner ? QByteArray("ftd\r,") : QByteArray("ftd;\r,"));
    } else {
        put(img, at, "ATD" + phone + (dataOwner ? QByteArray(",") : QByteArray(";,")));
    }
}

}  // namespace

QByteArray defaultDeviceImage() {
    QByteArray img(msg::kImageSize, '\0');
    img[0] = char(0xFF);   // all inputs monitored
    img[1] = char(0x02);   // alarm tone
    img[3] = char(0x04);   // input 3 triggers on "minus"
    img[4] = char(0xFB);   // long call: inputs 1, 2, 4..8
    img[6] = char(0xD5);   // full cycle, arming call+SMS, disarming long+SMS
    img[7] = char(0x80);   // data to the web server on alarm
    img[9] = char(0xFF);   // every owner called
    img[10] = char(0xFF);  // brief SMS
    for (int r = 0; r < 8; ++r) img[11 + r] = char(0xFF);  // every owner told of every input
    for (int i = 0; i < 8; ++i) img[19 + i] = char(20);    // input filter 200 ms
    img[27] = char(0x04);                                  // input 3 on any change
    img[28] = char(0x04);                                  // input 3 is the arming input
    img[30] = char(0xFB);                                  // continuous siren
    img[32] = char(0xFB);                                  // SMS
    img[33] = char(0x04);                                  // input 3 watched while disarmed
    img[34] = char(0xFF);                                  // all watched while armed
    put(img, 36, QByteArray("ATD433;\r,"));
    put(img, 46, QByteArray("*111#\"\r,"));
    putDialRecord(img, 0, "+380671234567");
    putDialRecord(img, 1, "0501112233");
    for (int r = 2; r < 8; ++r) putDialRecord(img, r, {});
    putDialRecord(img, 8, "+380679876543");
    put(img, 249, "7q");
    img[259] = char(30);    // arming delay
    img[260] = char(30);    // alarm delay
    img[261] = char(30);    // analogue threshold 3.0 V
    img[262] = char(135);   // mains threshold 13.5 V
    img[263] = char(60);    // siren 60 s
    img[266] = char(113);   // battery 11.3 V
    img[267] = char(0x07);  // e-mail on both temperatures, GPRS on arming
    img[269] = char(0x01);
    img[270] = char(0x01);
    img[271] = char(1);  // short siren 0.15
    for (int i = 0; i < 8; ++i) put(img, 272 + 4 * i, QByteArray("Zon") + char('1' + i));
    for (int i = 0; i < 3; ++i) put(img, 304 + 4 * i, QByteArray("Out") + char('1' + i));
    img[320] = char(0xFF);                                    // auto-answer for every owner
    for (int r = 0; r < 8; ++r) img[324 + r] = char(1 << r);  // caller called back
    img[340] = char(0x01);
    img[342] = char(1);
    img[343] = char(0);
    img[344] = char(5);
    for (int i = 0; i < 3; ++i) img[345 + i] = char(5);
    img[356] = char(0x62);  // -30
    img[357] = char(0xD0);  // +80
    img[358] = char(10);
    img[359] = char(0x85);  // +5
    img[360] = char(0xB2);  // +50
    img[361] = char(10);
    img[362] = char(0x96);  // +22
    img[363] = char(0x03);
    img[365] = char(0xFF);
    put(img, 448, "internet,");
    put(img, 480, "192.0.2.10,");
    put(img, 505, "80,");
    put(img, 752, ";");
    for (int i = 0; i < 8; ++i) put(img, 768 + 32 * i, QByteArray("ZONA") + char('1' + i));
    return img;
}

std::optional<LoadedImage> loadImageFile(const QString& path, QString* error) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error) *error = QStringLiteral("cannot read %1: %2").arg(path, f.errorString());
        return std::nullopt;
    }
    const QByteArray data = f.read(64 * 1024);
    if (data.size() == msg::kImageSize) return LoadedImage{data, ImageFileForm::Binary};
    QByteArray digits;
    for (char c : data) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
        const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (!hex) {
            digits.clear();
            break;
        }
        digits.append(c);
    }
    if (digits.size() == 2 * msg::kImageSize) {
        return LoadedImage{QByteArray::fromHex(digits), ImageFileForm::HexText};
    }
    if (error) {
        *error = QStringLiteral("%1 is neither 1024 raw bytes nor 2048 hex digits").arg(path);
    }
    return std::nullopt;
}

bool saveImageFile(const QString& path, const QByteArray& image, ImageFileForm form,
                   QString* error) {
    const QByteArray data = form == ImageFileForm::Binary ? image : image.toHex().toUpper() + '\n';
    try {
        writeWholeFile(path, data);
    } catch (const FileWriteError& e) {
        if (error) *error = e.shellText();
        return false;
    }
    return true;
}

}  // namespace zat::sim
