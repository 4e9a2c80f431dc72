// What the renderer's benchmark in the browser (scripts/bench-web) asks of
// the program: the time of its drawing passes. Only in the benchmark's own
// build of the page (BRELK_WEB_BENCH), never in the page the pupils get: the
// passes run the world's frame update, which moves a run that is on.
#include <emscripten.h>

#include "app/main_loop.h"
#include "core/globals.h"

namespace {

// The pass rate the timed passes are drawn at: so high that the scene stands
// still while they are drawn.
constexpr double kTimingRate = 1.0e7;

}  // namespace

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
