#pragma once

#include <QLocale>
#include <QString>
#include <optional>

// What the device exchange shows while it works, for a window that shows it. The exchange
// calls these at the moments the window is to change, before it lets other events run;
// the window's presenter turns them into captions, colours and button states. The
// exchange itself writes no caption and enables no button.

namespace zat::exchange {

class DeviceExchange;
struct StatusFields;

class ExchangeView {
  public:
    virtual ~ExchangeView() = default;

    // The exchange is made with this view / is going away: the view may bind its buttons
    // to the exchange's requests, and must let go of them.
    virtual void attach(DeviceExchange& exchange) = 0;
    virtual void detach() = 0;

    // A request is left pending for the next status frame: a read (clearsClock: the
    // installer's read, which also clears the device clock shown; otherwise a read of the
    // device's image that is not shown), a write, the clock.
    virtual void readQueued(bool clearsClock) = 0;
    virtual void writeQueued() = 0;
    virtual void clockQueued() = 0;
    // An acknowledged write is being read back: the exchange buttons stay away until the
    // check ends.
    virtual void verificationStarted() = 0;

    // The exchange is free for the installer again (a reply handled, an error, a time-out).
    virtual void exchangeFree() = 0;
    // A poll answered a status frame; checking: a write is still being checked.
    virtual void pollSent(bool checking) = 0;

    // A status frame has come; keepClock: the clock reply shown stays another frame.
    virtual void statusFrameArrived(bool keepClock) = 0;
    // Its version, none when the frame is too short to carry one. Returns the version the
    // window shows, or none when the window shows no device version (a file is open).
    virtual std::optional<QString> showFrameVersion(bool keepClock,
                                                    const std::optional<QString>& version) = 0;
    virtual void statusShown(const StatusFields& fields, const QLocale& locale) = 0;
    // The output request byte made from the window's marks (the marks are taken).
    virtual quint8 takeOutputByte() = 0;
    virtual void clockShown(const QString& deviceTime) = 0;

    virtual void readProgress(int percent) = 0;
    // The settings the accepted image replaces are cleared, just before it is decoded.
    virtual void clearForRead() = 0;
    // The accepted image has been decoded into the settings (and the buttons are free).
    virtual void readShown() = 0;
    // The device's image came whole for the one who asked; the settings stay as they are.
    virtual void imageRead() = 0;
    virtual void readRefused() = 0;

    // The write: percent 0 when the header has gone out, then the blocks; writeUnderWay
    // between 0 and 1 %.
    virtual void writeProgress(int percent) = 0;
    virtual void writeUnderWay() = 0;
    virtual void writeAnswered(bool acknowledged) = 0;
    // The read-back equals the image written and has been decoded into the settings.
    virtual void readBackShown() = 0;
    virtual void verifyFinished(bool same) = 0;
};

}  // namespace zat::exchange
