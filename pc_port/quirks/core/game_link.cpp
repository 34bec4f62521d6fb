// The quirks' links to the game and the headset: the VR frame and world
// mapping, the settings, the F1 menu's open flag, the comfort fade, and the
// Zibbi manager's player status, nearby list, holds, looks, voices, walk-ups
// and warp to the ship. Tests link a fake of bw_quirks_game_default instead
// of this file.
#include <chrono>
#include <cstring>

#include "Game/GameSystem.h"
#include "Game/ZibbiMgr.h"
#include "Game/ZibbiVr.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "SysShape/hooks/vr_controls.h"
#include "pc_port/quirks/core/quirk_state.h"
#include "pc_port/vr/pcvr.h"
#include "pc_port/vr_cards/comfort.h"
#include "pc_port/vr_controls/hand_play.h"
#include "pc_port/vr_controls/play_neighbours.h"

namespace {

constexpr int32_t kModePlay = 2;

bool vrActive() { return bw_vr_active(); }

// The section's play runs too (not the boot, a load or a pause).
bool inPlay() {
    const pcvr::WorldMapping* m = bw_vr_world_mapping();
    return bw_play_in_play() && bw_vr_mode() == kModePlay && m && m->mapped && Game::gameSystemInPlay();
}

QuirkVrHand handOf(const pcvr::HandState& h) {
    return {h.connected && h.grip.tracked, h.trigger, h.gripButton.down != 0, h.padClick.down != 0};
}

bool frame(QuirkVrFrame* out) {
    const pcvr::FrameState* f = bw_vr_frame();
    if (!f) return false;
    *out = {};
    out->time = f->time;
    out->dt = f->dt;
    const float(*m)[4] = f->head.pose.m;
    bw_play_head_world().store(out->headWorld);
    bw_play_room_dir_to_world({-m[0][2], -m[1][2], -m[2][2]}).store(out->forward);
    bw_play_room_dir_to_world({m[0][1], m[1][1], m[2][1]}).store(out->up);
    out->headRoom[0] = m[0][3];
    out->headRoom[1] = m[1][3];
    out->headRoom[2] = m[2][3];
    out->hands[0] = handOf(f->hands[0]);
    out->hands[1] = handOf(f->hands[1]);
    return true;
}

float unitsPerMetre() {
    const pcvr::WorldMapping* m = bw_vr_world_mapping();
    return m ? m->unitsPerMetre : 0.0f;
}

bool menuOpen() { return bw_play_neighbours().settingsOpen(); }

void settings(QuirkSettings* out) {
    const pcvr::VrSettings* s = bw_vr_settings();
    *out = {};
    if (!s) return;
    *out = {s->zibbetNotice, s->zibbetQuirks, s->easterEggs, s->waveRecruit, s->petUpClose, s->zibbetHearYou};
}

void fadeIn(float seconds) { bw_comfort_start_fade(seconds); }

bool playerStatus(Game::BwPlayerStatus* out) { return Game::ZibbiMgr::getPlayerStatus(out); }

int nearby(float x, float z, float radius, QuirkCensusEntry* out, int maxCount) {
    return Game::ZibbiMgr::collectNearbyZibbis(x, z, radius, out, maxCount);
}

int zibbiInHand(int hand) { return bw_stepup_hand_zibbi(hand); }
void releaseHold(int creature) { Game::ZibbiMgr::endQuirkMotion(creature, 1); }
void releaseAllHolds() { Game::ZibbiMgr::releaseAllQuirks(); }
bool lookAtCaptain(int creature, float seconds) { return Game::ZibbiMgr::lookAtPlayer(creature, seconds); }
bool playSound(int creature, uint32_t sound) { return Game::ZibbiMgr::playZibbiSound(creature, sound); }
void stopWalkUp(int hand) { Game::ZibbiMgr::setHighFiveWalkUp(hand, -1, 0, 0.0f, 0.0f, 0.0f, 0.0f); }
const char* shipRefusal() { return bw_quirks_back_to_ship_blocker(); }
bool warpToShip(QuirkShipResult* out) { return Game::ZibbiMgr::backToShip(out); }

uint64_t clockNs() {
    return uint64_t(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

int stageGeneration() { return Game::ZibbiMgr::getStageGeneration(); }

bool setMallocFlag(bool usesMalloc) {
    const bool before = QKRHeap::getThreadUsesMalloc();
    QKRHeap::setThreadUsesMalloc(usesMalloc);
    return before;
}

constexpr QuirksGame kQuirksGameLink = {vrActive,    inPlay,          frame,         unitsPerMetre,   menuOpen,
                                        settings,    fadeIn,          playerStatus,  nearby,          zibbiInHand,
                                        releaseHold, releaseAllHolds, lookAtCaptain, playSound,       stopWalkUp,
                                        shipRefusal, warpToShip,      clockNs,       stageGeneration, setMallocFlag};

} // namespace

const QuirksGame& bw_quirks_game_default() { return kQuirksGameLink; }
