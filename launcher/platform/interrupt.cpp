#include "launcher/platform/interrupt.h"

#include <atomic>
#include <csignal>

namespace zibbet::launcher {
namespace {

// The handler may run on any thread at any moment: it only stores.
std::atomic<bool> g_requested{false};
static_assert(std::atomic<bool>::is_always_lock_free);

struct ScopeState {
    int depth = 0;
    struct sigaction oldInt {};
    struct sigaction oldTerm {};
};
ScopeState& scopeState() {
    static ScopeState state;
    return state;
}

extern "C" void onInterrupt(int) { g_requested.store(true, std::memory_order_relaxed); }

} // namespace

InterruptScope::InterruptScope() {
    ScopeState& s = scopeState();
    if (s.depth++ > 0) return;
    struct sigaction action {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a prompt waiting for a line returns at once.
    action.sa_flags = 0;
    sigaction(SIGINT, &action, &s.oldInt);
    sigaction(SIGTERM, &action, &s.oldTerm);
}

InterruptScope::~InterruptScope() {
    ScopeState& s = scopeState();
    if (--s.depth > 0) return;
    sigaction(SIGINT, &s.oldInt, nullptr);
    sigaction(SIGTERM, &s.oldTerm, nullptr);
}

bool interruptRequested() { return g_requested.load(std::memory_order_relaxed); }

void requestInterrupt() { g_requested.store(true, std::memory_order_relaxed); }

} // namespace zibbet::launcher
