// The image decoder on the text of a device's read reply, as the receive buffer holds it:
// the reply head, then 1024 bytes of spaced hex. Any text is decoded or refused with
// ZatError, and a refused one changes no setting.
#include <cstdio>
#include <cstdlib>

#include "configuration_parameters.h"
#include "form.h"
#include "fuzz_support.h"
#include "image_decoder.h"
#include "zat_error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    zat::model::Form form;
    form.fl_m();
    const auto before = zat::cli::configurationValues(form);
    form.Receive_EEPROM = QString::fromLatin1(zat::fuzz::bytesOf(data, size));
    try {
        zat::image::plot_eeprom(form);
    } catch (const zat::ZatError&) {
        if (zat::cli::configurationValues(form) != before) {
            std::fprintf(stderr, "a refused reply changed settings\n");
            std::abort();
        }
    }
    return 0;
}
