// What the web page may read from the running program and tell it: its own
// measured pass rate (for the page's tests), the language to start in (from
// the page's address) and the language it was showing (for the page's end).
#include <emscripten.h>

#include "app/start_language.h"
#include "core/globals.h"

extern "C" EMSCRIPTEN_KEEPALIVE double BrelkFrameRate() {
    return g_frameRate;
}

extern "C" EMSCRIPTEN_KEEPALIVE void BrelkChooseStartLanguage(int language) {
    ChooseStartLanguage(language);
}

extern "C" EMSCRIPTEN_KEEPALIVE int BrelkShownLanguage() {
    return ShownLanguage();
}
