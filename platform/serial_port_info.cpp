#include "serial_port_info.h"

#include <QFileInfo>
#include <QStringList>

namespace zat {

QString describeSerialPort(const std::vector<SerialPortFacts>& known, const QString& device) {
    const QString real = QFileInfo(device).canonicalFilePath();
    for (const SerialPortFacts& f : known) {
        if (f.systemLocation != device && f.systemLocation != real) continue;
        QStringList lines;
        if (!f.description.isEmpty()) lines << QStringLiteral("Описание: ") + f.description;
        if (!f.manufacturer.isEmpty()) lines << QStringLiteral("Изготовитель: ") + f.manufacturer;
        if (!f.serialNumber.isEmpty()) lines << QStringLiteral("Серийный номер: ") + f.serialNumber;
        if (f.vendorId >= 0 && f.productId >= 0)
            lines << QStringLiteral("USB: %1:%2")
                         .arg(f.vendorId, 4, 16, QLatin1Char('0'))
                         .arg(f.productId, 4, 16, QLatin1Char('0'));
        return lines.join(u'\n');
    }
    return {};
}

}  // namespace zat
