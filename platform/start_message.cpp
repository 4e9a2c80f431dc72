/*
 * Folds text into one line: a run of line ends gives one space, so "A\n\nB\n" becomes "A B".
 */
#include "platform/start_message.h"

namespace platform {

std::string OneLine(const std::string& text) {
    std::string line;
    for (char c : text) {
        if (c != '\n') {
            line += c;
        } else if (!line.empty() && line.back() != ' ') {
            line += ' ';
        }
    }
    while (!line.empty() && line.back() == ' ') {
        line.pop_back();
    }
    return line;
}

}  // namespace platform
