#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <vector>

#include "serial_port_info.h"

// What a device command did on one port, as one record: the line of a report file and the
// object --json prints.

namespace zat::cli {

// Who the device on a port is, as far as the system tells.
struct DeviceIdentity {
    QString port;           // the path given ("/dev/ttyUSB0", a link to it)
    QString stableName;     // "/dev/serial/by-id/usb-…" when such a link points at the port
    QString adapterSerial;  // the USB adapter's serial number, when known
    QString usbId;          // "0403:6001", when known
};

// The identity of device: the by-id link that resolves to the same device (the folder is
// /dev/serial/by-id unless another is given), and what the facts say of it.
DeviceIdentity identifyPort(const QString& device, const std::vector<SerialPortFacts>& known,
                            const QString& byIdFolder = QStringLiteral("/dev/serial/by-id"));

struct DeviceRecord {
    QDateTime time;  // when the work on the port began
    DeviceIdentity identity;
    QString firmware;  // the device's firmware version, once seen
    QString action;    // "read", "write", "verify", "backup", "sms", "line"
    QString result;    // "ok", "failed" or "same"
    QString reason;    // in words: what was done, or what went wrong
    QString backup;    // the backup file kept (the one before a write)
    int changed = -1;  // settings that differ between the device and the file; -1: unknown
    qint64 durationMs = 0;
};

// The columns of a report, in order.
const QStringList& reportColumns();
// The record's values in the order of reportColumns(), as text.
QStringList recordValues(const DeviceRecord& r);
// One CSV line (with its line end): fields with a comma, a quote or a line break quoted,
// quotes doubled.
QString csvLine(const QStringList& fields);
// The record as a JSON object with typed values (changed and duration_ms numbers, changed
// null when unknown, empty texts null).
QJsonObject recordJson(const DeviceRecord& r);

// Appends the record to the report file: CSV, or one JSON object a line when the name ends
// in ".jsonl". The file is never rewritten: the header comes first only when the file is new
// or empty, and each row goes out whole in one write followed by fsync, under a lock, so
// that neither a crash nor another program appending to the same file leaves half a row.
// Throws CommandError when the file cannot be written.
void appendReport(const QString& path, const DeviceRecord& r);

}  // namespace zat::cli
