/*
 * Turns the device exchange's progress into the main window's state and the window's three
 * exchange buttons into exchange requests. The exchange drives it through the view calls: a
 * request is queued (buttons held, captions cleared), frames arrive (status grid, version, clock),
 * the read or write ends (captions "L"/"S" with OK or a sad face, buttons given back). The only
 * state kept here is whether the button handlers are attached; everything else lives in the shared
 * Form. The free functions at the end do the status, version and output-byte work on any Form and
 * are reused by the member methods.
 */
#include "exchange_presenter.h"

#include "device_exchange.h"
#include "exchange_messages.h"
#include "form.h"
#include "reply_text.h"

namespace zat::app {

using exchange::StatusFields;

// Drops the button handlers so a click after destruction cannot reach the exchange through them.
ExchangePresenter::~ExchangePresenter() {
    detach();
}

void ExchangePresenter::attach(exchange::DeviceExchange& exchange) {
    // The exchange is captured by reference, so it has to stay alive until detach clears these
    // handlers.
    form_.Command_receiv.setOnClick([&exchange] { exchange.requestRead(); });
    form_.Command_send.setOnClick([&exchange] { exchange.requestWrite(); });
    form_.Command_set_time.setOnClick([&exchange] { exchange.requestClock(); });
    attached_ = true;
}

void ExchangePresenter::detach() {
    // A second call, or a call without attach, does nothing; an empty handler leaves the buttons
    // without an action.
    if (!attached_) return;
    attached_ = false;
    form_.Command_receiv.setOnClick({});
    form_.Command_send.setOnClick({});
    form_.Command_set_time.setOnClick({});
}

// ---- Requests -------------------------------------------------------------------------------

void ExchangePresenter::holdExchangeButtons() {
    // Command_flat is held too, which clockQueued does not do.
    form_.Command_flat.setEnabled(false);
    form_.Command_receiv.setEnabled(false);
    form_.Command_send.setEnabled(false);
    form_.Command_set_time.setEnabled(false);
}

void ExchangePresenter::readQueued(bool clearsClock) {
    // Label_ok is emptied so the previous exchange's result is not taken for this one.
    form_.Label_ok.setCaption(QString());
    holdExchangeButtons();
    if (clearsClock) form_.Label_clock.setCaption(QString());
}

void ExchangePresenter::writeQueued() {
    // The version is re-reported by the status frames after the write, so the old one is blanked.
    form_.Label_version.setCaption(QString());
    form_.Label_ok.setCaption(QString());
    holdExchangeButtons();
    // The highlight marks the write as under way; pollSent puts the button face colour back.
    form_.Command_send.setBackColour(model::kSystemHighlight);
    form_.Label_clock.setCaption(QString());
}

void ExchangePresenter::clockQueued() {
    // Unlike holdExchangeButtons, Command_flat stays as it is while the clock is set.
    form_.Command_receiv.setEnabled(false);
    form_.Command_send.setEnabled(false);
    form_.Command_set_time.setEnabled(false);
    form_.Label_clock.setCaption(QString());
    form_.Label_ok.setCaption(QString());
}

void ExchangePresenter::verificationStarted() {
    // The acknowledgement gave the buttons back; the write is not done until it is checked.
    holdExchangeButtons();
}

void ExchangePresenter::exchangeFree() {
    // SSTab1 is enabled here as well, so every control the hold or a read disabled comes back.
    form_.Command_set_time.setEnabled(true);
    form_.SSTab1.setEnabled(true);
    form_.Command_flat.setEnabled(true);
    form_.Command_receiv.setEnabled(true);
    form_.Command_send.setEnabled(true);
}

void ExchangePresenter::pollSent(bool checking) {
    model::Label& indicator = form_.Label_link;
    // Each poll flips the link indicator: highlight becomes button face and any other colour
    // becomes highlight, so the label blinks once per poll.
    indicator.setBackColour(indicator.backColour() != model::kSystemHighlight
                                ? model::kSystemHighlight
                                : model::kSystemButtonFace);
    // While a write is being checked its buttons stay disabled (a click would drop the
    // check unseen); the check gives them back when it ends.
    form_.Command_receiv.setEnabled(!checking);
    form_.Command_send.setEnabled(!checking);
    // The captions and the send colour are put back on every poll, undoing whatever a request
    // changed.
    form_.Command_send.setCaption(QStringLiteral("Записать настройки"));
    form_.Command_receiv.setCaption(QStringLiteral("Считать настройки"));
    form_.Command_send.setBackColour(model::kSystemButtonFace);
    form_.Command_set_time.setEnabled(!checking);
    form_.SSTab1.setEnabled(true);
    form_.Command_flat.setEnabled(!checking);
}

// ---- Status frames and the clock ------------------------------------------------------------

void ExchangePresenter::statusFrameArrived(bool keepClock) {
    // With keepClock the clock caption stays, because a clock reply is still to be shown there.
    if (!keepClock) form_.Label_clock.setCaption(QString());
}

std::optional<QString> ExchangePresenter::showFrameVersion(bool keepClock,
                                                           const std::optional<QString>& version) {
    // While working with a file the device's version is not shown, and nullopt tells the caller
    // nothing was reported.
    if (form_.work_with_file) return std::nullopt;
    // The version report may put its warning where the clock reply is still to be read.
    const QString clock = form_.Label_clock.caption();
    // showVersion returns an empty string when the frame had no version, so the result here is
    // then an empty string, not nullopt.
    const QString shown = showVersion(form_, version);
    // With keepClock a version warning written into Label_clock is replaced by the saved caption.
    if (keepClock) form_.Label_clock.setCaption(clock);
    return shown;
}

void ExchangePresenter::statusShown(const StatusFields& fields, const QLocale& locale) {
    // Delegates to the free function so the same report can be drawn on any Form.
    showStatus(form_, fields, locale);
}

quint8 ExchangePresenter::takeOutputByte() {
    // Reads and clears the control marks of the status grid; see the free takeOutputByte for the
    // bit layout.
    return app::takeOutputByte(form_);
}

void ExchangePresenter::clockShown(const QString& deviceTime) {
    // The device time is shown after a fixed Russian "device time" prefix.
    form_.Label_clock.setCaption(QStringLiteral("Время Устройства: ") + deviceTime);
}

// ---- Read -----------------------------------------------------------------------------------

void ExchangePresenter::readProgress(int percent) {
    // The percentage is formatted by reply_text so read and write progress look the same.
    form_.Label_ok.setCaption(exchange::reply_text::percentText(percent));
}

void ExchangePresenter::clearForRead() {
    form_.Text_file_name.setText(QString());
    // The per-line controls are numbered 1 to 8; each row gets empty text, unchecked boxes and the
    // first list entry.
    for (int k = 1; k <= 8; ++k) {
        form_.textShort(k).setText(QString());
        form_.checkRing(k).setValue(0);
        form_.checkSms(k).setValue(0);
        form_.comboSms(k).setListIndex(0);
    }
    // phone is indexed from 0, so this clears nine entries, 0 through 8.
    for (int i = 0; i <= 8; ++i) form_.phone[std::size_t(i)].setText(QString());
    form_.Label_version.setCaption(QString());
    form_.Check_tone_on.setValue(0);
    // The F fields are reset to "0", not emptied.
    for (int k = 1; k <= 8; ++k) form_.textF(k).setText(QStringLiteral("0"));
}

void ExchangePresenter::settingsChanged() {
    // Reruns the window's rules, the CSD status grid and the wiring drawing after settings were
    // decoded into it.
    form_.all_check();
    form_.csd_input_grid();
    form_.sxema();
}

void ExchangePresenter::readShown() {
    // After a read the window holds new settings, so the rules and drawing are redone before the
    // buttons come back.
    form_.Label_ok.setCaption(QStringLiteral("L    OK"));
    settingsChanged();
    exchangeFree();
}

void ExchangePresenter::imageRead() {
    // The device image was read without changing the window, so settingsChanged is not run.
    form_.Label_ok.setCaption(QStringLiteral("L    OK"));
    exchangeFree();
}

void ExchangePresenter::readRefused() {
    // Only the caption changes here; the buttons are not given back.
    form_.Label_ok.setCaption(QStringLiteral("L    :- ("));
}

// ---- Write and its check --------------------------------------------------------------------

void ExchangePresenter::writeProgress(int percent) {
    form_.Label_ok.setCaption(exchange::reply_text::percentText(percent));
}

void ExchangePresenter::writeUnderWay() {
    // Same highlight writeQueued sets, for a write that started without that call.
    form_.Command_send.setBackColour(model::kSystemHighlight);
}

void ExchangePresenter::writeAnswered(bool acknowledged) {
    // Without a write check this caption is final; with one, verifyFinished replaces it.
    form_.Label_ok.setCaption(acknowledged ? QStringLiteral("S    OK")
                                           : QStringLiteral("S    :- ("));
    exchangeFree();
}

void ExchangePresenter::readBackShown() {
    // The window now shows the settings as the device holds them.
    settingsChanged();
}

void ExchangePresenter::verifyFinished(bool same) {
    // same is whether the read-back matched what was written.
    form_.Label_ok.setCaption(same ? QStringLiteral("S    OK") : QStringLiteral("S    :- ("));
    exchangeFree();
}

// ---- The status report ----------------------------------------------------------------------

void showStatus(model::Form& form, const StatusFields& f, const QLocale& locale) {
    using namespace exchange;
    // The voltage texts are kept in the form's fields and then copied into the grid below.
    form.z6_level = voltageText(f.analogTenths, locale);
    form.z8_level = voltageText(f.supplyTenths, locale);
    model::Grid& g = form.MSFlexGrid_csd_input;
    using namespace status_text;
    // Bit i of inputs is input i+1: for inputs 0x05, inputs 1 and 3 show alarm and the other six
    // show normal.
    for (int i = 0; i < 8; ++i)
        g.setCell(csd_row::kFirstInput + i, kStateCol, (f.inputs >> i) & 1 ? kAlarm : kNormal);
    g.setCell(csd_row::kTemperature, kStateCol, temperatureText(f.temperature));
    // Bits 0 to 2 of outputs are outputs 1 to 3; the order of the loop does not change the result.
    for (int i = 2; i >= 0; --i)
        g.setCell(csd_row::kFirstOutput + i, kStateCol, (f.outputs >> i) & 1 ? kOn : kOff);
    // The guard state is bit 3 of its byte: guard 0x08 shows on, 0x07 shows off.
    g.setCell(csd_row::kGuard, kStateCol, (f.guard >> 3) & 1 ? kOn : kOff);
    g.setCell(csd_row::kSupply, kStateCol, form.z8_level);
    g.setCell(csd_row::kAnalog, kStateCol, form.z6_level);
    // The link label is shown once a status report has been drawn.
    form.Label_link.setVisible(true);
}

QString showVersion(model::Form& form, const std::optional<QString>& version) {
    // The configurator's own firmware version, the one every device is compared with.
    const QString& wanted = exchange::msg::kFirmwareVersion;
    if (!version) {
        form.Label_clock.setCaption(QStringLiteral("ОБНОВИТЕ версию ПО на ") + wanted +
                                    QStringLiteral(" !!!"));
        // The empty string tells the caller the frame was too short to carry a version.
        return QString();
    }
    form.Label_version.setCaption(*version);
    // Only the first wanted.size() characters are compared, so a version that starts with the
    // wanted text and goes on counts as the same family.
    const QString family = version->left(wanted.size());
    if (family != wanted) {
        form.Label_clock.setCaption(QStringLiteral("У Вас версия ПО ") + family +
                                    QStringLiteral(". ОБНОВИТЕ на ") + wanted +
                                    QStringLiteral(" !!!"));
    }
    // The full version is returned even when a warning was shown.
    return *version;
}

quint8 takeOutputByte(model::Form& form) {
    using namespace exchange;
    struct Row {
        int row;
        quint8 weight;
    };
    // Weights give the bit layout: outputs 1 to 3 are bits 0 to 2, the guard bit 7.
    static constexpr Row rows[] = {{csd_row::kFirstOutput, 1},
                                   {csd_row::kFirstOutput + 1, 2},
                                   {csd_row::kFirstOutput + 2, 4},
                                   {csd_row::kGuard, 128}};
    model::Grid& g = form.MSFlexGrid_csd_input;
    quint8 value = 0;
    for (const Row& r : rows) {
        // A row counts as on only when its state cell holds exactly the on text.
        const bool on = g.cell(r.row, kStateCol) == status_text::kOn;
        // Marking a row asks to toggle it: output 2 off and marked plus output 1 on and unmarked
        // gives 1 | 2 = 3, with the mark on output 2 cleared.
        if (g.marked(r.row, kControlCol)) {
            g.setCell(r.row, kControlCol, QString());
            if (!on) value |= r.weight;  // the mark toggles the state
        } else if (on) {
            value |= r.weight;  // the state stays
        }
    }
    // Rows neither marked nor on leave their bit zero; with nothing on and nothing marked the byte
    // is 0.
    return value;
}

}  // namespace zat::app
