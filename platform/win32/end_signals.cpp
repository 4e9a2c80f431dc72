#include "platform/win32/end_signals.h"

#include <atomic>
#include <csignal>

namespace platform::win32 {
namespace {

// A flag a signal handler may set: lock-free, nothing else touched there.
std::atomic<bool> g_endSignal{false};
static_assert(std::atomic<bool>::is_always_lock_free);

#ifndef __EMSCRIPTEN__
extern "C" void OnEndSignal(int /*signal*/) {
    g_endSignal.store(true);
}
#endif

}  // namespace

void WatchEndSignals() {
#ifndef __EMSCRIPTEN__
    struct sigaction action = {};
    action.sa_handler = OnEndSignal;
    sigemptyset(&action.sa_mask);
    // The first signal asks; the handler is then gone, so that the next one
    // ends a program that does not listen.
    action.sa_flags = SA_RESETHAND | SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
#endif
}

bool TakeEndSignal() {
    return g_endSignal.exchange(false);
}

}  // namespace platform::win32
