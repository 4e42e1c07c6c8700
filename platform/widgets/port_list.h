#pragma once

#include <QComboBox>

namespace zat {

// The list of ports "COM1:" to "COM16:" of either window. Each item's tool tip names the
// device it opens, how to change that and what the system knows of the device (its
// description, maker, serial number, USB vendor:product); items that lead to a device are
// shown in bold, empty ones greyed. All of it is read afresh whenever the list opens, so a
// cable plugged in after the start is found.
class PortList : public QComboBox {
    Q_OBJECT
  public:
    explicit PortList(QWidget* parent = nullptr);
    void refreshToolTips();
    void showPopup() override;
};

}  // namespace zat
