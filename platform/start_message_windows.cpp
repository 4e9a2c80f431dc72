// The message box of the Windows build: the system's own, with the text in
// UTF-16 so that every language's letters and any folder name show.
#include <windows.h>

#include "platform/start_message.h"

namespace platform {
namespace {

std::wstring Utf16(const std::string& text) {
    if (text.empty()) {
        return {};
    }
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    if (length <= 0) {
        return {};
    }
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
    return wide;
}

}  // namespace

void ShowStartMessage(const std::string& title, const std::string& text) {
    MessageBoxW(nullptr, Utf16(text).c_str(), Utf16(title).c_str(), MB_OK | MB_ICONERROR);
}

}  // namespace platform
