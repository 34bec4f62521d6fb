// The co-op session's reads of the game, the rules, the input layer and the
// VR settings; and the co-op notes' place in the headset frame: the eye
// pass's co-op notice layer draws the headset player's note (installed in
// front of whatever drew the layer before).
#include "Controller.h"
#include "Game/BaseGameSection.h"
#include "Game/GameSystem.h"
#include "Game/MapMgr.h"
#include "Game/MoviePlayer.h"
#include "Game/Navi.h"
#include "Game/NaviMgr.h"
#include "Game/SingleGameSection.h"
#include "Game/TimeMgr.h"
#include "Game/VsGameSection.h"
#include "Game/hooks/modes.h"
#include "Game/hooks/settings.h"
#include "Graphics.h"
#include "SysShape/hooks/vr_controls.h"
#include "System.h"
#include "Viewport.h"
#include "hooks/modes.h"
#include "pc_port/coop/coop_notes.h"
#include "pc_port/coop/coop_session.h"
#include "pc_port/host/pc_input.h"
#include "pc_port/modes/rules.h"
#include "pc_port/vr/pcvr.h"
#include "pc_port/vr_render/eye_pass.h"
#include "pc_port/vr_render/neighbours.h"

namespace {

constexpr int kGameModeStory = 0;
constexpr int kGameModeBattle = 1;
constexpr int kGameModeChallenge1P = 2;
constexpr int kGameModeChallenge2P = 3;
constexpr std::uint32_t kSplitView = 2;

// The section's current state id: the story's or the two-player modes',
// -1 without one.
int sectionStateId(Game::BaseGameSection* section) {
    if (auto* story = dynamic_cast<Game::SingleGameSection*>(section))
        return story->currState() ? int(story->currState()->mId) : -1;
    if (auto* vs = dynamic_cast<Game::VsGameSection*>(section))
        return vs->currentState() ? int(vs->currentState()->mId) : -1;
    return -1;
}

int gameMode() {
    if (!Game::gameSystem || !Game::gameSystem->mSection) return -1;
    return Game::gameSystem->mMode;
}

int twoPlayerPhase() {
    const int mode = gameMode();
    if (mode < kGameModeBattle || mode > kGameModeChallenge2P) return 0;
    const int id = sectionStateId(Game::gameSystem->mSection);
    if (id <= 0) return 1;
    return mode == kGameModeChallenge1P ? 3 : 2;
}

// Which kind of state the record needs: the story's play and day ends, the
// two-player modes' rounds.
bool fillMode(CoopSnapshot& r, int mode, int stateId) {
    if (mode == kGameModeStory) {
        r.story = true;
        r.session = rules_coop_story_stage();
        if (stateId < Game::SingleGame::SGS_Game || stateId > Game::SingleGame::SGS_CaveDayEnd) return false;
        r.active = rules_coop_two_captains();
        r.actingPlayer = rules_coop_acting_player();
        return true;
    }
    if (mode != kGameModeBattle && mode != kGameModeChallenge2P) return false;
    r.twoPlayer = true;
    r.challenge = mode != kGameModeBattle;
    r.session = true;
    r.active = true;
    return stateId == 2 || stateId == 3;
}

void fillCaptain(CoopSnapshot& r, int slot, Game::Navi& navi) {
    r.alive[slot] = navi.isAlive();
    const Vector3f at = navi.getPosition();
    r.position[slot][0] = at.x;
    r.position[slot][1] = at.y;
    r.position[slot][2] = at.z;
    r.facing[slot] = navi.getFaceDir();
    r.stateId[slot] = int(navi.getStateID());
    r.model[slot] = captains_current_model(slot);
    if (Controller* pad = navi.mController) {
        r.padPort[slot] = pad->getPort();
        r.stick[slot][0] = pad->getMainStick().x;
        r.stick[slot][1] = pad->getMainStick().y;
    }
}

void fillViewports(CoopSnapshot& r) {
    Graphics* gfx = sys ? sys->currentGraphics : nullptr;
    if (!gfx || gfx->viewportCount <= 1) return;
    for (int i = 0; i < 2; ++i) {
        Viewport* v = gfx->getViewport(i);
        r.viewportVisible[i] = v && v->isVisible();
    }
}

bool fillSnapshot(CoopSnapshot& r) {
    Game::GameSystem* game = Game::gameSystem;
    if (!game || !game->mSection) return false;
    Game::BaseGameSection* section = game->mSection;
    if (!fillMode(r, game->mMode, sectionStateId(section))) return false;
    Game::NaviMgr* navis = Game::naviMgr;
    if (!navis || !navis->objects || navis->capacity <= 1) return false;
    r.split = section->mPlayerMode == kSplitView;
    r.cutscene = Game::moviePlayer && Game::moviePlayer->isPlaying();
    r.paused = game->isFullyPaused();
    r.inCave = game->mIsInCave;
    const int floorIndex = section->getCurrFloor();
    r.floor = r.inCave && floorIndex >= 0 ? floorIndex + 1 : 0;
    r.day = game->mTimeMgr ? game->mTimeMgr->mDayCount + 1 : 0;
    r.stageKey = (std::uint32_t(r.floor) << 20) ^ std::uint32_t(reinterpret_cast<std::uintptr_t>(Game::mapMgr) >> 4) ^
                 (std::uint32_t(r.day) << 24);
    for (int slot = 0; slot < 2; ++slot)
        if (navis->freeFlags[slot] == 0) fillCaptain(r, slot, navis->objects[slot]);
    fillViewports(r);
    return true;
}

bool settingCoop() { return bw_vr_settings()->coop; }
void switchSettingCoopOn() {
    bw_vr_settings()->coop = true;
    settings_save_vr_changes();
}

const bool g_coopSessionCallsInstalled = [] {
    CoopSessionCalls c = bw_coop_session_calls();
    c.fillSnapshot = fillSnapshot;
    c.twoPlayerPhase = twoPlayerPhase;
    c.gameMode = gameMode;
    c.setCoopStage = rules_set_coop_stage;
    c.coopStage = rules_coop_stage;
    c.coopTwoCaptains = rules_coop_two_captains;
    c.captainModel = captains_current_model;
    c.inPlay = bw_play_in_play;
    c.noMonitor = bw_vr_test_no_window;
    c.settingCoop = settingCoop;
    c.switchSettingCoopOn = switchSettingCoopOn;
    c.assignPlayerDevice = pc_input_assign_player_device;
    c.resetPlayerDevices = pc_input_reset_player_devices;
    c.playerDevice = pc_input_get_player_device;
    bw_coop_set_session_calls(c);
    return true;
}();

struct CoopNoticeLayer {
    void (*previous)(int, int, const float*) = nullptr;
};
CoopNoticeLayer g_coopNoticeLayer;

void drawCoopNotice(int layer, int eye, const float* viewProjection) {
    if (layer == kLayerCoopNotice) {
        bw_coop_draw_headset_note(eye);
        return;
    }
    if (g_coopNoticeLayer.previous) g_coopNoticeLayer.previous(layer, eye, viewProjection);
}

const bool g_coopNoticeInstalled = [] {
    VrRenderNeighbours n = bw_render_neighbours();
    if (n.drawLayer != drawCoopNotice) g_coopNoticeLayer.previous = n.drawLayer;
    n.drawLayer = drawCoopNotice;
    bw_render_set_neighbours(&n);
    return true;
}();

} // namespace
