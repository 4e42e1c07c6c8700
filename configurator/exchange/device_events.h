#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <array>
#include <optional>
#include <vector>

// What the device exchange learns from the device, as values: for whoever follows it
// (the window's presenter, the command line) without reading any window element.

namespace zat::exchange {

struct StatusFields;

// One status frame of the device.
struct DeviceStatus {
    // The firmware version the frame carries; empty when it was too short for one.
    QString firmwareVersion;
    double analogVolts = 0;  // analogue input
    double supplyVolts = 0;
    // External temperature sensor, whole degrees Celsius; none without a sensor value.
    std::optional<int> temperature;
    std::array<bool, 8> inputAlarm{};  // inputs 1..8: in alarm
    std::array<bool, 3> outputOn{};    // outputs 1..3: switched on
    bool armed = false;                // the guard
};

// The state bytes and version text of a frame as values.
DeviceStatus deviceStatus(const StatusFields& fields, const QString& version);

// What the exchange is doing for whoever asked: the request pending or under way.
enum class ExchangeStep {
    Idle,          // answering status frames with polls
    Reading,       // the settings were asked for; their reply is awaited or arriving
    Writing,       // a write is pending, under way, or awaits its acknowledgement
    ReadingBack,   // an acknowledged write: the settings are being read back to check it
    SettingClock,  // the clock request is pending or awaits its reply
};

// The device's clock as its reply gave it.
struct DeviceClock {
    QString text;    // "yy/MM/dd,hh:mm:ss" as the device sent it
    QDateTime time;  // the same as a local time; invalid when the text is not a time
};
// "13/12/31,23:59:59" as 2013-12-31 23:59:59 local time; invalid for anything else.
QDateTime deviceClockTime(const QString& text);

// How the check of the last write ended.
struct WriteVerification {
    enum class Outcome {
        None,         // no write has been checked
        Pending,      // the read-back is still to come
        Same,         // the device holds exactly the image written
        Different,    // it holds something else (differences lists the offsets)
        BadChecksum,  // the read-back came with a wrong checksum: nothing can be said
        NoReply,      // the device did not send its settings back
    };
    Outcome outcome = Outcome::None;
    QByteArray written;   // the image sent (1024 bytes)
    QByteArray readBack;  // the image the device sent back (Same, Different)
    std::vector<int> differences;
};

// Follows the exchange. Every call comes from inside the exchange, after the window (if
// any) has been updated for the same event; an observer only takes note, it does not
// start exchanges of its own from here.
class DeviceObserver {
  public:
    virtual ~DeviceObserver() = default;
    // A status frame has been taken (and is answered next).
    virtual void statusReceived(const DeviceStatus&) {}
    // The percentage done of a read reply arriving or a write going out.
    virtual void progressed(ExchangeStep, int /*percent*/) {}
    // A read reply came whole with a right checksum: the 1024-byte image.
    virtual void readAccepted(const QByteArray& /*image*/) {}
    // A read reply came with a wrong checksum: nothing was taken.
    virtual void readRefused() {}
    virtual void writeAcknowledged() {}
    virtual void writeRefused() {}
    // The check of a write has ended (Same, Different, BadChecksum, NoReply).
    virtual void verifyFinished(const WriteVerification&) {}
    virtual void clockReplied(const DeviceClock&) {}
    // The line went away while the exchange was at `interrupted`; description: the port's.
    virtual void lineLost(ExchangeStep /*interrupted*/, const QString& /*description*/) {}
    // A tick ended in its error path at `step` (a reply cut short, undecodable, a send
    // that could not go out); description: what went wrong.
    virtual void tickFailed(ExchangeStep /*step*/, const QString& /*description*/) {}
};

}  // namespace zat::exchange
