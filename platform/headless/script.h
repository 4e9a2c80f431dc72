// The command script of the headless backend: one command per line, '#'
// starts a comment. The format is described in SCRIPT.md beside this file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/windows.h"

namespace platform::headless {

enum class ScriptOp {
    Move,     // move X Y: cursor to a client position
    Press,    // left button down
    Release,  // left button up
    Click,    // press and release
    Key,      // key VK: down and up
    KeyDown,  // keydown VK
    KeyUp,    // keyup VK
    Activate,
    Deactivate,
    Minimise,
    Restore,
    Close,       // the close box
    Wait,        // wait N passes
    Screenshot,  // screenshot FILE
    Rate,        // rate HZ
    Quit,        // quit [CODE]
    Resize,      // resize W H: the client area's new size
    Presented,   // presented N: until N pictures were presented in all
    Loading,     // loading N: the loading lasts until its screen paused N times
};

struct ScriptCommand {
    ScriptOp op = ScriptOp::Wait;
    int line = 0;
    int x = 0;  // move: position; resize: width and height
    int y = 0;
    UINT key = 0;
    int64_t number = 0;  // passes, rate or exit code
    std::string path;
};

struct Script {
    std::vector<ScriptCommand> commands;
};

// The virtual performance counter's ticks per second. Chosen with many
// divisors so that every usual pass rate is an exact number of ticks.
inline constexpr int64_t kVirtualFrequency = 720720000;
inline constexpr int64_t kDefaultRate = 60;

// Parses a whole script. On a bad line returns false and *error reads
// "line N: <reason>".
bool ParseScript(const std::string& text, Script* script, std::string* error);
// Reads and parses a script file; a missing file is an error too.
bool LoadScriptFile(const std::string& path, Script* script, std::string* error);

// Virtual-key names as the script writes them: VK_RETURN, RETURN, A, 7, 0x0D, 13.
bool ParseVirtualKey(const std::string& word, UINT* key);

}  // namespace platform::headless
