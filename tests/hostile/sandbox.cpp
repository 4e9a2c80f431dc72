#include "hostile/sandbox.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

namespace fs = std::filesystem;

namespace {

// A run under the sanitizers takes some seconds; a hang is stopped here.
constexpr auto kRunLimit = std::chrono::seconds(240);
constexpr auto kPollPause = std::chrono::milliseconds(20);

}  // namespace

Sandbox::Sandbox() : m_Work(m_Root.Path() / "work") {
    fs::create_directories(m_Work);
    fs::create_directories(m_Root.Path() / "home");
    fs::create_directories(m_Root.Path() / "tmp");
    fs::copy(BRELK_GRAPHICS_DIR, m_Work / "Graphics", fs::copy_options::recursive);
}

void Sandbox::RemoveGraphics() const { fs::remove_all(m_Work / "Graphics"); }

void Sandbox::RemoveFile(const std::string& name) const { ASSERT_TRUE(fs::remove(Picture(name))) << name; }

void Sandbox::KeepFirstBytes(const std::string& name, size_t bytes) const {
    ASSERT_GT(fs::file_size(Picture(name)), bytes) << name;
    fs::resize_file(Picture(name), bytes);
}

void Sandbox::WriteBytes(const std::string& name, const std::string& bytes) const {
    std::ofstream(Picture(name), std::ios::binary | std::ios::trunc) << bytes;
}

std::string Sandbox::ReadBytes(const std::string& name) const { return ReadWholeFile(Picture(name).string()); }

// Every entry of the root outside the working directory, with its size and
// modification time.
std::vector<std::string> Sandbox::Snapshot() const {
    std::vector<std::string> entries;
    for (auto it = fs::recursive_directory_iterator(m_Root.Path()); it != fs::recursive_directory_iterator(); ++it) {
        if (it->path() == m_Work) {
            it.disable_recursion_pending();
            continue;
        }
        struct stat status {};
        lstat(it->path().c_str(), &status);
        entries.push_back(it->path().string() + " " + std::to_string(status.st_size) + " " +
                          std::to_string(status.st_mtim.tv_sec) + "." + std::to_string(status.st_mtim.tv_nsec));
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

SandboxRun Sandbox::Run(const std::string& script) {
    SandboxRun run;
    const std::string scriptPath = m_Control.File("script.txt");
    const std::string outputPath = m_Control.File("output.txt");
    std::ofstream(scriptPath, std::ios::binary | std::ios::trunc) << script;
    const std::string home = (m_Root.Path() / "home").string();
    const std::string temporary = (m_Root.Path() / "tmp").string();
    const std::vector<std::string> before = Snapshot();

    const auto started = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        if (chdir(m_Work.c_str()) != 0) {
            _exit(127);
        }
        const int output = open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(output, STDOUT_FILENO);
        dup2(output, STDERR_FILENO);
        setenv("BRELK_SCRIPT", scriptPath.c_str(), 1);
        setenv("HOME", home.c_str(), 1);
        setenv("TMPDIR", temporary.c_str(), 1);
        setenv("XDG_RUNTIME_DIR", temporary.c_str(), 1);
        setenv("XDG_CONFIG_HOME", home.c_str(), 1);
        setenv("XDG_CACHE_HOME", home.c_str(), 1);
        execl(BRELK_PROGRAM, BRELK_PROGRAM, static_cast<char*>(nullptr));
        _exit(127);
    }
    if (child < 0) {
        ADD_FAILURE() << "fork failed";
        return run;
    }
    int status = 0;
    pid_t ended = 0;
    while ((ended = waitpid(child, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < started + kRunLimit) {
        std::this_thread::sleep_for(kPollPause);
    }
    if (ended == 0) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    } else {
        run.finished = WIFEXITED(status);
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const fs::path log = m_Work / "Log.txt";
    run.log = fs::is_regular_file(log) ? ReadWholeFile(log.string()) : std::string();
    run.output = ReadWholeFile(outputPath);

    const std::vector<std::string> after = Snapshot();
    m_WrittenOutside.clear();
    std::set_symmetric_difference(before.begin(), before.end(), after.begin(), after.end(),
                                  std::back_inserter(m_WrittenOutside));
    return run;
}

::Picture Sandbox::Screenshot(const std::string& name) const {
    ::Picture picture;
    std::string error;
    EXPECT_TRUE(ReadPicture((m_Work / name).string(), &picture, &error)) << name << ": " << error;
    return picture;
}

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

int LinesStartingWith(const std::string& log, const std::string& text) {
    int count = 0;
    for (const std::string& line : LogLines(log)) {
        count += line.rfind(text, 0) == 0 ? 1 : 0;
    }
    return count;
}
