// What the web page may read from the running program: its own measured
// pass rate, for the page's tests.
#include <emscripten.h>

#include "core/globals.h"

extern "C" EMSCRIPTEN_KEEPALIVE double BrelkFrameRate() { return g_frameRate; }
