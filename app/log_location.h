// Where Log.txt goes. The program built in a development folder and the
// Windows program write it into the working folder. The installed program
// (built with BRELK_LOG_IN_STATE_HOME) is started from a menu in folders that
// are not for its files (the top of the home folder, or /usr): it writes the
// log into the user's state folder, $XDG_STATE_HOME/brelk, by default
// ~/.local/state/brelk.
#pragma once

#include <string>

// The log's folder under the state home, from the values of XDG_STATE_HOME
// and HOME (null when unset). An empty or relative XDG_STATE_HOME counts as
// unset, as the XDG base directory rules say; empty when HOME does not give an
// absolute folder either.
std::string StateLogFolder(const char* xdgStateHome, const char* home);

// The name to open the log under: "Log.txt" in the working folder, or Log.txt
// in the state folder of this environment, whose missing folders are made for
// the owner only. Empty when no state folder can be found or made: the log
// then stays closed and the program runs on.
std::string PrepareLogFile(bool inStateHome);
