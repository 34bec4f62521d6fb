#include "tests/support/fakes/fakes.h"

#include <cstdio>
#include <cstdlib>

namespace zbtest::fake {
namespace {

// Registered at static initialisation, before any heap exists; a fixed table
// so that registering allocates nothing.
constexpr int kMaxResets = 64;
struct Registry {
    void (*resets[kMaxResets])() = {};
    int count = 0;
};
Registry& registry() {
    static Registry r;
    return r;
}

CallLog g_call_log;

} // namespace

ResetRegistration::ResetRegistration(void (*reset)()) {
    Registry& r = registry();
    if (r.count == kMaxResets) {
        std::fprintf(stderr, "hook fakes: more than %d fake records; raise kMaxResets\n", kMaxResets);
        std::abort();
    }
    r.resets[r.count++] = reset;
}

void reset_all() {
    g_call_log = CallLog{};
    Registry& r = registry();
    for (int i = 0; i < r.count; ++i) r.resets[i]();
}

CallLog& call_log() { return g_call_log; }

void note_call(const char* name) {
    if (g_call_log.record) g_call_log.calls.emplace_back(name);
}

} // namespace zbtest::fake
