/*
 * Matches device paths against the known serial ports and names devices by their stable links.
 * factsOf and describeSerialPort find a port's facts by its path or by the path's real target.
 * StableNames collects the symbolic links of one folder once, so that of() can answer for any
 * device later.
 */
#include "serial_port_info.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace zat {

const SerialPortFacts* factsOf(const std::vector<SerialPortFacts>& known, const QString& device) {
    // A link, such as a by-id name, matches through its canonical path.
    const QString real = QFileInfo(device).canonicalFilePath();
    for (const SerialPortFacts& f : known)
        if (f.systemLocation == device || f.systemLocation == real) return &f;
    return nullptr;
}

QString describeSerialPort(const std::vector<SerialPortFacts>& known, const QString& device) {
    const SerialPortFacts* f = factsOf(known, device);
    if (!f) return {};
    QStringList lines;
    if (!f->description.isEmpty()) lines << QStringLiteral("Описание: ") + f->description;
    if (!f->manufacturer.isEmpty()) lines << QStringLiteral("Изготовитель: ") + f->manufacturer;
    if (!f->serialNumber.isEmpty()) lines << QStringLiteral("Серийный номер: ") + f->serialNumber;
    // Both ids must be non-negative. Each prints as four lowercase hex digits: 1027 and 24577 give
    // "USB: 0403:6001".
    if (f->vendorId >= 0 && f->productId >= 0)
        lines << QStringLiteral("USB: %1:%2")
                     .arg(f->vendorId, 4, 16, QLatin1Char('0'))
                     .arg(f->productId, 4, 16, QLatin1Char('0'));
    return lines.join(u'\n');
}

StableNames::StableNames(const QString& folder) {
    const QDir dir(folder);
    // Broken links (an adapter being unplugged) are left out: they lead nowhere.
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& entry : entries) {
        if (!entry.isSymLink()) continue;
        const QString target = entry.canonicalFilePath();
        if (!target.isEmpty()) links_.emplace_back(entry.absoluteFilePath(), target);
    }
}

QString StableNames::of(const QString& device) const {
    const QString real = QFileInfo(device).canonicalFilePath();
    // A device that does not exist has no canonical path and so no stable name. Otherwise the
    // first link in name order that resolves to the same file wins.
    if (real.isEmpty()) return {};
    for (const auto& [link, target] : links_)
        if (target == real) return link;
    return {};
}

QString StableNames::summary() const {
    QString out;
    for (const auto& [link, target] : links_) out += link + u'>' + target + u'\n';
    return out;
}

}  // namespace zat
