// Chooses the backend once, at its first use, and lets tests replace it.
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "platform/headless/headless_backend.h"
#include "platform/win32/backend.h"
#include "platform/win32/window_platform.h"
#include "platform/win32/window_state.h"

namespace platform::win32 {
namespace {

struct Choice {
    std::mutex mutex;
    std::unique_ptr<IBackend> backend;
};

Choice& TheChoice() {
    static Choice choice;
    return choice;
}

// BRELK_SCRIPT=path plays that script headless; a script that cannot be read
// or has a bad line is refused with a message naming the line.
std::unique_ptr<IBackend> ChooseBackend() {
    const char* path = std::getenv(kScriptVariable);
    if (path == nullptr || *path == '\0') {
        return MakeWindowBackend();
    }
    headless::Script script;
    std::string error;
    if (!headless::LoadScriptFile(path, &script, &error)) {
        std::fprintf(stderr, "%s=%s refused: %s\n", kScriptVariable, path, error.c_str());
        return headless::MakeRefusedBackend(error.rfind("line ", 0) == 0 ? ERROR_INVALID_DATA : ERROR_FILE_NOT_FOUND);
    }
    return headless::MakeHeadlessBackend(std::move(script));
}

}  // namespace

IBackend& CurrentBackend() {
    Choice& choice = TheChoice();
    std::lock_guard<std::mutex> lock(choice.mutex);
    if (!choice.backend) {
        choice.backend = ChooseBackend();
    }
    return *choice.backend;
}

void InstallBackend(std::unique_ptr<IBackend> backend) {
    Choice& choice = TheChoice();
    std::unique_ptr<IBackend> previous;
    std::lock_guard<std::mutex> lock(choice.mutex);
    previous = std::move(choice.backend);
    choice.backend = std::move(backend);
}

}  // namespace platform::win32

namespace platform {

void ResetWindowLayer() {
    win32::ResetWindows();
    win32::ResetMessages();
    win32::InstallBackend(nullptr);
}

bool UseScriptedWindowLayer(const std::string& scriptText, std::string* error) {
    ResetWindowLayer();
    headless::Script script;
    if (!headless::ParseScript(scriptText, &script, error)) {
        return false;
    }
    win32::InstallBackend(headless::MakeHeadlessBackend(std::move(script)));
    return true;
}

}  // namespace platform
