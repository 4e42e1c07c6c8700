// The read reply of the device (1069 bytes) arriving one byte per receive event, as a slow
// line delivers it: every byte goes through the receive handler into Buffer.
#include <benchmark/benchmark.h>

#include "fake_serial_port.h"
#include "form.h"
#include "scripted_dialogs.h"
#include "serial_link.h"
#include "sim_clock.h"

namespace {

constexpr int kReplyBytes = 1069;

void BM_ReadReplyOneBytePerEvent(benchmark::State& state) {
    zat::test::SimClock clock;
    zat::test::FakeSerialPort port(clock);
    zat::test::ScriptedDialogs dialogs;
    zat::model::Form form;
    zat::link::SerialLink link(form, port, clock, dialogs);
    QByteArray reply;
    for (int i = 0; i < kReplyBytes; ++i) reply.append(static_cast<char>(i * 7));

    for (auto _ : state) {
        form.Buffer.clear();
        for (char b : reply) {
            port.feed(QByteArray(1, b));
            clock.pumpEvents();
        }
        benchmark::DoNotOptimize(form.Buffer.size());
    }
    if (form.Buffer.size() != 3 * kReplyBytes) state.SkipWithError("Buffer lost bytes");
    state.SetItemsProcessed(state.iterations() * kReplyBytes);
}
BENCHMARK(BM_ReadReplyOneBytePerEvent)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
