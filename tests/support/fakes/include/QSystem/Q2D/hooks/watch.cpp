/*
 * Keeps the picture names and draws reported by the game, and lets a test's callback supply
 * replacement pixels. Records are changed under a host heap scope, because they outlive a test's
 * game heap.
 */
#include "tests/support/fakes/include/QSystem/Q2D/hooks/watch.h"

#include "QSystem/Q2D/hooks/watch.h"
#include "pc_port/bramlow_stubs/os/host_heap_flag.h"
#include "tests/support/fakes/fakes.h"

namespace zbtest::fake::q2d {
namespace {
Watch g_watch;
const ResetRegistration g_reset([] {
    PcHostHeapScope host_heap;
    g_watch = Watch{};
});
} // namespace
Watch& watch() { return g_watch; }
} // namespace zbtest::fake::q2d

void bw_watch_replace_button_picture(const void* image, const char* name) {
    if (!image || !name) return;
    PcHostHeapScope host_heap; // the record outlives any game heap of the test
    zbtest::fake::q2d::watch().named.emplace_back(image, name);
}

bool bw_watch_picture_chip(const void* image, float x, float y, float width, float height, const void** rgba,
                           int32_t* outWidth, int32_t* outHeight) {
    auto& w = zbtest::fake::q2d::watch();
    {
        // The inner block ends this scope before the replacement callback runs.
        PcHostHeapScope host_heap;
        w.draws.push_back({image, x, y, width, height});
    }
    // Calling an empty std::function would throw, hence the check on replace.
    if (!image || !w.replace) return false;
    return w.replace(image, rgba, outWidth, outHeight);
}
