/*
 * Starts the brelk executable as a child process, waits for it under a time limit and hands back
 * what it left behind. The runner puts a script into its scratch folder, Start turns it into a
 * launch for RunProgram, and the log and output are read only once the child has ended or been
 * killed. The remaining functions build script lines, split logs and find balls in screenshots.
 */
#include "tests/support/program_run.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

// A run under the sanitizers takes some tens of seconds at most.
constexpr auto kRunLimit = std::chrono::seconds(240);
constexpr auto kPollPause = std::chrono::milliseconds(20);

}  // namespace

ProgramRunner::ProgramRunner() {
    std::filesystem::create_directory_symlink(BRELK_GRAPHICS_DIR, m_Dir.Path() / "Graphics");
}

ProgramRun ProgramRunner::Run(const std::string& script, const std::vector<std::string>& arguments) {
    const std::string path = m_Dir.File("script.txt");
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // script before the child is started.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << script;
    return Start(path, arguments);
}

ProgramRun ProgramRunner::RunWatched(const std::string& script, const std::vector<std::string>& arguments,
                                     const std::function<void(int)>& watch) {
    const std::string path = m_Dir.File("script.txt");
    std::ofstream(path, std::ios::binary | std::ios::trunc) << script;
    return Start(path, arguments, watch);
}

ProgramRun ProgramRunner::RunWithMissingScript() {
    return Start(m_Dir.File("no-such-script.txt"));
}

// Forks, turns the child into the program with execv and polls for its end. A child killed at the
// limit leaves only started set; one ended by a signal sets ended too, with exitCode -1.
ProgramExit RunProgram(const ProgramLaunch& launch) {
    ProgramExit result;
    const pid_t child = fork();
    if (child == 0) {
        // Changing folder first makes relative output and program paths count from workDir. A
        // failure here or in execv appears as exit code 127, with started still true.
        if (chdir(launch.workDir.c_str()) != 0) {
            _exit(127);
        }
        const int output = open(launch.outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(output, STDOUT_FILENO);
        dup2(output, STDERR_FILENO);
        setenv("BRELK_SCRIPT", launch.scriptPath.c_str(), 1);
        // These come after BRELK_SCRIPT, so an entry of that name replaces scriptPath.
        for (const auto& [name, value] : launch.environment) {
            setenv(name.c_str(), value.c_str(), 1);
        }
        const std::string program = launch.program.empty() ? std::string(BRELK_PROGRAM) : launch.program.string();
        std::vector<char*> argv = {const_cast<char*>(program.c_str())};
        for (const std::string& argument : launch.arguments) {
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    if (child < 0) {
        ADD_FAILURE() << "fork failed";
        return result;
    }
    result.started = true;
    // The watch runs straight after the fork, so the child may not have reached execv yet. The
    // child is not reaped before the loop below, which keeps its id valid for signals, and time
    // spent in the watch does not count towards the limit.
    if (launch.watch) {
        launch.watch(child);
    }
    const auto deadline = std::chrono::steady_clock::now() + kRunLimit;
    int status = 0;
    pid_t ended = 0;
    while ((ended = waitpid(child, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(kPollPause);
    }
    // Zero means the child was still running at the last poll; the blocking wait after SIGKILL
    // reaps it.
    if (ended == 0) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    } else {
        result.ended = true;
        result.finished = WIFEXITED(status);
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return result;
}

ProgramRun ProgramRunner::Start(const std::string& scriptPath, const std::vector<std::string>& arguments,
                                const std::function<void(int)>& watch) {
    ProgramRun run;
    const std::string outputPath = m_Dir.File("output.txt");
    const ProgramExit ended = RunProgram({m_Dir.Path(), scriptPath, outputPath, {}, arguments, watch, {}});
    if (!ended.started) {
        return run;
    }
    if (!ended.ended) {
        ADD_FAILURE() << "the program did not end within " << kRunLimit.count() << " s";
    }
    run.finished = ended.finished;
    run.exitCode = ended.exitCode;
    run.log = ReadWholeFile(m_Dir.File("Log.txt"));
    run.output = ReadWholeFile(outputPath);
    return run;
}

Picture ProgramRunner::Screenshot(const std::string& name) const {
    Picture picture;
    std::string error;
    EXPECT_TRUE(ReadPicture(m_Dir.File(name), &picture, &error)) << name << ": " << error;
    return picture;
}

std::string Click(Point at) {
    return "move " + std::to_string(at.x) + " " + std::to_string(at.y) + "\nclick\n";
}

std::string TensionSpring() {
    return "move " + std::to_string(kSpringKnob.x) + " " + std::to_string(kSpringKnob.y) +
           "\npress\nmove 400 540\nmove 400 560\nrelease\n";
}

std::string TensionSpringFully() {
    return "move " + std::to_string(kSpringKnob.x) + " " + std::to_string(kSpringKnob.y) +
           "\npress\nmove 400 540\nmove 400 600\nmove 400 640\nrelease\n";
}

// Text after the last CR LF is kept as a line of its own: "a\r\nb" gives "a" and "b", while
// "a\r\n" gives only "a".
std::vector<std::string> LogLines(const std::string& log) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < log.size()) {
        const size_t end = log.find("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(log.substr(start));
            break;
        }
        lines.push_back(log.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

namespace {

// Red must be strong and well above green, which rules out white and yellow. 0xFFE05020 has red
// 224, green 80 and blue 32, so it counts; alpha is ignored.
bool IsBallPixel(uint32_t pixel) {
    const int r = static_cast<int>((pixel >> 16) & 0xFF);
    const int g = static_cast<int>((pixel >> 8) & 0xFF);
    const int b = static_cast<int>(pixel & 0xFF);
    return r >= 150 && r - g >= 80 && b < 100;
}

}  // namespace

// The far edges are clipped to the picture, but x0 and y0 must not be negative.
int BallPixels(const Picture& picture, int x0, int y0, int x1, int y1) {
    int count = 0;
    for (int y = y0; y < y1 && y < picture.height; ++y) {
        for (int x = x0; x < x1 && x < picture.width; ++x) {
            count += IsBallPixel(picture.At(x, y)) ? 1 : 0;
        }
    }
    return count;
}

// With several balls in the rows the result lies between them, weighted by their pixel counts.
double BallCentreX(const Picture& picture, int y0, int y1) {
    double sum = 0.0;
    int count = 0;
    for (int y = y0; y < y1 && y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            if (IsBallPixel(picture.At(x, y))) {
                sum += x;
                ++count;
            }
        }
    }
    return count == 0 ? -1.0 : sum / count;
}
