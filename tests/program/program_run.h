// Runs the program itself, the brelk executable, on the scripted headless
// window layer in a scratch folder that holds the committed picture set, and
// collects what it left behind: the exit code, Log.txt and the screenshots.
#pragma once

#include <cstdint>
#include <filesystem>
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
// plays (BRELK_SCRIPT), the file that takes its standard output and error and
// further variables set in its environment.
struct ProgramLaunch {
    std::filesystem::path workDir;
    std::string scriptPath;
    std::string outputPath;
    std::vector<std::pair<std::string, std::string>> environment;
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
    ProgramRun Run(const std::string& script);
    // BRELK_SCRIPT names a file that is not there.
    ProgramRun RunWithMissingScript();

    // A screenshot the script saved under this name.
    Picture Screenshot(const std::string& name) const;

private:
    ProgramRun Start(const std::string& scriptPath);

    TempDir m_Dir;
};

// The lines of a log, split at CR LF.
std::vector<std::string> LogLines(const std::string& log);

// Pixels of the balls' orange-red in a rectangle [x0, x1) x [y0, y1).
int BallPixels(const Picture& picture, int x0, int y0, int x1, int y1);
// The mean x of the ball pixels in the rows [y0, y1); -1 when there are none.
double BallCentreX(const Picture& picture, int y0, int y1);
