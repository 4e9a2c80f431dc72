// A headless command script through its parser.
#include <string>

#include "platform/headless/script.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/fuzz_targets.h"

namespace brelk_fuzz {
namespace {

using platform::headless::ScriptCommand;
using platform::headless::ScriptOp;

constexpr int kMaxCoordinate = 32767;
constexpr int kMaxClientSide = 16384;
constexpr int64_t kMaxPasses = 1000000000;
constexpr UINT kMaxKey = 254;

// Counts a last line that lacks its line feed too: "a\nb" has one line feed and gives 2, "a\n"
// gives 1, and an empty text gives 0.
int CountLines(const std::string& text) {
    int lines = 0;
    for (char c : text) {
        lines += c == '\n';
    }
    return text.empty() || text.back() == '\n' ? lines : lines + 1;
}

// What a parsed command promises to the headless backend.
void RequireUsable(const ScriptCommand& command, int lines) {
    // Lines count from 1, so a text of no lines must yield no commands at all.
    Require(command.line >= 1 && command.line <= lines, "command names a line outside the script");
    switch (command.op) {
        case ScriptOp::Move:
            Require(command.x >= -kMaxCoordinate && command.x <= kMaxCoordinate && command.y >= -kMaxCoordinate &&
                        command.y <= kMaxCoordinate,
                    "move position out of range");
            break;
        case ScriptOp::Key:
        case ScriptOp::KeyDown:
        case ScriptOp::KeyUp:
            Require(command.key >= 1 && command.key <= kMaxKey, "virtual key out of range");
            break;
        case ScriptOp::Wait:
            // A wait of 0 passes is accepted, while the presented count below starts at 1.
            Require(command.number >= 0 && command.number <= kMaxPasses, "wait out of range");
            break;
        case ScriptOp::Presented:
            Require(command.number >= 1 && command.number <= kMaxPasses, "presented count out of range");
            break;
        case ScriptOp::Loading:
            Require(command.number >= 1 && command.number <= 1000, "loading pauses out of range");
            break;
        case ScriptOp::Rate:
            // The lower bound is tested first: it stops a rate of 0 before the remainder is taken,
            // which would divide by zero.
            Require(command.number >= 1 && platform::headless::kVirtualFrequency % command.number == 0,
                    "rate does not divide the counter frequency");
            break;
        case ScriptOp::Quit:
            Require(command.number >= INT32_MIN && command.number <= INT32_MAX, "exit code out of range");
            break;
        case ScriptOp::Resize:
            Require(command.x >= 1 && command.x <= kMaxClientSide && command.y >= 1 && command.y <= kMaxClientSide,
                    "client size out of range");
            break;
        case ScriptOp::Screenshot:
            Require(!command.path.empty(), "screenshot without a file name");
            break;
        // Other commands have only their line number checked.
        default:
            break;
    }
}

}  // namespace

int FuzzScript(const uint8_t* data, size_t size) {
    // The explicit size keeps zero bytes inside the text; without it the string would end at the
    // first one.
    const std::string text(reinterpret_cast<const char*>(data), size);
    platform::headless::Script script;
    std::string error;
    if (!platform::headless::ParseScript(text, &script, &error)) {
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test.
        Require(error.rfind("line ", 0) == 0, "a refusal that names no line");
        // A refusal is all or nothing: commands read before the faulty line must not remain.
        Require(script.commands.empty(), "a refused script kept commands");
        return 0;
    }
    const int lines = CountLines(text);
    for (size_t i = 0; i < script.commands.size(); ++i) {
        RequireUsable(script.commands[i], lines);
        // Loading may stand only at index 0, so a second one fails here even directly after the
        // first.
        Require(script.commands[i].op != ScriptOp::Loading || i == 0, "loading after another command");
    }
    return 0;
}

}  // namespace brelk_fuzz
