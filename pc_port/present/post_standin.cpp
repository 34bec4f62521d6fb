// No post-processing pass exists yet: the settings are all off, a run hands
// back the scene target, and the switches are kept for when the passes come.
#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "pc_port/gx/gx_backend.h"
#include "pc_port/present/post.h"
#include "pc_port/present/present_2d.h"

namespace {
struct PostStandin {
    PcGxPostSettings settings;
    bool began_2d = false;
    bool allowed = false;
};
PostStandin g_post;
std::atomic<bool> g_suppressed{false};

bool post_debug() {
    static const bool on = std::getenv("ZIBBET_POST_DEBUG") != nullptr;
    return on;
}
} // namespace

const PcGxPostSettings& pc_gx_post_settings() { return g_post.settings; }
uint32_t pc_gx_post_run(int /*late*/) { return g_gx_backend.render_target_framebuffer; }
bool pc_gx_post_ran() { return false; }
void pc_gx_clear_post_ran() {}
void pc_gx_post_on_2d_begin() { g_post.began_2d = true; }
bool pc_gx_post_2d_began() { return g_post.began_2d; }
void pc_gx_clear_post_2d_began() { g_post.began_2d = false; }
void pc_gx_set_post_allowed(int allowed) { g_post.allowed = allowed != 0; }
bool pc_gx_post_allowed() { return g_post.allowed; }

void pc_gx_set_post_suppressed(int suppressed) {
    g_suppressed = suppressed != 0;
    if (post_debug()) std::printf("[PC Port] post suppressed=%d\n", suppressed);
}

bool pc_gx_post_suppressed() { return g_suppressed; }
