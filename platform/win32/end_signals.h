// A Linux program's window closes on SIGTERM and SIGINT (kill, Ctrl+C in a
// terminal) as it does on its close box: the program then shuts down in its
// own order. A second signal, if the program does not end, ends it at once.
#pragma once

namespace platform::win32 {

// From now on the signals are taken; called when the window opens.
void WatchEndSignals();
// True once after a signal came.
bool TakeEndSignal();

}  // namespace platform::win32
