// The exchange's reading of the device's messages on any byte stream: the window's exchange
// on an open cable port, fed the input in pieces between its ticks, with the installer's
// read, write and clock buttons pressed where the input says. Status frames, read replies,
// acknowledgements and clock replies are recognised, anything else is skipped or takes the
// tick's error path; the program never fails.
//
// Input: a control byte, then the bytes it announces, repeated. Control byte c: (c & 0x1F) + 1
// bytes follow; c >> 5 says what happens after they arrived: 0 to 3 the events are pumped,
// 4 the exchange tick runs, 5 "read", 6 "write", 7 "set clock" is pressed (when enabled).
#include "device_exchange.h"
#include "exchange_presenter.h"
#include "fake_serial_port.h"
#include "form.h"
#include "fuzz_support.h"
#include "serial_link.h"
#include "sim_clock.h"

namespace {

using namespace zat;

void runToNextTick(test::SimClock& clock, exchange::DeviceExchange& ex) {
    const qint64 period = ex.Timer_period().interval();
    clock.advance((clock.nowMs() / period + 1) * period - clock.nowMs() + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    test::SimClock clock;
    test::FakeSerialPort port(clock);
    fuzz::SilentDialogs dialogs;
    model::Form form;
    form.setEventPump(&clock);
    form.fl_m();
    form.cmbPort.setListIndex(0);
    form.Combo_com.setListIndex(0);
    link::SerialLink link(form, port, clock, dialogs);
    exchange::ExchangeOptions options;
    options.locale = QLocale::c();
    app::ExchangePresenter presenter(form);
    exchange::DeviceExchange ex(form, presenter, link, clock, dialogs, options);
    form.Cmd[0].click();  // open the port

    std::size_t at = 0;
    while (at < size) {
        const std::uint8_t c = data[at++];
        const std::size_t n = std::min<std::size_t>((c & 0x1F) + 1, size - at);
        port.feed(fuzz::bytesOf(data + at, n));
        at += n;
        switch (c >> 5) {
            case 4:
                runToNextTick(clock, ex);
                break;
            case 5:
                form.Command_receiv.click();
                break;
            case 6:
                form.Command_send.click();
                break;
            case 7:
                form.Command_set_time.click();
                break;
            default:
                clock.pumpEvents();
                break;
        }
    }
    // Two more ticks take whatever the last pieces completed.
    runToNextTick(clock, ex);
    runToNextTick(clock, ex);
    return 0;
}
