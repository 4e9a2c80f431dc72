// What the web page may read from the running program and tell it: its own
// measured pass rate (for the page's tests), the language to start in (from
// the page's address), the language it was showing (for the page's end), and
// the time of its drawing passes (for the renderer's benchmark in the
// browser, scripts/bench-web).
#include <emscripten.h>

#include "app/main_loop.h"
#include "app/start_language.h"
#include "core/globals.h"

namespace {

// The pass rate the timed passes are drawn at: so high that the scene stands
// still while they are drawn.
constexpr double kTimingRate = 1.0e7;

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE double BrelkFrameRate() {
    return g_frameRate;
}

extern "C" EMSCRIPTEN_KEEPALIVE void BrelkChooseStartLanguage(int language) {
    ChooseStartLanguage(language);
}

extern "C" EMSCRIPTEN_KEEPALIVE int BrelkShownLanguage() {
    return ShownLanguage();
}

// Draws the given number of passes one after the other as the loop does,
// without presenting them, and returns the milliseconds per pass; called while
// the program waits for the page, it leaves g_frameRate as it was.
extern "C" EMSCRIPTEN_KEEPALIVE double BrelkTimeDrawPasses(int passes) {
    if (passes <= 0) {
        return 0.0;
    }
    const double rate = g_frameRate;
    const double start = emscripten_get_now();
    for (int i = 0; i < passes; ++i) {
        g_frameRate = kTimingRate;
        DrawPass();
    }
    const double elapsed = emscripten_get_now() - start;
    g_frameRate = rate;
    return elapsed / passes;
}
