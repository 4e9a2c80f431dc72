// libFuzzer's entry for the font target.
#include "tests/fuzz/fuzz_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return brelk_fuzz::FuzzFontFile(data, size);
}
