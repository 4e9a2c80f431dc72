// Where the log goes: the working folder, or the user's state folder for the
// installed program, made when missing and readable only by its owner.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>

#include "app/log_location.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

struct FolderCase {
    const char* xdgStateHome;  // null: unset
    const char* home;          // null: unset
    const char* folder;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// FolderCase; without it a failing case would be shown as raw bytes. Null is replaced because
// streaming a null char pointer is undefined.
void PrintTo(const FolderCase& c, std::ostream* out) {
    *out << "XDG_STATE_HOME " << (c.xdgStateHome ? c.xdgStateHome : "unset") << ", HOME "
         << (c.home ? c.home : "unset");
}

class StateLogFolderCases : public ::testing::TestWithParam<FolderCase> {};

TEST_P(StateLogFolderCases, GivesTheFolder) {
    const FolderCase& c = GetParam();
    EXPECT_EQ(StateLogFolder(c.xdgStateHome, c.home), c.folder);
}

// The first variable wins if it holds an absolute path; unset, empty or relative, it gives way to
// HOME with .local/state added. HOME must be absolute as well, so "state" with "home/ada" leaves
// no folder and the result is empty.
INSTANTIATE_TEST_SUITE_P(Environments, StateLogFolderCases,
                         ::testing::Values(FolderCase{"/var/state", "/home/ada", "/var/state/brelk"},
                                           FolderCase{nullptr, "/home/ada", "/home/ada/.local/state/brelk"},
                                           FolderCase{"", "/home/ada", "/home/ada/.local/state/brelk"},
                                           FolderCase{"state", "/home/ada", "/home/ada/.local/state/brelk"},
                                           FolderCase{"/var/state", nullptr, "/var/state/brelk"},
                                           FolderCase{nullptr, nullptr, ""}, FolderCase{nullptr, "", ""},
                                           FolderCase{"state", "home/ada", ""}));

// Sets an environment variable for one test and restores it afterwards.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::optional<std::string>& value) : m_Name(name) {
        if (const char* old = std::getenv(name)) {
            // Copied before Set runs, since changing the environment may invalidate the pointer
            // from getenv.
            m_Old = old;
        }
        Set(value);
    }
    // m_Old is still empty if the variable did not exist before, and Set then removes it instead
    // of leaving an empty value.
    ~ScopedVariable() { Set(m_Old); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    void Set(const std::optional<std::string>& value) {
        if (value) {
            setenv(m_Name, value->c_str(), 1);
        } else {
            unsetenv(m_Name);
        }
    }

    // Only the pointer is kept and the destructor uses it again, so the name must outlive the
    // object; the tests pass literals.
    const char* m_Name;
    std::optional<std::string> m_Old;
};

mode_t FolderMode(const fs::path& folder) {
    struct stat status {};
    // An ASSERT would not compile in a function that returns a value. If stat fails, the zeroed
    // status makes the result 0, which matches none of the expected modes.
    EXPECT_EQ(stat(folder.c_str(), &status), 0) << folder;
    return status.st_mode & 0777;
}

TEST(PrepareLogFile, OutsideTheStateHomeTheLogIsInTheWorkingFolder) {
    TempDir temp;
    // Points at the empty temporary folder so that a folder made by mistake would show up there.
    ScopedVariable state("XDG_STATE_HOME", temp.Path().string());
    EXPECT_EQ(PrepareLogFile(false), "Log.txt");
    EXPECT_FALSE(fs::exists(temp.Path() / "brelk"));
}

TEST(PrepareLogFile, MakesTheMissingFoldersOfTheDefaultStateHomeForTheOwnerOnly) {
    TempDir temp;
    // Unset so that HOME decides; all three levels below it are missing at this point.
    ScopedVariable state("XDG_STATE_HOME", std::nullopt);
    ScopedVariable home("HOME", temp.Path().string());
    const fs::path folder = temp.Path() / ".local" / "state" / "brelk";
    EXPECT_EQ(PrepareLogFile(true), (folder / "Log.txt").string());
    ASSERT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(FolderMode(folder), 0700u);
    // The parent folders made on the way must be private too, not just the last one.
    EXPECT_EQ(FolderMode(temp.Path() / ".local"), 0700u);
    // Only the folder is prepared; the log file itself is not created yet.
    EXPECT_TRUE(fs::is_empty(folder));
}

TEST(PrepareLogFile, KeepsAnExistingFolderAsItIs) {
    TempDir temp;
    ScopedVariable state("XDG_STATE_HOME", temp.Path().string());
    const fs::path folder = temp.Path() / "brelk";
    fs::create_directory(folder);
    // 0750 differs from the 0700 given to new folders, so resetting the mode of an existing one
    // would be noticed.
    fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // call.
    std::ofstream(folder / "Log.txt") << "last run\n";
    EXPECT_EQ(PrepareLogFile(true), (folder / "Log.txt").string());
    EXPECT_EQ(FolderMode(folder), 0750u);
    EXPECT_EQ(ReadWholeFile((folder / "Log.txt").string()), "last run\n");
}

TEST(PrepareLogFile, NoNameWhenTheFolderCannotBeMade) {
    TempDir temp;
    // A file where the program's folder would go.
    std::ofstream(temp.File("brelk")) << "in the way";
    ScopedVariable state("XDG_STATE_HOME", temp.Path().string());
    // An empty name reports the failure; there is no fallback to Log.txt in the working folder.
    EXPECT_EQ(PrepareLogFile(true), "");
}

TEST(PrepareLogFile, NoNameWithoutAnyStateHome) {
    // A relative path is ignored just like an unset variable, and without HOME nothing remains to
    // build a folder from.
    ScopedVariable state("XDG_STATE_HOME", "relative/state");
    ScopedVariable home("HOME", std::nullopt);
    EXPECT_EQ(PrepareLogFile(true), "");
}

}  // namespace
