// Script texts that once broke the parser (found by the script fuzz target):
// each is either read as the commands it holds or refused naming its line.
#include <gtest/gtest.h>

#include <string>

#include "platform/headless/script.h"

namespace {

using platform::headless::ParseScript;
using platform::headless::Script;
using platform::headless::ScriptOp;

struct ParsedCase {
    std::string text;
    size_t commands;
};

// Lines of blanks only, of any kind std::isspace knows, hold no command.
TEST(HostileScript, LinesOfBlanksOnlyAreEmpty) {
    const ParsedCase cases[] = {
        {std::string("\n\v\nkey RETURN\n"), 1},
        {std::string("\f\n"), 0},
        {std::string(" \v \f \t\r\n"), 0},
        {std::string("\vwait\v3\f\n"), 1},
    };
    for (const ParsedCase& c : cases) {
        Script script;
        std::string error;
        EXPECT_TRUE(ParseScript(c.text, &script, &error)) << error;
        EXPECT_EQ(c.commands, script.commands.size());
    }
}

TEST(HostileScript, TheKeptFuzzInputIsRefusedAtItsBadLine) {
    // A blank line, a vertical tab, then a key name with NUL bytes after it.
    const std::string text("\n\v\nRETURN\0\0", 11);
    Script script;
    std::string error;
    EXPECT_FALSE(ParseScript(text, &script, &error));
    EXPECT_EQ(0u, error.rfind("line 3: unknown command", 0)) << error;
}

struct NumberCase {
    const char* text;
    bool accepted;
    int64_t number;
};

// A number has at most one minus sign, and the most negative 64-bit value is
// still a number (then out of the command's range).
TEST(HostileScript, NumbersHaveOneSignAndStayIn64Bits) {
    const NumberCase cases[] = {
        {"quit -5", true, -5},
        {"quit --5", false, 0},
        {"quit -0x10", true, -16},
        {"quit 0x-10", false, 0},
        {"quit -2147483648", true, INT32_MIN},
        {"quit --9223372036854775808", false, 0},
        {"quit -9223372036854775808", false, 0},
        {"quit 9223372036854775808", false, 0},
        {"quit 99999999999999999999", false, 0},
        {"wait -0", true, 0},
    };
    for (const NumberCase& c : cases) {
        Script script;
        std::string error;
        EXPECT_EQ(c.accepted, ParseScript(c.text, &script, &error)) << c.text << ": " << error;
        if (c.accepted) {
            ASSERT_EQ(1u, script.commands.size()) << c.text;
            EXPECT_EQ(c.number, script.commands[0].number) << c.text;
        }
    }
}

}  // namespace
