/*
 * Lays out a scratch folder tree, plays a script against the program inside it and gathers what
 * the run left behind. The constructor builds the tree, and the damage helpers and
 * InstallProgramAside change it before a run. Run then takes a Snapshot on either side of the
 * program and keeps their difference for WrittenOutside, while log, output and screenshots are
 * read back once the program has ended.
 */
#include "tests/hostile/sandbox.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

// m_Work is derived from m_Root, which works because m_Root is declared first in the class and so
// is constructed first.
Sandbox::Sandbox() : m_Work(m_Root.Path() / "work") {
    fs::create_directories(m_Work);
    fs::create_directories(m_Root.Path() / "home");
    fs::create_directories(m_Root.Path() / "tmp");
    fs::copy(BRELK_GRAPHICS_DIR, m_Work / "Graphics", fs::copy_options::recursive);
}

void Sandbox::RemoveGraphics() const {
    fs::remove_all(m_Work / "Graphics");
}

// The program's folder lies in the root but outside m_Work, so files written beside the program
// count as written outside. A second call throws, as copy_file refuses an existing target.
void Sandbox::InstallProgramAside(bool withPictures) {
    fs::create_directories(ProgramFolder());
    m_Program = ProgramFolder() / "brelk";
    fs::copy_file(BRELK_PROGRAM, m_Program);
    if (withPictures) {
        fs::rename(m_Work / "Graphics", ProgramFolder() / "Graphics");
    } else {
        RemoveGraphics();
    }
}

void Sandbox::RemoveFile(const std::string& name) const {
    // fs::remove returns false for a missing file, so a misspelt name fails the test instead of
    // leaving the set undamaged.
    ASSERT_TRUE(fs::remove(Picture(name))) << name;
}

void Sandbox::KeepFirstBytes(const std::string& name, size_t bytes) const {
    // Strictly more bytes than are kept, because resize_file would otherwise leave the file whole
    // or pad it with zeros.
    ASSERT_GT(fs::file_size(Picture(name)), bytes) << name;
    fs::resize_file(Picture(name), bytes);
}

void Sandbox::WriteBytes(const std::string& name, const std::string& bytes) const {
    std::ofstream(Picture(name), std::ios::binary | std::ios::trunc) << bytes;
}

std::string Sandbox::ReadBytes(const std::string& name) const {
    return ReadWholeFile(Picture(name).string());
}

// Every entry of the root outside the working directory, with its size and
// modification time.
std::vector<std::string> Sandbox::Snapshot() const {
    std::vector<std::string> entries;
    for (auto it = fs::recursive_directory_iterator(m_Root.Path()); it != fs::recursive_directory_iterator(); ++it) {
        // Skips both the contents and the entry of the working directory, whose own modification
        // time changes when the program creates files in it.
        if (it->path() == m_Work) {
            it.disable_recursion_pending();
            continue;
        }
        struct stat status {};
        lstat(it->path().c_str(), &status);
        entries.push_back(it->path().string() + " " + std::to_string(status.st_size) + " " +
                          std::to_string(status.st_mtim.tv_sec) + "." + std::to_string(status.st_mtim.tv_nsec));
    }
    // Directory order is unspecified, and set_symmetric_difference in Run needs sorted ranges.
    std::sort(entries.begin(), entries.end());
    return entries;
}

SandboxRun Sandbox::Run(const std::string& script, const std::vector<std::string>& arguments) {
    SandboxRun run;
    const std::string scriptPath = m_Control.File("script.txt");
    const std::string outputPath = m_Control.File("output.txt");
    std::ofstream(scriptPath, std::ios::binary | std::ios::trunc) << script;
    const std::string home = (m_Root.Path() / "home").string();
    const std::string temporary = (m_Root.Path() / "tmp").string();
    const std::vector<std::string> before = Snapshot();

    const auto started = std::chrono::steady_clock::now();
    const ProgramExit ended = RunProgram({m_Work,
                                          scriptPath,
                                          outputPath,
                                          {{"HOME", home},
                                           {"TMPDIR", temporary},
                                           {"XDG_RUNTIME_DIR", temporary},
                                           {"XDG_CONFIG_HOME", home},
                                           {"XDG_CACHE_HOME", home}},
                                          arguments,
                                          {},
                                          m_Program});
    // A program that did not start is reported through the defaults: finished false and exitCode
    // -1.
    if (!ended.started) {
        return run;
    }
    run.finished = ended.finished;
    run.exitCode = ended.exitCode;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const fs::path log = m_Work / "Log.txt";
    // A test may put a folder at Log.txt; the log is then empty, as when there is none.
    run.log = fs::is_regular_file(log) ? ReadWholeFile(log.string()) : std::string();
    run.output = ReadWholeFile(outputPath);

    const std::vector<std::string> after = Snapshot();
    m_WrittenOutside.clear();
    // Entries carry size and time, so a changed file appears twice, old and new. A new file in
    // home gives one entry for itself and two for home, whose modification time moved.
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

int LinesStartingWith(const std::string& log, const std::string& text) {
    int count = 0;
    for (const std::string& line : LogLines(log)) {
        // rfind with position 0 can match at the start of the line and nowhere else.
        count += line.rfind(text, 0) == 0 ? 1 : 0;
    }
    return count;
}
