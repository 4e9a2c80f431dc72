// What the web page may read from the running program and tell it: its own
// measured pass rate (for the page's tests), the language to start in (from
// the page's address), the language it was showing (for the page's end), and
// for the pupils the last run's table and the line of the set-up's values; and
// the screen's controls, for the page's keyboard and screen-reader layer.
#include <emscripten.h>

#include <string>

#include "app/page_controls.h"
#include "app/run_recording.h"
#include "app/start_language.h"
#include "core/globals.h"
#include "recording/run_recorder.h"
#include "recording/run_texts.h"
#include "recording/set_up_line.h"
#include "simulation/language_manager.h"
#include "simulation/simulation.h"

namespace {

// The texts handed to the page stay here until the page asks again.
std::string g_runTable;
std::string g_setUpLine;
std::string g_controls;

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE double BrelkFrameRate() {
    return g_frameRate;
}

// Languages cross to the page as the world's numbers (kGerman, kEnglish,
// kTurkish of simulation/world_ids.h); the page's BRELK_LANGUAGES lists them in
// the same order.
extern "C" EMSCRIPTEN_KEEPALIVE void BrelkChooseStartLanguage(int language) {
    ChooseStartLanguage(language);
}

extern "C" EMSCRIPTEN_KEEPALIVE int BrelkShownLanguage() {
    return ShownLanguage();
}

// The table of the run under way or halted, else of the run before it, as
// UTF-8 CSV without the byte order mark (the page puts it before the text of
// its download); empty before the first run. It stays readable after the end.
extern "C" EMSCRIPTEN_KEEPALIVE const char* BrelkRunTable() {
    const cRunRecorder* recorder = Recorder();
    g_runTable = recorder ? recorder->LastRunText() : std::string();
    return g_runTable.c_str();
}

// The words of the link to the table, in the language shown.
extern "C" EMSCRIPTEN_KEEPALIVE const char* BrelkRunTableLink() {
    const int language =
        g_world && g_world->m_LanguageManager ? g_world->m_LanguageManager->m_Language : ShownLanguage();
    // The texts are string literals: their data ends in a NUL.
    return RunTextsOf(language).tableLink.data();
}

// Whether BrelkRunTable has a table to give.
extern "C" EMSCRIPTEN_KEEPALIVE int BrelkHasRunTable() {
    const cRunRecorder* recorder = Recorder();
    return recorder && recorder->HasRunTable() ? 1 : 0;
}

// The set-up's values and a run's time in the language shown, as UTF-8;
// empty while there is no world.
extern "C" EMSCRIPTEN_KEEPALIVE const char* BrelkSetUpLine() {
    const cRunRecorder* recorder = Recorder();
    g_setUpLine = recorder && g_world ? SetUpLine(*g_world, *recorder) : std::string();
    return g_setUpLine.c_str();
}

// The controls of the screen with their places, states and texts (a JSON
// text, app/page_controls.h); "{}" while there is no world.
extern "C" EMSCRIPTEN_KEEPALIVE const char* BrelkControls() {
    g_controls = g_world ? PageControls(*g_world) : std::string("{}");
    return g_controls.c_str();
}
