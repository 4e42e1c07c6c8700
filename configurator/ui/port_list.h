#pragma once

#include <QComboBox>

namespace zat::ui {

// The list of ports "COM1:" to "COM16:": each item's tool tip names the device it opens
// and how to change that, read afresh whenever the list opens (a cable plugged in after
// the start is found).
class PortList : public QComboBox {
    Q_OBJECT
  public:
    explicit PortList(QWidget* parent = nullptr);
    void refreshToolTips();
    void showPopup() override;
};

}  // namespace zat::ui
