#include "platform/file.h"

#include <algorithm>
#include <cstring>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#endif

namespace platform {
namespace {

constexpr const char* kPictureFolderName = "Graphics";
// The length of ".\Graphics\".
constexpr size_t kPicturePrefixLength = 11;

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

// The rest of a name under ".\Graphics\" (either separator), or false.
bool PictureNameRest(const std::string& name, std::string* rest) {
    if (name.size() < kPicturePrefixLength || name[0] != '.' || !IsSeparator(name[1]) ||
        name.compare(2, std::strlen(kPictureFolderName), kPictureFolderName) != 0 ||
        !IsSeparator(name[kPicturePrefixLength - 1])) {
        return false;
    }
    *rest = NativePath(name.substr(kPicturePrefixLength));
    return true;
}

bool IsFolder(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

#ifdef _WIN32
// The program file's full name; the buffer grows until the name fits.
std::filesystem::path ProgramFile() {
    constexpr size_t kLongestName = 32768;
    std::wstring name(MAX_PATH, L'\0');
    while (name.size() <= kLongestName) {
        const DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (length == 0) {
            return {};
        }
        if (length < name.size()) {
            name.resize(length);
            return std::filesystem::path(name);
        }
        name.resize(name.size() * 2);
    }
    return {};
}
#else
std::filesystem::path ProgramFile() {
    // Linux names the running program's file here, links resolved.
    std::error_code error;
    std::filesystem::path file = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : file;
}
#endif

// The file of a name under ".\Graphics\" when the pictures are read from
// beside the program file; false for every other name, and when the working
// folder holds the pictures itself.
bool PictureBesideProgram(const std::string& name, std::filesystem::path* path) {
    std::string rest;
    if (!PictureNameRest(name, &rest)) {
        return false;
    }
    const std::filesystem::path folder = PictureFolder();
    if (folder.is_relative()) {
        return false;
    }
    *path = folder / std::filesystem::path(rest);
    return true;
}

}  // namespace

std::string NativePath(const std::string& name) {
    std::string path = name;
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

std::filesystem::path ProgramFolder() {
    // The program file does not move while it runs.
    static const std::filesystem::path folder = ProgramFile().parent_path();
    return folder;
}

std::filesystem::path PictureFolder() {
    const std::filesystem::path here = kPictureFolderName;
    if (IsFolder(here)) {
        return here;
    }
    const std::filesystem::path program = ProgramFolder();
    if (!program.empty() && IsFolder(program / kPictureFolderName)) {
        return program / kPictureFolderName;
    }
    return here;
}

bool PictureFolderExists() {
    return IsFolder(PictureFolder());
}

std::filesystem::path NativeFilePath(const std::string& name) {
    std::filesystem::path beside;
    if (PictureBesideProgram(name, &beside)) {
        return beside;
    }
    return std::filesystem::path(NativePath(name));
}

FILE* OpenFile(const std::string& name, const char* mode) {
    if (!mode) {
        return nullptr;
    }
    std::filesystem::path beside;
    if (!PictureBesideProgram(name, &beside)) {
        return std::fopen(NativePath(name).c_str(), mode);
    }
#ifdef _WIN32
    // The folder beside the program may have a name outside the system's
    // code page: it is opened under its wide name.
    const std::wstring wideMode(mode, mode + std::strlen(mode));
    return _wfopen(beside.c_str(), wideMode.c_str());
#else
    return std::fopen(beside.c_str(), mode);
#endif
}

}  // namespace platform
