// Encoding the factory settings, and decoding images into a window whose rules run.
#include <benchmark/benchmark.h>

#include "form.h"
#include "image_decoder.h"
#include "image_encoder.h"
#include "image_text.h"

using zat::model::Form;

namespace {

void BM_EncodeFactorySettings(benchmark::State& state) {
    Form form;
    form.fl_m();
    for (auto _ : state) {
        zat::image::fill_send_eeprom(form);
        benchmark::DoNotOptimize(form.SEND_EEPROM.data());
    }
}
BENCHMARK(BM_EncodeFactorySettings)->Unit(benchmark::kMicrosecond);

// Every decode changes almost every setting, so every rule runs: the window alternates
// between the factory image and that of an installer's configuration.
void BM_DecodeFactoryImage(benchmark::State& state) {
    Form form;
    form.fl_m();
    zat::image::fill_send_eeprom(form);
    const QString factory = zat::image::spacedTextFromCompact(form.SEND_EEPROM);

    form.Combo_out1.setListIndex(2);
    form.Check_state_out1.setValue(1);
    for (int k = 1; k <= 8; ++k) {
        form.textShort(k).setText(QStringLiteral("Input %1 open").arg(k));
        form.textF(k).setText(QStringLiteral("5"));
        form.checkRing(k).setValue(0);
        form.checkZero(k).setListIndex(1);
    }
    for (int i = 1; i <= 8; ++i) form.phone[i].setText(QStringLiteral("+38067222334%1").arg(i));
    form.Check_full_circle.setValue(0);
    form.Check_busy_on.setValue(1);
    form.Text_lev_12v.setText(QStringLiteral("140"));
    form.Text_Tds.setText(QStringLiteral("-5"));
    zat::image::fill_send_eeprom(form);
    const QString other = zat::image::spacedTextFromCompact(form.SEND_EEPROM);

    bool toFactory = true;
    for (auto _ : state) {
        form.Receive_EEPROM = toFactory ? factory : other;
        zat::image::plot_eeprom(form);
        toFactory = !toFactory;
    }
}
BENCHMARK(BM_DecodeFactoryImage)->Unit(benchmark::kMicrosecond);

// The decoder's own share: the image changes nothing, so no rule runs.
void BM_DecodeIntoTheSameSettings(benchmark::State& state) {
    Form form;
    form.fl_m();
    zat::image::fill_send_eeprom(form);
    form.Receive_EEPROM = zat::image::spacedTextFromCompact(form.SEND_EEPROM);
    for (auto _ : state) zat::image::plot_eeprom(form);
}
BENCHMARK(BM_DecodeIntoTheSameSettings)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
