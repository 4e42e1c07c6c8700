#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QLocale>
#include <QString>
#include <map>
#include <memory>
#include <ostream>

#include "device_exchange.h"
#include "exchange_presenter.h"
#include "fake_serial_port.h"
#include "form.h"
#include "scripted_dialogs.h"
#include "serial_link.h"
#include "sim_clock.h"
#include "sim_device.h"

namespace zat::exchange::test {

// Every configuration setting of a window: texts, check boxes, lists and the cells of the
// configuration grids, plus the enabled state of the fields all_check looks after.
using Settings = std::map<QString, QString>;
Settings settingsOf(const model::Form& form);
QString differences(const Settings& expected, const Settings& actual);
// A window with the factory configuration after the image decoder and the refresh
// routines have taken `image`: what a read of that image must give.
Settings decodedSettings(const QByteArray& image);

// A status frame with the given state bytes (version "2i0.1" unless given).
QByteArray statusFrame(const StatusFields& f = {}, const QByteArray& version = "2i0.1");
QByteArray bytes(std::initializer_list<int> values);

// The configurator's window with the factory configuration, its link and its exchange on
// the simulated clock and the in-memory port (port opened in cable mode), and a simulated
// device on the far end of the line whose status frames the test sends (no timer).
class ExchangeFixture : public ::testing::Test {
  protected:
    ExchangeFixture();
    ~ExchangeFixture() override;
    // Makes the exchange with options() and opens the port.
    void SetUp() override;

    // Options of the exchange under test (C locale: "." as the decimal separator).
    virtual ExchangeOptions options();

    // The simulated device sends one status frame now (it reaches Buffer at the next pump).
    void deviceFrame() { device.sendStatusNow(); }
    // Simulated time runs on to just after the next exchange tick.
    void runToNextTick();
    // Bytes fed to the port and run into Buffer, without an exchange tick.
    void receive(const QByteArray& b);
    // Everything written to the port so far.
    QByteArray sent() const { return port.writtenBytes(); }
    // Simulated time runs on until pred() holds (at most limitMs).
    bool runUntil(const std::function<bool()>& pred, qint64 limitMs = 120000);

    zat::test::SimClock clock;
    zat::test::FakeSerialPort port{clock};
    zat::test::ScriptedDialogs dialogs;
    model::Form form;
    std::unique_ptr<link::SerialLink> link;
    app::ExchangePresenter presenter{form};
    std::unique_ptr<DeviceExchange> exchange;
    sim::SimDevice device{clock};
    int decodes = 0;  // calls of the image decoder
};

}  // namespace zat::exchange::test

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QByteArray& b, std::ostream* os) {
    *os << b.toHex(' ').toStdString();
}
