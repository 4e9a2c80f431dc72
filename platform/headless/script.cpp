// Parser of the headless backend's command script.
#include "platform/headless/script.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fstream>
#include <sstream>

namespace platform::headless {
namespace {

// Turns script text into the list of commands that the backend plays. ParseScript feeds the text
// line by line to ParseLine, which cuts comments, finds the name in kCommands, checks the number
// of words and lets ParseArguments convert and range-check them before the command is appended.
// The first bad line ends the parse with a reason that names the line, and the caller's script is
// replaced only when the whole text was good. LoadScriptFile reads a file and passes its contents
// to the same path. ParseVirtualKey also works on its own, and the functions share nothing but
// constant tables.
struct KeyName {
    const char* name;
    UINT key;
};

// Names without the VK_ prefix; ParseVirtualKey accepts both spellings.
constexpr KeyName kKeyNames[] = {
    {"LBUTTON", VK_LBUTTON},
    {"RBUTTON", VK_RBUTTON},
    {"BACK", VK_BACK},
    {"TAB", VK_TAB},
    {"RETURN", VK_RETURN},
    {"SHIFT", VK_SHIFT},
    {"CONTROL", VK_CONTROL},
    {"MENU", VK_MENU},
    {"PAUSE", VK_PAUSE},
    {"CAPITAL", VK_CAPITAL},
    {"ESCAPE", VK_ESCAPE},
    {"SPACE", VK_SPACE},
    {"PRIOR", VK_PRIOR},
    {"NEXT", VK_NEXT},
    {"END", VK_END},
    {"HOME", VK_HOME},
    {"LEFT", VK_LEFT},
    {"UP", VK_UP},
    {"RIGHT", VK_RIGHT},
    {"DOWN", VK_DOWN},
    {"SNAPSHOT", VK_SNAPSHOT},
    {"INSERT", VK_INSERT},
    {"DELETE", VK_DELETE},
    {"LWIN", VK_LWIN},
    {"RWIN", VK_RWIN},
    {"APPS", VK_APPS},
    {"NUMPAD0", VK_NUMPAD0},
    {"NUMPAD1", VK_NUMPAD1},
    {"NUMPAD2", VK_NUMPAD2},
    {"NUMPAD3", VK_NUMPAD3},
    {"NUMPAD4", VK_NUMPAD4},
    {"NUMPAD5", VK_NUMPAD5},
    {"NUMPAD6", VK_NUMPAD6},
    {"NUMPAD7", VK_NUMPAD7},
    {"NUMPAD8", VK_NUMPAD8},
    {"NUMPAD9", VK_NUMPAD9},
    {"MULTIPLY", VK_MULTIPLY},
    {"ADD", VK_ADD},
    {"SEPARATOR", VK_SEPARATOR},
    {"SUBTRACT", VK_SUBTRACT},
    {"DECIMAL", VK_DECIMAL},
    {"DIVIDE", VK_DIVIDE},
    {"F1", VK_F1},
    {"F2", VK_F2},
    {"F3", VK_F3},
    {"F4", VK_F4},
    {"F5", VK_F5},
    {"F6", VK_F6},
    {"F7", VK_F7},
    {"F8", VK_F8},
    {"F9", VK_F9},
    {"F10", VK_F10},
    {"F11", VK_F11},
    {"F12", VK_F12},
    {"NUMLOCK", VK_NUMLOCK},
    {"SCROLL", VK_SCROLL},
    {"LSHIFT", VK_LSHIFT},
    {"RSHIFT", VK_RSHIFT},
    {"LCONTROL", VK_LCONTROL},
    {"RCONTROL", VK_RCONTROL},
    {"LMENU", VK_LMENU},
    {"RMENU", VK_RMENU},
    {"OEM_1", VK_OEM_1},
    {"OEM_PLUS", VK_OEM_PLUS},
    {"OEM_COMMA", VK_OEM_COMMA},
    {"OEM_MINUS", VK_OEM_MINUS},
    {"OEM_PERIOD", VK_OEM_PERIOD},
    {"OEM_2", VK_OEM_2},
    {"OEM_3", VK_OEM_3},
    {"OEM_4", VK_OEM_4},
    {"OEM_5", VK_OEM_5},
    {"OEM_6", VK_OEM_6},
    {"OEM_7", VK_OEM_7},
    {"OEM_102", VK_OEM_102},
    // Common other names.
    {"ALT", VK_MENU},
    {"CTRL", VK_CONTROL},
    {"ENTER", VK_RETURN},
    {"ESC", VK_ESCAPE},
};

constexpr int kMaxCoordinate = 32767;
// The reasons given in ParseArguments spell out this limit and the two below as plain digits, so a
// changed value must be changed there as well.
constexpr int kMaxClientSide = 16384;
constexpr int64_t kMaxPasses = 1000000000;
constexpr int64_t kMaxLoadingPauses = 1000;

std::string Upper(std::string text) {
    // The lambda takes unsigned char because std::toupper is undefined for negative values, which
    // a plain char above 127 can have. Lower does the same.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The same blanks that separate words (std::isspace), so a line of blanks
// alone is empty after trimming.
std::string Trim(const std::string& text) {
    const char* blanks = " \t\r\n\v\f";
    size_t first = text.find_first_not_of(blanks);
    // For text of blanks alone first is npos, and substr would throw std::out_of_range with it as
    // the start.
    if (first == std::string::npos) {
        return {};
    }
    size_t last = text.find_last_not_of(blanks);
    // For " wait 5\r" first is 1 and last is 6, so the six characters "wait 5" remain.
    return text.substr(first, last - first + 1);
}

// Runs of blanks count as one separator and there is no quoting, so a word can never contain a
// blank.
std::vector<std::string> Words(const std::string& text) {
    std::istringstream stream(text);
    std::vector<std::string> words;
    std::string word;
    while (stream >> word) {
        words.push_back(word);
    }
    return words;
}

// A whole word as a decimal (or 0x hexadecimal) integer.
bool ParseInteger(const std::string& word, int64_t* value) {
    if (word.empty()) {
        return false;
    }
    const char* begin = word.data();
    const char* end = word.data() + word.size();
    int base = 10;
    bool negative = false;
    // Only a minus sign is consumed here; from_chars accepts no plus sign, so "+5" is refused.
    if (*begin == '-') {
        negative = true;
        ++begin;
    }
    // At least one character must follow the prefix: "0x10" is read as 16, while a bare "0x" stays
    // decimal and fails because parsing stops at the x.
    if (end - begin > 2 && begin[0] == '0' && (begin[1] == 'x' || begin[1] == 'X')) {
        base = 16;
        begin += 2;
    }
    // Unsigned digits only: from_chars would take a second minus sign.
    uint64_t magnitude = 0;
    auto result = std::from_chars(begin, end, magnitude, base);
    // The error code covers a lone "-", which leaves no digits, and numbers too large for 64 bits.
    // The end check refuses trailing characters, as in "12px".
    if (result.ec != std::errc() || result.ptr != end) {
        return false;
    }
    // The negative side reaches one further, so that INT64_MIN can be written. The sign is applied
    // by subtracting from 0 in unsigned arithmetic, since that magnitude has no positive int64_t
    // to negate.
    const uint64_t limit = negative ? uint64_t(INT64_MAX) + 1 : uint64_t(INT64_MAX);
    if (magnitude > limit) {
        return false;
    }
    *value = negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
    return true;
}

// Returns false in every case, so that a caller can report and leave in one statement. A null
// error drops the message but not the failure.
bool Fail(int line, const std::string& reason, std::string* error) {
    if (error) {
        *error = "line " + std::to_string(line) + ": " + reason;
    }
    return false;
}

struct CommandName {
    const char* name;
    ScriptOp op;
    int arguments;  // -1: checked by the command's own rule
};

// Names must be in lower case, because ParseLine lowers the script's word before comparing. The
// counts also protect ParseArguments, which indexes args on the strength of them: a command that
// reads args[1] needs a 2 here.
constexpr CommandName kCommands[] = {
    {"move", ScriptOp::Move, 2},
    {"press", ScriptOp::Press, 0},
    {"release", ScriptOp::Release, 0},
    {"click", ScriptOp::Click, 0},
    {"key", ScriptOp::Key, 1},
    {"keydown", ScriptOp::KeyDown, 1},
    {"keyup", ScriptOp::KeyUp, 1},
    {"activate", ScriptOp::Activate, 0},
    {"deactivate", ScriptOp::Deactivate, 0},
    {"minimise", ScriptOp::Minimise, 0},
    {"minimize", ScriptOp::Minimise, 0},
    {"restore", ScriptOp::Restore, 0},
    {"close", ScriptOp::Close, 0},
    {"wait", ScriptOp::Wait, 1},
    {"screenshot", ScriptOp::Screenshot, -1},
    {"rate", ScriptOp::Rate, 1},
    {"quit", ScriptOp::Quit, -1},
    {"resize", ScriptOp::Resize, 2},
    {"presented", ScriptOp::Presented, 1},
    {"loading", ScriptOp::Loading, 1},
};

// Fills the command's arguments from the words after its name.
bool ParseArguments(const std::vector<std::string>& args, ScriptCommand* command, std::string* reason) {
    // ParseLine has already matched the number of words against kCommands, so the cases with a
    // fixed count index args without looking at its size. Quit has no fixed count and checks for
    // itself.
    switch (command->op) {
        case ScriptOp::Move: {
            int64_t x = 0;
            int64_t y = 0;
            if (!ParseInteger(args[0], &x) || !ParseInteger(args[1], &y)) {
                *reason = "move needs two whole numbers";
                return false;
            }
            if (x < -kMaxCoordinate || x > kMaxCoordinate || y < -kMaxCoordinate || y > kMaxCoordinate) {
                *reason = "position out of range";
                return false;
            }
            // The range check came first, on the 64-bit values, so this narrowing cannot lose
            // anything.
            command->x = static_cast<int>(x);
            command->y = static_cast<int>(y);
            return true;
        }
        case ScriptOp::Resize: {
            int64_t width = 0;
            int64_t height = 0;
            if (!ParseInteger(args[0], &width) || !ParseInteger(args[1], &height)) {
                *reason = "resize needs two whole numbers";
                return false;
            }
            if (width < 1 || width > kMaxClientSide || height < 1 || height > kMaxClientSide) {
                *reason = "client size out of range (1 to 16384)";
                return false;
            }
            // A resize carries its width in x and its height in y, which is where the backend
            // reads them.
            command->x = static_cast<int>(width);
            command->y = static_cast<int>(height);
            return true;
        }
        case ScriptOp::Key:
        case ScriptOp::KeyDown:
        case ScriptOp::KeyUp:
            if (!ParseVirtualKey(args[0], &command->key)) {
                *reason = "unknown virtual key '" + args[0] + "'";
                return false;
            }
            return true;
        case ScriptOp::Wait:
            // Zero is allowed and gives a wait that is over at once, since the backend waits only
            // while passes are left.
            if (!ParseInteger(args[0], &command->number) || command->number < 0 || command->number > kMaxPasses) {
                *reason = "wait needs a number of passes from 0 to 1000000000";
                return false;
            }
            return true;
        case ScriptOp::Presented:
            // The count starts at 1 because the backend keeps 0 as its mark for having no
            // presented count to wait for.
            if (!ParseInteger(args[0], &command->number) || command->number < 1 || command->number > kMaxPasses) {
                *reason = "presented needs a number of pictures from 1 to 1000000000";
                return false;
            }
            return true;
        case ScriptOp::Loading:
            if (!ParseInteger(args[0], &command->number) || command->number < 1 ||
                command->number > kMaxLoadingPauses) {
                *reason = "loading needs a number of pauses from 1 to 1000";
                return false;
            }
            return true;
        case ScriptOp::Rate:
            // The backend divides kVirtualFrequency by the rate to get the ticks of one picture,
            // so a remainder would make the virtual clock run off the asked rate. A rate of 60
            // gives 720720000 / 60 = 12012000 ticks exactly. The test for less than 1 must stay in
            // front, as it keeps a zero out of the modulo.
            if (!ParseInteger(args[0], &command->number) || command->number < 1 ||
                kVirtualFrequency % command->number != 0) {
                *reason = "rate needs a pass rate that divides 720720000 (for example 30, 50, 60, 75, 100, 120)";
                return false;
            }
            return true;
        case ScriptOp::Quit:
            if (args.size() > 1) {
                *reason = "quit takes at most one exit code";
                return false;
            }
            // Without an argument the number keeps the value a new ScriptCommand starts with. The
            // limits are those of 32 bits because the backend casts the number to an int exit
            // code.
            if (args.size() == 1 && (!ParseInteger(args[0], &command->number) || command->number < INT32_MIN ||
                                     command->number > INT32_MAX)) {
                *reason = "quit needs a whole number as exit code";
                return false;
            }
            return true;
        default:
            return true;
    }
}

// Appends one command for a line that holds one. A blank or comment line succeeds without adding
// anything.
bool ParseLine(const std::string& rawLine, int line, Script* script, std::string* error) {
    // A '#' starts a comment wherever it stands, even inside a screenshot's file name. Without
    // one, find returns npos and substr keeps the whole line.
    std::string text = Trim(rawLine.substr(0, rawLine.find('#')));
    if (text.empty()) {
        return true;
    }
    std::vector<std::string> words = Words(text);
    if (words.empty()) {
        return true;
    }
    std::string name = Lower(words[0]);
    const CommandName* found = nullptr;
    for (const CommandName& candidate : kCommands) {
        if (name == candidate.name) {
            found = &candidate;
        }
    }
    if (!found) {
        return Fail(line, "unknown command '" + words[0] + "'", error);
    }

    ScriptCommand command;
    command.op = found->op;
    command.line = line;
    // The file name is the rest of the line rather than a list of words, so it keeps its inner
    // blanks and its case. As text is trimmed, the command word starts at 0 and its length is the
    // offset: "screenshot my shot.png" skips 10 characters and yields "my shot.png".
    if (found->op == ScriptOp::Screenshot) {
        command.path = Trim(text.substr(words[0].size()));
        if (command.path.empty()) {
            return Fail(line, "screenshot needs a file name", error);
        }
        script->commands.push_back(command);
        return true;
    }
    std::vector<std::string> args(words.begin() + 1, words.end());
    // The size is cast to int so that the comparison with the table's signed count is a signed
    // one; a count of -1 skips the check.
    if (found->arguments >= 0 && static_cast<int>(args.size()) != found->arguments) {
        return Fail(line,
                    std::string(found->name) + " takes " + std::to_string(found->arguments) + " argument(s), got " +
                        std::to_string(args.size()),
                    error);
    }
    std::string reason;
    if (!ParseArguments(args, &command, &reason)) {
        return Fail(line, reason, error);
    }
    // The loading is over before any other command could run.
    if (command.op == ScriptOp::Loading && !script->commands.empty()) {
        return Fail(line, "loading must be the first command", error);
    }
    script->commands.push_back(command);
    return true;
}

}  // namespace

// Tries a single letter or digit, then a name, then a number, in any case of letters. The order
// matters for one digit: "5" is the key 5 with code 0x35, and the code 5 itself has to be written
// "0x5" or "05".
bool ParseVirtualKey(const std::string& word, UINT* key) {
    std::string upper = Upper(word);
    // The virtual key codes of letters and digits equal their upper-case ASCII codes, so these
    // keys need no table entries.
    if (upper.size() == 1 && std::isalnum(static_cast<unsigned char>(upper[0]))) {
        *key = static_cast<unsigned char>(upper[0]);
        return true;
    }
    // rfind with position 0 matches at the start only, so "vk_return" becomes "RETURN" and a "VK_"
    // further inside a word stays.
    std::string name = upper.rfind("VK_", 0) == 0 ? upper.substr(3) : upper;
    for (const KeyName& entry : kKeyNames) {
        if (name == entry.name) {
            *key = entry.key;
            return true;
        }
    }
    int64_t number = 0;
    // Numbers reach keys that have no name in the table; 1 to 254 is the range of Windows virtual
    // key codes.
    if (ParseInteger(word, &number) && number >= 1 && number <= 254) {
        *key = static_cast<UINT>(number);
        return true;
    }
    return false;
}

bool ParseScript(const std::string& text, Script* script, std::string* error) {
    // Parsing into a local script leaves *script untouched when a line fails.
    Script parsed;
    std::istringstream stream(text);
    std::string rawLine;
    int line = 0;
    while (std::getline(stream, rawLine)) {
        // Blank and comment lines are counted too, from 1, so that a reported number matches what
        // an editor shows.
        ++line;
        if (!ParseLine(rawLine, line, &parsed, error)) {
            return false;
        }
    }
    *script = std::move(parsed);
    return true;
}

bool LoadScriptFile(const std::string& path, Script* script, std::string* error) {
    // In binary mode the carriage returns of a Windows text file may remain at the line ends; Trim
    // removes them.
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        if (error) {
            *error = "cannot open the script file";
        }
        return false;
    }
    std::ostringstream contents;
    // An empty file inserts nothing and sets only the fail state of contents; str() is then empty,
    // which parses as a script without commands.
    contents << file.rdbuf();
    return ParseScript(contents.str(), script, error);
}

}  // namespace platform::headless
