// The game program's answers to the friend link: the player's own frame from
// the VR runtime, the view, the hand play and the zibbi manager; the
// settings' room key; the glove model; and the friend's layer of the eye pass.
#include "Game/Sections/SectionDrawPasses.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "Game/Zibbi/ZibbiVr.h"
#include "pc_port/bramlow_stubs/os/host_heap_flag.h"
#include "pc_port/coop/net/hooks/settings.h"
#include "pc_port/coop/net/net_game.h"
#include "pc_port/vr/pcvr.h"
#include "pc_port/vr_controls/glove_frame.h"
#include "pc_port/vr_controls/play_hooks.h"
#include "pc_port/vr_render/eye_pass.h"
#include "pc_port/vr_render/glove_model.h"
#include "pc_port/vr_render/neighbours.h"
#include "pc_port/vr_render/render_chains.h"
#include "pc_port/vr_view/tabletop.h"
#include "pc_port/vr_view/view.h"

namespace {

// Connects the friend link to the running game. A static initialiser installs the call table and
// the layer handler at start-up; from then on the link pulls the player's state through read_own,
// once a frame, and the eye pass reaches the avatar through draw_friend_layer. read_own copies the
// VR frame and world mapping, then each hand through read_hand, then the captain and course
// through read_play. Flags beside the values say which of them are known.
void read_hand(NetOwnHandInput& out, const pcvr::HandState& hand, int index) {
    out.connected = hand.connected;
    out.poseValid = hand.grip.tracked;
    out.controller = hand.grip.pose;
    bw_play_glove_frame(out.gloveFrame, index);
    GlovePose pose;
    bw_play_glove_pose(&pose, &hand);
    out.curls[0] = pose.grip;
    out.curls[1] = pose.trigger;
    out.curls[2] = pose.thumb;
    out.gloveFlag = pose.point;
}

void read_play(NetOwnInput& out) {
    Game::BwPlayerStatus status{};
    out.playerKnown = Game::ZibbiMgr::getPlayerStatus(&status);
    // Without a known player the position keeps whatever out already held, so readers must check
    // playerKnown first.
    if (out.playerKnown)
        for (int i = 0; i < 3; ++i) out.playerPosition[i] = status.pos[i];
    out.facingKnown = bw_view_captain_facing(&out.facing);
    out.courseIndex = bw_view_course_index();
    out.captainModel = bw_view_captain_model();
    out.activeCaptain = bw_play_active_captain();
    out.inCave = bw_play_in_cave();
}

// Needs a VR frame and a world mapping to exist already, as both are read straight away.
void read_own(NetOwnInput& out) {
    const pcvr::FrameState* frame = bw_vr_frame();
    const pcvr::WorldMapping* mapping = bw_vr_world_mapping();
    out.vrFrame = frame->frameNumber;
    out.dt = frame->dt;
    out.vrMode = bw_vr_mode();
    out.tabletop = bw_view_is_tabletop();
    out.peek = bw_view_peek_active();
    out.napLift = bw_view_nap_lift();
    out.mapped = mapping->mapped != 0;
    out.unitsPerMetre = mapping->unitsPerMetre;
    out.yaw = mapping->yaw;
    out.origin = mapping->origin;
    out.headTracked = frame->head.tracked;
    out.head = frame->head.pose;
    for (int h = 0; h < 2; ++h) read_hand(out.hands[h], frame->hands[h], h);
    read_play(out);
}

// A false result makes build_glove leave this hand out for the frame.
bool draw_glove(std::uint32_t colour, int hand, const pcvr::Mat34& world, float size, const GlovePose& pose,
                GloveMesh* mesh) {
    return bw_play_draw_glove(colour, hand, world, size, pose, mesh);
}

// Returns the flag as it was before the change, which NetHeapScope passes back in to undo it.
bool heap_uses_malloc(bool on) {
    const bool previous = pc_thread_uses_malloc();
    pc_set_thread_uses_malloc(on);
    return previous;
}

struct NetFriendLayer {
    void (*previous)(int, int, const float*) = nullptr;
};
NetFriendLayer g_netFriendLayer;

// Takes the friend's layer for itself and passes the others to the earlier handler, if there is
// one. Without that, what was chained before this would stop drawing.
void draw_friend_layer(int layer, int eye, const float* viewProjection) {
    if (layer == kLayerFriend) {
        bw_coop_net_draw_friend(eye, viewProjection);
        return;
    }
    if (g_netFriendLayer.previous) g_netFriendLayer.previous(layer, eye, viewProjection);
}

const bool g_netGameCallsInstalled = [] {
    // now and getSwitch stay null here, so the SDL clock and the environment remain in use.
    NetGameCalls calls{};
    calls.readOwn = read_own;
    calls.heapUsesMalloc = heap_uses_malloc;
    calls.settingsRoomKey = settings_get_netRoomKey;
    calls.gloves = {bw_play_glove_model_ready, draw_glove};
    bw_coop_net_set_game_calls(&calls);
    VrRenderNeighbours n = bw_render_neighbours();
    bw_render_set_neighbours(&n);
    bw_render_chain_layer(VrLayerPlace::NetFriend, draw_friend_layer, &g_netFriendLayer.previous);
    return true;
}();

} // namespace
