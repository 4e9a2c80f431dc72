/*
 * Opens files whose names may use backslashes: OpenFile passes the name through NativePath, which
 * turns them into forward slashes.
 */
#include "platform/file.h"

#include <algorithm>

namespace platform {

std::string NativePath(const std::string& name) {
    std::string path = name;
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

FILE* OpenFile(const std::string& name, const char* mode) {
    if (!mode) {
        return nullptr;
    }
    return std::fopen(NativePath(name).c_str(), mode);
}

}  // namespace platform
