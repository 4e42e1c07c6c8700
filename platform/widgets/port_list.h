#pragma once

#include <QComboBox>
#include <QStringList>
#include <functional>
#include <vector>

#include "com_ports.h"
#include "serial_port_info.h"

class QFileSystemWatcher;
class QTimer;

namespace zat {

// The list of ports "COM1:" to "COM16:" of either window. The item texts stay those names
// (the window's model and the caption file see only them); under each name the list shows
// the device it opens, the adapter's stable name (/dev/serial/by-id/...) and its serial
// number when the system knows them. Each item's tool tip says how to change the device and
// what the system knows of it; items that lead to a device are bold, empty ones greyed; a
// screen reader hears the item's name with its device.
//
// The facts are read when the list opens (start-up stays cheap). Once the window is shown the
// list also watches the device folders, with a slow poll besides, so an adapter plugged in or
// pulled out while the window is open shows at once; when the chosen device moves to another
// item (an adapter before it was pulled out), the choice follows it as if the user had chosen
// it (the activated signal), unless the list is disabled (the port is open).
class PortList : public QComboBox {
    Q_OBJECT
  public:
    // Where the list looks; tests give folders and a list of ports of their own.
    struct Sources {
        QString deviceFolder = QStringLiteral("/dev");
        QString stableNameFolder = QString::fromLatin1(kSerialByIdFolder);
        com_ports::ComPortMap::Lookup environment = com_ports::ComPortMap::systemEnvironment();
        std::function<std::vector<SerialPortFacts>()> knownPorts = knownSerialPorts;
        int pollMs = 5000;   // the fallback when a folder cannot be watched
        int settleMs = 250;  // a plugged adapter's device and its links come one after another
    };
    // The role of the line under an item's name.
    static constexpr int DetailRole = Qt::UserRole + 1;

    explicit PortList(QWidget* parent = nullptr);
    void setSources(Sources sources);
    // Reads the devices and what the system knows of them into the items now.
    void refresh();
    // Starts watching (done by itself once the list is first shown).
    void startWatching();
    void showPopup() override;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    // Where each item leads now, from the folders alone (no question to the system).
    struct Layout {
        std::vector<com_ports::Mapping> mappings;
        std::vector<bool> present;
        std::vector<QString> stableNames;
        QString summary;  // all of it as text, for telling whether anything changed
        // What the chosen item is: its stable name, else its device; empty when none.
        QString identity(int item) const;
    };
    Layout survey() const;
    void checkForChanges();
    void fill(const Layout& layout);
    void watchFolders();
    void followChoice(const Layout& before, const Layout& now);

    Sources sources_;
    Layout last_;
    bool watching_ = false;
    bool filled_ = false;
    QFileSystemWatcher* watcher_ = nullptr;
    QTimer* settle_ = nullptr;
    QTimer* poll_ = nullptr;
};

}  // namespace zat
