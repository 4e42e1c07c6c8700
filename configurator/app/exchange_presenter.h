#pragma once

#include "device_status.h"
#include "exchange_view.h"

namespace zat::model {
class Form;
}

// The window's side of the device exchange: what the exchange reports, as the main
// window's captions, colours, labels and button states, and the clicks of the three
// exchange buttons as the exchange's requests.

namespace zat::app {

class ExchangePresenter : public exchange::ExchangeView {
  public:
    explicit ExchangePresenter(model::Form& form) : form_(form) {}
    ~ExchangePresenter() override;
    ExchangePresenter(const ExchangePresenter&) = delete;
    ExchangePresenter& operator=(const ExchangePresenter&) = delete;

    void attach(exchange::DeviceExchange& exchange) override;
    void detach() override;

    void readQueued(bool clearsClock) override;
    void writeQueued() override;
    void clockQueued() override;
    void verificationStarted() override;
    void exchangeFree() override;
    void pollSent(bool checking) override;
    void statusFrameArrived(bool keepClock) override;
    std::optional<QString> showFrameVersion(bool keepClock,
                                            const std::optional<QString>& version) override;
    void statusShown(const exchange::StatusFields& fields, const QLocale& locale) override;
    quint8 takeOutputByte() override;
    void clockShown(const QString& deviceTime) override;
    void readProgress(int percent) override;
    void clearForRead() override;
    void readShown() override;
    void imageRead() override;
    void readRefused() override;
    void writeProgress(int percent) override;
    void writeUnderWay() override;
    void writeAnswered(bool acknowledged) override;
    void readBackShown() override;
    void verifyFinished(bool same) override;

  private:
    // Read, write and clock wait for the device's answer.
    void holdExchangeButtons();
    // The settings decoded into the window: rules, status grid and wiring drawing.
    void settingsChanged();

    model::Form& form_;
    bool attached_ = false;
};

// The status report: z6_level and z8_level, then column 2 of the CSD status grid, then
// Label_link shown.
void showStatus(model::Form& form, const exchange::StatusFields& fields, const QLocale& locale);

// The version report of a status frame: Label_version shows the device's version (none:
// the frame was too short for one), Label_clock a warning when it is not this
// configurator's. Returns the version text ("" when there was none).
QString showVersion(model::Form& form, const std::optional<QString>& version);

// The output request byte: bit 0..2 outputs 1..3, bit 7 the guard. A marked row asks to
// toggle its state, an unmarked one to keep it; the marks are taken (emptied).
quint8 takeOutputByte(model::Form& form);

}  // namespace zat::app
