// No post-processing pass exists yet; the switch is kept for when they come.
#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "pc_port/present/post.h"

namespace {
std::atomic<bool> g_suppressed{false};
bool post_debug() {
    static const bool on = std::getenv("ZIBBET_POST_DEBUG") != nullptr;
    return on;
}
} // namespace

void pc_post_set_suppressed(int suppressed) {
    g_suppressed = suppressed != 0;
    if (post_debug()) std::printf("[PC Port] post suppressed=%d\n", suppressed);
}

bool pc_post_suppressed() { return g_suppressed; }
