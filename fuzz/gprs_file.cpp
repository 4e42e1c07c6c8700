// The GPRS configuration file reader on any file contents: the version and image lines are
// found, the image decoded into the window, or the file refused with ZatError.
#include "gprs_file.h"

#include "form.h"
#include "fuzz_support.h"
#include "zat_error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    zat::model::Form form;
    form.fl_m();
    try {
        zat::files::readGprsBytes(form, zat::fuzz::bytesOf(data, size));
    } catch (const zat::ZatError&) {
    }
    return 0;
}
