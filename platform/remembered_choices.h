#pragma once

#include <QByteArray>
#include <QString>

#include "com_ports.h"

namespace zat {

// What a window remembers of its last run, per user and per program: the port and how it
// was used, the number dialled, the folder of the last file dialog and the window's size
// and position. Kept in "zat-tools.conf" of the per-user folder (data_folder::userFolder),
// one group per program.
struct RememberedChoices {
    // The port: the device it led to and its list item (1..16; 0: nothing remembered).
    // Only the device counts when the port is chosen again (a USB adapter may come back
    // under another item); a device that is gone gives the default item.
    QString portDevice;
    int portNumber = 0;
    int flow = -1;     // index of the flow control list; -1: nothing remembered
    QString settings;  // "115200,n,8,1"; empty: nothing remembered
    bool modem = false;
    QString dialNumber;
    QString lastFolder;
    QByteArray geometry;  // as QWidget::saveGeometry gives it

    // Reads the choices of `program` ("zat_configurator", "zat_loader"); defaults when none.
    static RememberedChoices load(const QString& program);
    // Writes them; false when the file cannot be written.
    bool save(const QString& program) const;

    // The list item (1..16) to select now: the item that leads to the remembered device
    // today; 1, the item selected at start, when that device is gone or none was
    // remembered.
    int portToSelect(const com_ports::ComPortMap& map) const;
    // Remembers the list item `number` (1..16) and the device it leads to now.
    void rememberPort(const com_ports::ComPortMap& map, int number);
};

}  // namespace zat
