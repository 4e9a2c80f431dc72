/*
 * Turns one command line string into the program's options, and writes single arguments in the
 * form that the same splitter reads back. ParseOptions has SplitCommandLine cut the string, then
 * walks the arguments in order and takes the word after a known option as its value. What it
 * cannot use becomes a line in problems and the walk goes on. QuoteArgument mirrors the splitter's
 * backslash rules, so a change to one needs the matching change in the other.
 */
#include "app/command_line.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr std::string_view kRecordOption = "--record";
constexpr std::string_view kIntervalOption = "--record-interval";

// Seconds as a plain decimal number: digits with at most one point or comma
// among them. The program keeps the C locale, whose strtod reads a point.
std::optional<double> IntervalOf(std::string text) {
    std::replace(text.begin(), text.end(), ',', '.');
    // Signs, exponents and words such as inf fall out here, before strtod could accept them: -1
    // and 1e3 are refused, while 0,05 has become 0.05 and passes.
    const bool digits =
        std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || c == '.'; });
    const bool onePoint = std::count(text.begin(), text.end(), '.') <= 1;
    const bool hasDigit = std::any_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!digits || !onePoint || !hasDigit) {
        return std::nullopt;
    }
    const double value = std::strtod(text.c_str(), nullptr);
    // A very long row of digits overflows to infinity in strtod and is refused like a value above
    // the limit; 60 itself is allowed.
    if (!std::isfinite(value) || value > kMaxRowInterval) {
        return std::nullopt;
    }
    return value;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

}  // namespace

// Backslashes are literal unless they stand before a double quote: then each
// pair gives one backslash, and an odd one left over makes the quote literal;
// an unescaped quote begins or ends a quoted stretch.
std::vector<std::string> SplitCommandLine(std::string_view commandLine) {
    std::vector<std::string> arguments;
    size_t i = 0;
    const size_t size = commandLine.size();
    while (true) {
        while (i < size && IsBlank(commandLine[i])) {
            ++i;
        }
        if (i >= size) {
            return arguments;
        }
        std::string argument;
        bool quoted = false;
        while (i < size && (quoted || !IsBlank(commandLine[i]))) {
            size_t backslashes = 0;
            while (i < size && commandLine[i] == '\\') {
                ++backslashes;
                ++i;
            }
            if (i < size && commandLine[i] == '"') {
                // Two backslashes and a quote give one backslash and switch the quoting; three and
                // a quote give one backslash and a literal quote.
                argument.append(backslashes / 2, '\\');
                if (backslashes % 2 == 1) {
                    argument += '"';
                } else {
                    quoted = !quoted;
                }
                ++i;
                continue;
            }
            argument.append(backslashes, '\\');
            // Checked again because the backslashes may have run up to the end of the line or to a
            // blank that ends the argument.
            if (i < size && (quoted || !IsBlank(commandLine[i]))) {
                argument += commandLine[i];
                ++i;
            }
        }
        // Reached for an empty pair of quotes too, which gives an empty argument; blanks alone
        // give none.
        arguments.push_back(std::move(argument));
    }
}

std::string QuoteArgument(std::string_view argument) {
    std::string quoted = "\"";
    size_t backslashes = 0;
    for (char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes before a quote are doubled, and the quote escaped.
        const size_t doubled = c == '"' ? 2 * backslashes + 1 : backslashes;
        quoted.append(doubled, '\\');
        quoted += c;
        backslashes = 0;
    }
    // The closing quote follows, so trailing backslashes are doubled; otherwise the last one would
    // escape it.
    quoted.append(2 * backslashes, '\\');
    quoted += '"';
    return quoted;
}

sProgramOptions ParseOptions(std::string_view commandLine) {
    sProgramOptions options;
    const std::vector<std::string> arguments = SplitCommandLine(commandLine);
    for (size_t i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == kIntervalOption) {
            const std::optional<double> interval =
                i + 1 < arguments.size() ? IntervalOf(arguments[i + 1]) : std::nullopt;
            if (!interval) {
                options.problems.push_back(
                    "--record-interval needs a number of seconds from 0 to 60; the rows are 0.05 s apart");
            } else {
                options.recordInterval = interval;
            }
            // The value is skipped even when it was refused, so that it is not reported a second
            // time as an unknown argument.
            ++i;
            continue;
        }
        if (arguments[i] != kRecordOption) {
            options.problems.push_back("unknown argument \"" + arguments[i] + "\" ignored");
            continue;
        }
        if (i + 1 >= arguments.size() || arguments[i + 1].empty()) {
            options.problems.push_back("--record needs a file name; the runs are not recorded");
            ++i;
            continue;
        }
        options.recordFile = arguments[i + 1];
        ++i;
    }
    return options;
}
