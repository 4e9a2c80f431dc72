// The scripted headless backend: no display; its input comes from a script,
// its performance counter is virtual and advances by exactly one pass at every
// presented picture, and it saves screenshots when the script asks.
#pragma once

#include <memory>

#include "platform/headless/script.h"
#include "platform/win32/backend.h"

namespace platform::headless {

std::unique_ptr<win32::IBackend> MakeHeadlessBackend(Script script);
// A backend for a script that was refused: opening a window fails with this
// system error code, so the program ends through its own failure path.
std::unique_ptr<win32::IBackend> MakeRefusedBackend(DWORD error);

}  // namespace platform::headless
