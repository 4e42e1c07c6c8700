// The image decoder on every image a device or a file could hold: the input, cut or filled
// with zeros to the image's 1024 bytes, goes into the window setting by setting. Output
// modes beyond their lists are refused with ZatError, and then no setting changes. A
// decoded configuration must survive the way to the device and back: encoded and decoded
// again into a fresh window it gives the same settings.
#include <cstdio>
#include <cstdlib>

#include "configuration_parameters.h"
#include "form.h"
#include "fuzz_support.h"
#include "image_decoder.h"
#include "image_encoder.h"
#include "image_layout.h"
#include "zat_error.h"

namespace {

using namespace zat;

[[noreturn]] void fail(const char* what, const std::vector<cli::NamedValue>& expected,
                       const std::vector<cli::NamedValue>& actual) {
    std::fprintf(stderr, "%s\n", what);
    for (std::size_t i = 0; i < std::max(expected.size(), actual.size()); ++i) {
        const cli::NamedValue none;
        const auto& e = i < expected.size() ? expected[i] : none;
        const auto& a = i < actual.size() ? actual[i] : none;
        if (e != a)
            std::fprintf(stderr, "  %s=%s  now  %s=%s\n", qPrintable(e.first), qPrintable(e.second),
                         qPrintable(a.first), qPrintable(a.second));
    }
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray image = fuzz::bytesOf(data, size).leftJustified(image::kImageSize, '\0', true);
    model::Form form;
    form.fl_m();
    const auto before = cli::configurationValues(form);
    try {
        image::decodeImage(form, image);
    } catch (const ZatError&) {
        const auto after = cli::configurationValues(form);
        if (after != before) fail("a refused image changed settings", before, after);
        return 0;
    }

    QByteArray again;
    try {
        again = image::encodeImage(form);
    } catch (const ZatError& e) {
        std::fprintf(stderr, "a decoded image cannot be encoded: %s\n",
                     qPrintable(e.description()));
        std::abort();
    }
    const auto saved = cli::configurationValues(form);
    model::Form other;
    other.fl_m();
    image::decodeImage(other, again);
    const auto read = cli::configurationValues(other);
    if (read != saved) fail("settings changed on the way to the device and back", saved, read);
    return 0;
}
