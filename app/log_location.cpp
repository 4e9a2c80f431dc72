/*
 * Works out the name under which the log is opened and makes the folders it needs. PrepareLogFile
 * reads the environment, StateLogFolder picks the folder from the two values without touching the
 * disk, and MakeOwnFolder creates it; an empty string tells the caller that there is no place for
 * the log.
 */
#include "app/log_location.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr const char* kLogFile = "Log.txt";
constexpr const char* kProgramFolder = "brelk";
constexpr const char* kDefaultStateHome = ".local/state";

bool IsAbsoluteFolder(const char* value) {
    return value && value[0] != '\0' && fs::path(value).is_absolute();
}

// Makes the folder and every missing folder above it, each readable only by
// its owner; true when the folder is there afterwards.
bool MakeOwnFolder(const fs::path& folder) {
    std::error_code error;
    if (fs::is_directory(folder, error)) {
        return true;
    }
    const fs::path parent = folder.parent_path();
    // The root folder is its own parent, which ends the recursion.
    if (parent != folder && !MakeOwnFolder(parent)) {
        return false;
    }
    if (!fs::create_directory(folder, error)) {
        // Something else may have made the folder since the check above; that counts as success
        // too.
        return fs::is_directory(folder, error);
    }
    // Only folders made here get these rights; one that was already there keeps its own.
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, error);
    return true;
}

}  // namespace

std::string StateLogFolder(const char* xdgStateHome, const char* home) {
    if (IsAbsoluteFolder(xdgStateHome)) {
        return (fs::path(xdgStateHome) / kProgramFolder).string();
    }
    if (IsAbsoluteFolder(home)) {
        return (fs::path(home) / kDefaultStateHome / kProgramFolder).string();
    }
    return "";
}

std::string PrepareLogFile(bool inStateHome) {
    if (!inStateHome) {
        return kLogFile;
    }
    const std::string folder = StateLogFolder(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"));
    if (folder.empty() || !MakeOwnFolder(folder)) {
        return "";
    }
    return (fs::path(folder) / kLogFile).string();
}
