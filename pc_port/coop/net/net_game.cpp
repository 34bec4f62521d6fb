// The game's one friend link: configured at the first frame from the
// environment and the settings store, then run once a frame.
#include "pc_port/coop/net/net_game.h"

#include <SDL.h>

#include <cstdlib>

namespace {

// Owns the one friend link and drives it from the game. A single state object holds the link, the
// table of calls into the game and the avatar figure. Each frame reads the player's own state
// through that table and steps the link; the eye pass then draws from the view the link keeps. The
// switches are read on the first frame only, so the table must be in place before it.
double performance_clock() {
    return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
}

// Defaults that do nothing, so the table holds no null pointer and its callers need no tests.
void no_own_frame(NetOwnInput&) {}
bool no_heap_flag(bool) { return false; }
const char* environment_switch(const char* name) { return std::getenv(name); }
const char* no_settings_key() { return nullptr; }
bool no_glove_model() { return false; }
bool no_glove(std::uint32_t, int, const pcvr::Mat34&, float, const GlovePose&, GloveMesh*) { return false; }

NetGameCalls default_calls() {
    return {performance_clock,  no_own_frame,    no_heap_flag,
            environment_switch, no_settings_key, {no_glove_model, no_glove}};
}

struct NetGameState {
    CoopNetLink link;
    NetGameCalls calls = default_calls();
    NetAvatarFigure figure;
};

// Built on first use, so the table can be set from a static initialiser in another source file,
// whatever order those run in.
NetGameState& game_net() {
    static NetGameState s;
    return s;
}

template <typename F>
void keep(F& slot, F given) {
    if (given) slot = given;
}

// The game heap's thread malloc flag set for a call and put back after it:
// what the link allocates never lands in a game heap.
class NetHeapScope {
public:
    // Keeps the old flag rather than assuming it was off, so a scope inside another leaves it on.
    explicit NetHeapScope(const NetGameCalls& calls) : calls_(calls), previous_(calls.heapUsesMalloc(true)) {}
    ~NetHeapScope() { calls_.heapUsesMalloc(previous_); }
    NetHeapScope(const NetHeapScope&) = delete;
    NetHeapScope& operator=(const NetHeapScope&) = delete;

private:
    const NetGameCalls& calls_;
    bool previous_;
};

void at_exit() { bw_coop_net_link_at_exit(game_net().link); }

void configure(NetGameState& s, double now) {
    const NetGameCalls& c = s.calls;
    NetConfigInput in;
    in.net = c.getSwitch("BRIMWATER_NET");
    in.key = c.getSwitch("BRIMWATER_NET_KEY");
    in.settingsKey = c.settingsRoomKey();
    in.sendHz = c.getSwitch("BRIMWATER_NET_SEND_HZ");
    in.vanish = c.getSwitch("BRIMWATER_NET_TEST_VANISH");
    in.trace = c.getSwitch("BRIMWATER_NET_TRACE");
    // Registered after the state was constructed, so at_exit runs before that state is destroyed.
    if (bw_coop_net_configure(s.link, in, now)) std::atexit(at_exit);
}

} // namespace

const NetGameCalls& bw_coop_net_game_calls() { return game_net().calls; }

void bw_coop_net_set_game_calls(const NetGameCalls* calls) {
    NetGameCalls& c = game_net().calls;
    // Starts from the defaults, so an entry left null does not keep a function from an earlier
    // table.
    c = default_calls();
    if (!calls) return;
    keep(c.now, calls->now);
    keep(c.readOwn, calls->readOwn);
    keep(c.heapUsesMalloc, calls->heapUsesMalloc);
    keep(c.getSwitch, calls->getSwitch);
    keep(c.settingsRoomKey, calls->settingsRoomKey);
    keep(c.gloves.modelReady, calls->gloves.modelReady);
    keep(c.gloves.drawGlove, calls->gloves.drawGlove);
}

void bw_coop_net_game_frame() {
    NetGameState& s = game_net();
    // Once the link is configured as off, a frame costs no more than this test.
    if (s.link.configured && s.link.mode == NetMode::off) return;
    NetHeapScope heap(s.calls);
    if (!s.link.configured) {
        configure(s, s.calls.now());
        if (s.link.mode == NetMode::off) return;
    }
    NetOwnInput own;
    s.calls.readOwn(own);
    bw_coop_net_link_frame(s.link, s.calls.now(), own);
}

void bw_coop_net_game_leave() { bw_coop_net_link_leave(game_net().link); }

void bw_coop_net_draw_friend(int, const float* viewProjection) {
    NetGameState& s = game_net();
    const bw_coop_net_friend_view& view = s.link.view;
    // Tested before the heap flag is touched. The eye number is unused, as the matrix already
    // tells the eyes apart.
    if (!view.drawn || view.alpha < 0.01f || !viewProjection) return;
    NetHeapScope heap(s.calls);
    bw_coop_net_avatar_draw(s.figure, view, viewProjection, s.calls.gloves);
}

const bw_coop_net_friend_view& bw_coop_net_get_friend_view() { return game_net().link.view; }

CoopNetLink& bw_coop_net_game_link() { return game_net().link; }
