/*
 * A port combo box that rebuilds its item tool tips from the current port mappings just before its
 * popup opens.
 */
#include "port_list.h"

#include "com_ports.h"

namespace zat::ui {

PortList::PortList(QWidget* parent) : QComboBox(parent) {}

void PortList::refreshToolTips() {
    const com_ports::ComPortMap map;
    const auto all = map.mappings();
    for (int i = 0; i < count() && i < int(all.size()); ++i)
        setItemData(i, com_ports::ComPortMap::toolTip(i + 1, all[std::size_t(i)]), Qt::ToolTipRole);
}

void PortList::showPopup() {
    refreshToolTips();
    QComboBox::showPopup();
}

}  // namespace zat::ui
