// The start message outside Windows: the window backend shows it (SDL's
// message box, or a line on standard error without a display).
#include <cstdio>

#include "platform/start_message.h"
#include "platform/win32/backend.h"

namespace platform::win32 {

void IBackend::ShowMessage(const std::string& title, const std::string& text) {
    std::fprintf(stderr, "%s: %s\n", title.c_str(), OneLine(text).c_str());
    std::fflush(stderr);
}

}  // namespace platform::win32

namespace platform {

void ShowStartMessage(const std::string& title, const std::string& text) {
    win32::CurrentBackend().ShowMessage(title, text);
}

}  // namespace platform
