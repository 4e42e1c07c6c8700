// The configurator's caption file reader on any file contents (Windows-1251 text of key TAB
// text lines), applied to the window with the factory configuration as at start-up: known
// keys relabel the window or rename list items, everything else is skipped.
#include "caption_file.h"

#include "cp1251.h"
#include "form.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    zat::model::Form form;
    form.fl_m();
    zat::files::applyCaptionText(form, zat::cp1251::decode(zat::fuzz::bytesOf(data, size)));
    return 0;
}
