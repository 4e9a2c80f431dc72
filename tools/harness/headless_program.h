// The headless program's harness that the tests and the benchmarks share:
// a scratch working folder with the picture set, the program's global
// resources on the scripted headless window layer, rendered passes and
// clicks, and the three states a world is brought into: the set-up screen, a
// run in flight with the velocity arrows and the vector diagram on, and the
// info screen.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

// The pass rate a scene is brought into its state with.
inline constexpr double kSettingRate = 60.0;
// Four seconds at the setting rate: ball B launched and rising.
inline constexpr int kPassesIntoFlight = 240;
// The counter frequency the passes are given: with the counter standing
// still RenderPass keeps the rate it is given.
inline constexpr int64_t kCounterFrequency = 1;

// A scratch folder, <temp>/<name>-<process id>, holding the picture set as
// .\Graphics and made the working folder for the life of the object; the
// working folder before comes back when it ends.
class ProgramFolder {
public:
    ProgramFolder(const std::string& name, const std::string& graphicsFolder);
    ~ProgramFolder();
    ProgramFolder(const ProgramFolder&) = delete;
    ProgramFolder& operator=(const ProgramFolder&) = delete;

private:
    std::filesystem::path m_Folder;
    std::filesystem::path m_Previous;
};

// The program's global resources in a ProgramFolder: the log in Log.txt, the
// scripted headless window layer with a counter that stands still, a window
// handle of its own, and what start-up makes (app/program_lifetime.h).
class HeadlessProgram {
public:
    HeadlessProgram(const std::string& folderName, const std::string& graphicsFolder);
    ~HeadlessProgram();
    HeadlessProgram(const HeadlessProgram&) = delete;
    HeadlessProgram& operator=(const HeadlessProgram&) = delete;

    // False, with the reason in LayerError, when the window layer refused
    // its script.
    bool LayerReady() const { return m_LayerReady; }
    const std::string& LayerError() const { return m_LayerError; }

    // The texture cache and a new world in g_world, with no bytes loaded yet.
    void BuildWorld();
    // Tears the world down and deletes it and the texture cache.
    void DeleteWorld();

private:
    ProgramFolder m_Folder;
    bool m_LayerReady = false;
    std::string m_LayerError;
};

// Rendered passes of the current world, each at the rate.
void RenderPasses(int count, double rate);
// A press and a release at screen pixels, as the window procedure delivers
// them: a move to the first, the press, a move to the second, the release.
void Drag(int x0, int y0, int x1, int y1);
void Click(int x, int y);

// The current world brought at the setting rate into the set-up screen, into
// a run in flight with the velocity arrows and the vector diagram on, or into
// the info screen; false when it is not in that state afterwards.
void BringToSetUp();
bool BringToFlightWithArrows();
bool BringToInfoScreen();
