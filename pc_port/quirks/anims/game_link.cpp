// The animation layer's links to the game and the headset: the Zibbi
// manager's status, skeleton and envelope services, the nearby list, the VR
// settings, the capture queue and the headset's gaze. Tests link a fake of
// bw_anims_game_default instead of this file.
#include <cmath>
#include <cstring>

#include "Game/Zibbi/ZibbiMgr.h"
#include "Game/Zibbi/ZibbiVr.h"
#include "pc_port/quirks/anims/anims.h"
#include "pc_port/vr/hooks/vr_render.h"
#include "pc_port/vr/pcvr.h"
#include "pc_port/vr_controls/hand_play.h"

namespace {

bool gameStatus(int index, BwAnimStatus* out) {
    Game::BwZibbiAvailability a{};
    if (!Game::ZibbiMgr::getAvailability(index, &a)) return false;
    *out = {};
    out->busy = a.verdict;
    out->reason = a.reason ? a.reason : "";
    out->position = pcvr::Vec3::of(a.pos);
    out->facing = a.faceDir;
    out->speed = a.speed;
    out->moveSpeed = a.wantedSpeed;
    out->scale = a.scale;
    out->colour = a.kind;
    out->squad = a.role;
    // The status service does not say whether the game hides the model: a
    // Zibbi it answers for is in play and drawn.
    out->shown = 1;
    out->identity = a.token;
    out->level = a.quirkReady;
    return true;
}

bool gameRig(int index, BwAnimRig* out) {
    Game::BwZibbiSkeleton k{};
    if (!Game::ZibbiMgr::getZibbiSkeleton(index, &k)) return false;
    *out = {};
    out->joints = static_cast<float(*)[3][4]>(k.jointMatrices);
    out->jointCount = k.jointCount;
    out->envelopes = static_cast<float(*)[3][4]>(k.envelopeMatrices);
    out->envelopeCount = k.envelopeCount;
    out->base = static_cast<float(*)[4]>(k.baseMatrix);
    const int32_t roles[kBwAnimRoles] = {k.hips,    k.spine,   k.head,    -1,        k.stem[0], k.stem[1],
                                         k.stem[2], k.arms[0], k.arms[1], k.legs[0], k.legs[1], k.legs[2]};
    std::memcpy(out->roles, roles, sizeof roles);
    std::memcpy(out->parents, k.parents, sizeof out->parents);
    out->identity = k.token;
    return true;
}

void gameEnvelopes(int index) { Game::ZibbiMgr::calcZibbiEnvelopes(index); }

int gameNearby(float x, float z, float radius, BwAnimNearby* out, int maxCount) {
    Game::BwNearbyZibbi found[128];
    const int n = Game::ZibbiMgr::collectNearbyZibbis(x, z, radius, found, maxCount < 128 ? maxCount : 128);
    for (int i = 0; i < n; ++i) {
        out[i].index = found[i].index;
        out[i].position = pcvr::Vec3::of(found[i].pos);
        out[i].role = found[i].role;
    }
    return n;
}

bool quirksSetting() {
    const pcvr::VrSettings* s = bw_vr_settings();
    return s && s->zibbetQuirks;
}

bool noticeSetting() {
    const pcvr::VrSettings* s = bw_vr_settings();
    return s && s->zibbetNotice;
}

void capture(const char* name) { bw_render_request_capture(name); }

// The ground under a showcase spot: where the Zibbi stands now.
float groundAt(float, float y, float) { return y - 50.0f; }

bool headsetGaze(pcvr::Vec3& out) {
    const pcvr::FrameState* f = bw_vr_frame();
    if (!f) return false;
    const pcvr::Vec3 forward{-f->head.pose.m[0][2], -f->head.pose.m[1][2], -f->head.pose.m[2][2]};
    out = bw_play_room_dir_to_world(forward);
    return true;
}

void pluckTrace() { Game::ZibbiMgr::trackPlucks(); }

constexpr BwAnimsGame kGameLink = {gameStatus,    gameRig, gameEnvelopes, gameNearby,  quirksSetting,
                                   noticeSetting, capture, groundAt,      headsetGaze, pluckTrace};

} // namespace

const BwAnimsGame& bw_anims_game_default() { return kGameLink; }
