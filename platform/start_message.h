// A message that ends the program before it has a window of its own: a
// message box where there is a display, else one line on standard error.
#pragma once

#include <string>

namespace platform {

// Shows the text (UTF-8, lines apart by '\n') under the title and returns
// once the user has closed it.
void ShowStartMessage(const std::string& title, const std::string& text);

// The text on one line, as standard error shows it: line ends become spaces,
// an empty line between paragraphs none of its own.
std::string OneLine(const std::string& text);

}  // namespace platform
