/*
 * Keeps each program's remembered choices in one INI file in the per-user folder, under a group
 * named after the program. Load and save each open the file afresh. The port helpers convert
 * between a remembered device path and the list item that leads to that device today.
 */
#include "remembered_choices.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include "data_folder.h"

namespace zat {

namespace {

QString settingsFile() {
    return QDir(data_folder::userFolder()).filePath(QStringLiteral("zat-tools.conf"));
}

const QString kPortDevice = QStringLiteral("port/device");
const QString kPortNumber = QStringLiteral("port/number");
const QString kFlow = QStringLiteral("port/flow");
const QString kSettings = QStringLiteral("port/settings");
const QString kModem = QStringLiteral("modem/on");
const QString kDialNumber = QStringLiteral("modem/number");
const QString kLastFolder = QStringLiteral("files/lastFolder");
const QString kGeometry = QStringLiteral("window/geometry");

}  // namespace

RememberedChoices RememberedChoices::load(const QString& program) {
    QSettings s(settingsFile(), QSettings::IniFormat);
    s.beginGroup(program);
    RememberedChoices c;
    c.portDevice = s.value(kPortDevice).toString();
    c.portNumber = s.value(kPortNumber, 0).toInt();
    // Values outside the ranges the window knows fall back to "nothing remembered": 0 for the
    // port, -1 for the flow.
    if (c.portNumber < 0 || c.portNumber > com_ports::kCount) c.portNumber = 0;
    c.flow = s.value(kFlow, -1).toInt();
    if (c.flow < -1 || c.flow > 3) c.flow = -1;
    c.settings = s.value(kSettings).toString();
    c.modem = s.value(kModem, false).toBool();
    c.dialNumber = s.value(kDialNumber).toString();
    c.lastFolder = s.value(kLastFolder).toString();
    c.geometry = s.value(kGeometry).toByteArray();
    return c;
}

bool RememberedChoices::save(const QString& program) const {
    // The folder is created before the file is opened. mkpath's own result is not checked; a
    // failure shows later in the status after sync.
    QDir().mkpath(data_folder::userFolder());
    QSettings s(settingsFile(), QSettings::IniFormat);
    s.beginGroup(program);
    s.setValue(kPortDevice, portDevice);
    s.setValue(kPortNumber, portNumber);
    s.setValue(kFlow, flow);
    s.setValue(kSettings, settings);
    s.setValue(kModem, modem);
    s.setValue(kDialNumber, dialNumber);
    s.setValue(kLastFolder, lastFolder);
    s.setValue(kGeometry, geometry);
    s.endGroup();
    // sync writes now, so status() can tell whether the file was written before the result is
    // returned.
    s.sync();
    return s.status() == QSettings::NoError;
}

int RememberedChoices::portToSelect(const com_ports::ComPortMap& map) const {
    if (portDevice.isEmpty()) return 1;
    const std::vector<com_ports::Mapping> now = map.mappings();
    for (std::size_t i = 0; i < now.size(); ++i)
        if (now[i].device == portDevice && QFileInfo::exists(portDevice)) return int(i) + 1;
    return 1;
}

void RememberedChoices::rememberPort(const com_ports::ComPortMap& map, int number) {
    if (number < 1 || number > com_ports::kCount) {
        portNumber = 0;
        portDevice.clear();
        return;
    }
    portNumber = number;
    portDevice = map.mapping(number).device;
}

}  // namespace zat
