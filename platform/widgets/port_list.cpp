#include "port_list.h"

#include <QFileInfo>
#include <QFont>
#include <QPalette>

#include "com_ports.h"
#include "serial_port_info.h"

namespace zat {

PortList::PortList(QWidget* parent) : QComboBox(parent) {}

void PortList::refreshToolTips() {
    const com_ports::ComPortMap map;
    const auto all = map.mappings();
    const std::vector<SerialPortFacts> known = knownSerialPorts();
    QFont present = font();
    present.setBold(true);
    const QColor empty = palette().color(QPalette::Disabled, QPalette::Text);
    for (int i = 0; i < count() && i < int(all.size()); ++i) {
        const com_ports::Mapping& m = all[std::size_t(i)];
        QString tip = com_ports::ComPortMap::toolTip(i + 1, m);
        const bool exists = !m.device.isEmpty() && QFileInfo::exists(m.device);
        if (exists) {
            const QString facts = describeSerialPort(known, m.device);
            if (!facts.isEmpty()) tip += u'\n' + facts;
        } else if (m.source == com_ports::Mapping::Source::Override) {
            tip += QStringLiteral("\nУстройства %1 сейчас нет.").arg(m.device);
        }
        setItemData(i, tip, Qt::ToolTipRole);
        setItemData(i, exists ? QVariant(present) : QVariant(), Qt::FontRole);
        setItemData(i, exists ? QVariant() : QVariant(empty), Qt::ForegroundRole);
    }
}

void PortList::showPopup() {
    refreshToolTips();
    QComboBox::showPopup();
}

}  // namespace zat
