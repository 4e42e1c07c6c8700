/*
 * Maps the list items COM1: to COM16: to device files: a non-blank environment override wins,
 * otherwise COMn is the n-th entry of a fresh scan of the device directory. mappings scans once
 * and resolves all sixteen against that one list, while mapping and toolTip(n) scan anew on every
 * call. The static toolTip turns a resolved mapping into the item's help text.
 */
#include "com_ports.h"

#include <QDir>
#include <QRegularExpression>
#include <algorithm>

namespace zat::com_ports {
namespace {

// Names "<prefix><number>" in dir, in number order (ttyUSB2 before ttyUSB10).
QStringList numbered(const QDir& dir, const QString& prefix) {
    // Names such as ttyS1.bak pass the wildcard listing but fail this anchored pattern, so only
    // the prefix followed by digits alone is kept.
    const QRegularExpression re(QStringLiteral("^%1(\\d+)$").arg(prefix));
    std::vector<std::pair<qulonglong, QString>> found;
    // QDir::System is needed because device files are neither regular files nor directories.
    const QStringList names = dir.entryList({prefix + QLatin1Char('*')},
                                            QDir::System | QDir::Files | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        const auto m = re.match(name);
        if (m.hasMatch()) found.emplace_back(m.captured(1).toULongLong(), dir.filePath(name));
    }
    // Pairs sort by their numeric value first, so ttyS2 comes before ttyS10, which a sort by name
    // would reverse.
    std::sort(found.begin(), found.end());
    QStringList out;
    for (const auto& f : found) out.append(f.second);
    return out;
}

bool validNumber(int n) {
    return n >= 1 && n <= kCount;
}

}  // namespace

QString itemName(int n) {
    return QStringLiteral("COM%1:").arg(n);
}

QStringList itemNames() {
    QStringList out;
    for (int n = 1; n <= kCount; ++n) out.append(itemName(n));
    return out;
}

QString variableName(int n) {
    return QStringLiteral("ZAT_COM%1").arg(n);
}

ComPortMap::ComPortMap(QString devDir, Lookup env)
    : devDir_(std::move(devDir)), env_(std::move(env)) {}

ComPortMap::Lookup ComPortMap::systemEnvironment() {
    return [](const QString& name) { return qEnvironmentVariable(name.toLatin1().constData()); };
}

QStringList ComPortMap::automaticDevices() const {
    const QDir dir(devDir_);
    return numbered(dir, QStringLiteral("ttyUSB")) + numbered(dir, QStringLiteral("ttyACM")) +
           numbered(dir, QStringLiteral("ttyS"));
}

Mapping ComPortMap::resolve(int n, const QStringList& automatic) const {
    if (!validNumber(n)) return {};
    // A missing lookup, or a value that is blank after trimming, counts as unset and falls through
    // to the automatic list.
    const QString value = env_ ? env_(variableName(n)).trimmed() : QString();
    if (!value.isEmpty()) {
        // A bare name is taken relative to devDir_, so "ttyUSB1" becomes /dev/ttyUSB1; the path is
        // not checked for existence here.
        const QString path =
            value.startsWith(QLatin1Char('/')) ? value : QDir(devDir_).filePath(value);
        return {path, Mapping::Source::Override};
    }
    // With two devices found, COM3: and above get an empty mapping whose source is Source::None.
    if (n > automatic.size()) return {};
    const QString& path = automatic[n - 1];
    // dirName gives the last path component, e.g. ttyUSB0 for /dev/ttyUSB0, which decides between
    // USB adapter and built-in port.
    const QString name = QDir(path).dirName();
    const bool usb =
        name.startsWith(QLatin1String("ttyUSB")) || name.startsWith(QLatin1String("ttyACM"));
    return {path, usb ? Mapping::Source::UsbAdapter : Mapping::Source::BuiltIn};
}

Mapping ComPortMap::mapping(int n) const {
    return resolve(n, automaticDevices());
}

std::vector<Mapping> ComPortMap::mappings() const {
    const QStringList automatic = automaticDevices();
    std::vector<Mapping> out;
    for (int n = 1; n <= kCount; ++n) out.push_back(resolve(n, automatic));
    return out;
}

QString ComPortMap::toolTip(int n) const {
    return toolTip(n, mapping(n));
}

QString ComPortMap::toolTip(int n, const Mapping& m) {
    const QString item = itemName(n);
    const QString var = variableName(n);
    switch (m.source) {
        case Mapping::Source::Override:
            return QStringLiteral("%1 = %2 (задано переменной окружения %3)")
                .arg(item, m.device, var);
        case Mapping::Source::UsbAdapter:
            return QStringLiteral("%1 = %2 (USB-адаптер; другое устройство: %3=/dev/...)")
                .arg(item, m.device, var);
        case Mapping::Source::BuiltIn:
            return QStringLiteral("%1 = %2 (порт компьютера; другое устройство: %3=/dev/...)")
                .arg(item, m.device, var);
        case Mapping::Source::None:
            break;
    }
    // Reached for Source::None, including an out-of-range n; chopped(1) drops the item's trailing
    // colon, so the text starts "COM3:" and not "COM3::".
    return QStringLiteral("%1: устройства нет (подключите USB-кабель или задайте %2=/dev/...)")
        .arg(QStringView(item).chopped(1), var);
}

}  // namespace zat::com_ports
