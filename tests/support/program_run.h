// Runs the program itself, the brelk executable, on the scripted headless
// window layer in a scratch folder that holds the committed picture set, and
// collects what it left behind: the exit code, Log.txt and the screenshots.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/reference_frames.h"
#include "tests/support/temp_dir.h"

struct ProgramRun {
    bool finished = false;  // ended by itself within the time limit
    int exitCode = -1;      // as the process reports it: 0 to 255
    std::string log;        // Log.txt, byte for byte
    std::string output;     // standard output and error
};

// One start of the brelk executable: the folder it runs in, the script it
// plays (BRELK_SCRIPT), the file that takes its standard output and error,
// further variables set in its environment, its arguments, and the program
// file (the build's brelk when empty).
struct ProgramLaunch {
    std::filesystem::path workDir;
    std::string scriptPath;
    std::string outputPath;
    std::vector<std::pair<std::string, std::string>> environment;
    std::vector<std::string> arguments;
    // Called with the process id once the program runs, before the wait for
    // its end: to watch it and send it signals.
    std::function<void(int)> watch;
    // The program file; the build's brelk when empty.
    std::filesystem::path program;
};

struct ProgramExit {
    bool started = false;   // the process was made
    bool ended = false;     // ended within the time limit; killed otherwise
    bool finished = false;  // ended by exiting, not by a signal
    int exitCode = -1;      // 0 to 255 when it exited, -1 otherwise
};

// Starts the program and waits for it to end, killing it at the time limit.
// A failed fork adds a test failure.
ProgramExit RunProgram(const ProgramLaunch& launch);

class ProgramRunner {
public:
    ProgramRunner();

    // Plays the script (the format of platform/headless/SCRIPT.md) and waits
    // for the program to end.
    ProgramRun Run(const std::string& script, const std::vector<std::string>& arguments = {});
    // The same, with a watch of the running program (ProgramLaunch::watch).
    ProgramRun RunWatched(const std::string& script, const std::vector<std::string>& arguments,
                          const std::function<void(int)>& watch);
    // BRELK_SCRIPT names a file that is not there.
    ProgramRun RunWithMissingScript();

    // A screenshot the script saved under this name.
    Picture Screenshot(const std::string& name) const;
    // A file in the folder the program runs in.
    std::string File(const std::string& name) const { return m_Dir.File(name); }

private:
    ProgramRun Start(const std::string& scriptPath, const std::vector<std::string>& arguments = {},
                     const std::function<void(int)>& watch = {});

    TempDir m_Dir;
};

// The lines of a log, split at CR LF.
std::vector<std::string> LogLines(const std::string& log);

// Client positions of widgets: the middle of each picture.
struct Point {
    int x;
    int y;
};
inline constexpr Point kStart = {765, 618};
inline constexpr Point kReset = {915, 668};
inline constexpr Point kSpringKnob = {400, 490};

// Script lines: a click at a point; the spring knob pulled down part of the
// way (the launcher tensioned by 69), and all the way down to the slider's
// bottom, 10 (tensioned by 90).
std::string Click(Point at);
std::string TensionSpring();
std::string TensionSpringFully();

// Pixels of the balls' orange-red in a rectangle [x0, x1) x [y0, y1).
int BallPixels(const Picture& picture, int x0, int y0, int x1, int y1);
// The mean x of the ball pixels in the rows [y0, y1); -1 when there are none.
double BallCentreX(const Picture& picture, int y0, int y1);
