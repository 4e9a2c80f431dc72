/*
 * Builds a one-line summary of the set-up and, once a run exists, its time and ending. The
 * recorder's status decides the source: a run's stored set-up if there is one, otherwise the
 * world's present values. Words and decimal sign follow the language shown now, even if the run
 * began in another.
 */
#include "recording/set_up_line.h"

#include <numbers>

#include "recording/run_recorder.h"
#include "recording/run_table.h"
#include "recording/run_texts.h"
#include "simulation/language_manager.h"
#include "simulation/simulation.h"
#include "simulation/world_ids.h"

namespace {

constexpr std::string_view kSeparator = " \xC2\xB7 ";  // a middle dot
constexpr int kSpeedDecimals = 0;
constexpr int kMassDecimals = 2;
constexpr int kTensionDecimals = 0;
constexpr int kAngleDecimals = 1;
constexpr int kTimeDecimals = 2;

// The separator goes in only before a second or later value, and the space only between a name and
// a value, so the ending, passed without a name, gets no extra space.
void AddValue(std::string& line, std::string_view name, const std::string& value, std::string_view unit) {
    if (!line.empty()) {
        line += kSeparator;
    }
    line += name;
    if (!name.empty() && !value.empty()) {
        line += ' ';
    }
    line += value;
    line += unit;
}

}  // namespace

std::string SetUpLine(const cSimulation& world, const cRunRecorder& recorder) {
    const int language = world.m_LanguageManager ? world.m_LanguageManager->m_Language : kGerman;
    const sRunTexts& texts = RunTextsOf(language);
    const char decimal = texts.decimal;
    const std::optional<sRunStatus> run = recorder.Status();
    // SetUpOf takes the tension from the launch impulse, which is set at Start, so without a run
    // that one value is replaced below.
    sRunSetUp setUp = run ? run->setUp : SetUpOf(world);
    if (!run) {
        // Before Start the spring's tension is where its slider stands.
        setUp.springTension = world.m_SpringRest - world.m_SpringLength;
    }
    std::string line;
    AddValue(line, texts.lineSpeed, FixedDecimals(setUp.startSpeed, kSpeedDecimals, decimal), " px/s");
    AddValue(line, texts.lineMass, FixedDecimals(setUp.mass, kMassDecimals, decimal), "");
    AddValue(line, texts.lineTension, FixedDecimals(setUp.springTension, kTensionDecimals, decimal), " px");
    AddValue(line, texts.lineAngle, FixedDecimals(setUp.aimAngle * 180.0 / std::numbers::pi, kAngleDecimals, decimal),
             "\xC2\xB0");
    if (!run) {
        return line;
    }
    AddValue(line, texts.lineTime, FixedDecimals(run->time, kTimeDecimals, decimal), " s");
    // Status also reports a halt here, so a run paused with Stop shows its reason until it goes
    // on.
    if (run->ended) {
        AddValue(line, "", std::string(texts.ends[static_cast<int>(*run->ended)]), "");
    }
    return line;
}
