// The bodies of the fuzz targets: each takes one input of arbitrary bytes,
// feeds it to one of the program's readers and checks what comes back. A
// broken promise (a size that does not match, a texture that should not
// exist) stops the process with a message, which the fuzzer reports as a crash
// and the replay test as a failure. Each returns 0 (libFuzzer's convention).
//
// The libFuzzer programs (built by scripts/fuzz with clang) call them from
// LLVMFuzzerTestOneInput; the ordinary test suite replays the kept inputs
// through the same functions.
#pragma once

#include <cstddef>
#include <cstdint>

namespace brelk_fuzz {

// A .FNT file: cFont reads it from a scratch file, then measures and draws a
// short text with the result.
int FuzzFontFile(const uint8_t* data, size_t size);

// A picture file in memory: image information and a texture through D3DX
// with its defaults, the texture's size checked against the information
// and its rows read.
int FuzzPicture(const uint8_t* data, size_t size);

// A headless command script: parsed as a whole, every command checked.
int FuzzScript(const uint8_t* data, size_t size);

}  // namespace brelk_fuzz
