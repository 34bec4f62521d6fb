// The co-op session's reads of the game, the rules, the input layer and the
// VR settings; and the co-op notes' place in the headset frame: the eye
// pass's co-op notice layer draws the headset player's note (installed in
// front of whatever drew the layer before), and the present hands the
// desktop window to co-op first.
#include "Controller.h"
#include "Game/Sections/BaseGameSection.h"
#include "Game/GameSystem.h"
#include "Game/Map/MapMgr.h"
#include "Game/Movie/MoviePlayer.h"
#include "Game/Navi/Navi.h"
#include "Game/Navi/NaviMgr.h"
#include "Game/Sections/SingleGameSection.h"
#include "Game/TimeMgr.h"
#include "Game/Sections/VsGameSection.h"
#include "Game/hooks/modes.h"
#include "Game/hooks/settings.h"
#include "Graphics.h"
#include "SysShape/hooks/vr_controls.h"
#include "System.h"
#include "Viewport.h"
#include "hooks/modes.h"
#include "Game/Items/ItemZibbihead.h"
#include "pc_port/coop/coop_log.h"
#include "pc_port/coop/coop_notes.h"
#include "pc_port/coop/coop_session.h"
#include "pc_port/coop/coop_split_hud.h"
#include "pc_port/host/hooks/vr_controls.h"
#include "pc_port/coop/coop_window.h"
#include "pc_port/coop/coop_view.h"
#include "pc_port/coop/coop_gloves.h"
#include "pc_port/host/pc_input.h"
#include "pc_port/modes/rules.h"
#include "pc_port/vr/pcvr.h"
#include "pc_port/vr/vr_input.h"
#include "pc_port/vr_controls/play_neighbours.h"
#include "sysMath.h"
#include "pc_port/vr_render/eye_pass.h"
#include "pc_port/vr_render/neighbours.h"
#include "pc_port/vr_render/render_chains.h"

namespace {

// twoPlayerPhase tests the modes as a range, so the battle and both challenge values must stay
// next to each other and in this order.
constexpr int kGameModeStory = 0;
constexpr int kGameModeBattle = 1;
constexpr int kGameModeChallenge1P = 2;
constexpr int kGameModeChallenge2P = 3;
constexpr std::uint32_t kSplitView = 2;

// The section's current state id: the story's or the two-player modes',
// -1 without one.
int sectionStateId(Game::BaseGameSection* section) {
    // A null section fails both casts and gives -1, the same answer as a section that has no
    // current state.
    if (auto* story = dynamic_cast<Game::SingleGameSection*>(section))
        return story->currState() ? int(story->currState()->mId) : -1;
    if (auto* vs = dynamic_cast<Game::VsGameSection*>(section))
        return vs->currentState() ? int(vs->currentState()->mId) : -1;
    return -1;
}

int gameMode() {
    // The answer -1 matches none of the modes above. Any other mode tested by a caller therefore
    // also proves that gameSystem and its section exist, which twoPlayerPhase relies on when it
    // reads the section.
    if (!Game::gameSystem || !Game::gameSystem->mSection) return -1;
    return Game::gameSystem->mMode;
}

// Gives 0 outside the battle and challenge modes, and 1 while the section has no state or its
// state id is 0. After that it is 3 for the one-player challenge and 2 for the other two: mode 3
// in state 2 gives 2, mode 2 in state 0 gives 1.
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
    // The story and session flags are set before the state test, so they stay in the record even
    // when this returns false.
    if (mode == kGameModeStory) {
        r.story = true;
        r.session = rules_coop_story_stage();
        if (stateId < Game::SingleGame::SGS_Game || stateId > Game::SingleGame::SGS_CaveDayEnd) return false;
        r.active = rules_coop_two_captains();
        r.actingPlayer = rules_coop_acting_player();
        return true;
    }
    // The one-player challenge gets no snapshot, although twoPlayerPhase does give it a phase.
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
    // Without a controller the port and stick keep the values the record came with.
    if (Controller* pad = navi.mController) {
        r.padPort[slot] = pad->getPort();
        r.stick[slot][0] = pad->getMainStick().x;
        r.stick[slot][1] = pad->getMainStick().y;
    }
}

void fillViewports(CoopSnapshot& r) {
    Graphics* gfx = sys ? sys->currentGraphics : nullptr;
    // With a single viewport the visible flags are left as the caller set them.
    if (!gfx || gfx->viewportCount <= 1) return;
    for (int i = 0; i < 2; ++i) {
        Viewport* v = gfx->getViewport(i);
        r.viewportVisible[i] = v && v->isVisible();
    }
}

// False means there is no usable snapshot, yet the record may already be partly filled, so a
// caller must go by the return value and not by the fields.
bool fillSnapshot(CoopSnapshot& r) {
    Game::GameSystem* game = Game::gameSystem;
    if (!game || !game->mSection) return false;
    Game::BaseGameSection* section = game->mSection;
    if (!fillMode(r, game->mMode, sectionStateId(section))) return false;
    Game::NaviMgr* navis = Game::naviMgr;
    // Both captain slots must exist, because the loop below reads the flags of slots 0 and 1
    // without another check.
    if (!navis || !navis->objects || navis->capacity <= 1) return false;
    r.split = section->mPlayerMode == kSplitView;
    r.cutscene = Game::moviePlayer && Game::moviePlayer->isPlaying();
    r.paused = game->isFullyPaused();
    r.inCave = game->mIsInCave;
    const int floorIndex = section->getCurrFloor();
    // Floors count from 1 inside a cave, so index 0 becomes floor 1. Outside a cave, or with a
    // negative index, the floor is 0.
    r.floor = r.inCave && floorIndex >= 0 ? floorIndex + 1 : 0;
    r.day = game->mTimeMgr ? game->mTimeMgr->mDayCount + 1 : 0;
    // The key is only good for comparing. Floor and day are mixed in so that it changes even if
    // the map manager stays at the same address: going from floor 2 to 3 turns 0x200000 into
    // 0x300000 in the floor's share. Both must be set before this line.
    r.stageKey = (std::uint32_t(r.floor) << 20) ^ std::uint32_t(reinterpret_cast<std::uintptr_t>(Game::mapMgr) >> 4) ^
                 (std::uint32_t(r.day) << 24);
    // A flag of 0 marks a slot in use. A free slot is skipped and its part of the record stays
    // untouched.
    for (int slot = 0; slot < 2; ++slot)
        if (navis->freeFlags[slot] == 0) fillCaptain(r, slot, navis->objects[slot]);
    fillViewports(r);
    return true;
}

// The friend's test sprouts: a fan in front of his captain, 18 units out,
// buried and ready to pluck.
void plantSprouts(int count) {
    // Slot 1 is player 2's captain. If a manager is missing, the slot is free or he is not alive,
    // nothing is planted and nothing is logged.
    Game::NaviMgr* navis = Game::naviMgr;
    if (count <= 0 || !Game::ItemZibbihead::mgr || !navis || !Game::mapMgr || navis->capacity < 2 ||
        navis->freeFlags[1] != 0)
        return;
    Game::Navi& navi = navis->objects[1];
    if (!navi.isAlive()) return;
    constexpr int kColours[5] = {1, 2, 0, 3, 4};
    const Vector3f p = navi.getPosition();
    const float a = navi.getFaceDir();
    for (int k = 0; k < count; ++k) {
        // The fan is centred on the facing direction: three sprouts stand at -0.35, 0 and +0.35
        // from it, and a single one stands straight ahead. The sixth sprout starts the colours
        // again from the first.
        const float d = a + (float(k) - float(count - 1) / 2.0f) * 0.35f;
        Vector3f at(p.x + 18.0f * tableSin(d), 0.0f, p.z + 18.0f * tableCos(d));
        // The ground height is looked up at the sprout's own x and z, so these must be filled in
        // first.
        at.y = Game::mapMgr->getMinY(at);
        Game::ItemZibbihead::InitArg arg(kColours[k % 5], Vector3f(0.0f, 0.0f, 0.0f), true, 0, -1.0f);
        Game::ItemZibbihead::Item* sprout = Game::ItemZibbihead::mgr->birth();
        // When no more sprouts can be made the fan ends early and those already placed stay.
        if (!sprout) break;
        sprout->init(&arg);
        sprout->setPosition(at, false);
    }
    bw_coop_log("[VR coop] test: %d sprouts in front of %s (player 2)\n", count, bw_coop_captain_name(1));
}

void knockOut(int player) {
    Game::NaviMgr* navis = Game::naviMgr;
    // The range test comes first because the player number indexes the slot flags. A captain who
    // is already down is left alone, so he takes no further damage and no second line is logged.
    if (player < 0 || player > 1 || !navis || navis->capacity <= player || navis->freeFlags[player] != 0) return;
    Game::Navi& navi = navis->objects[player];
    if (!navi.isAlive()) return;
    navi.addDamage(10000.0f, true);
    bw_coop_log("[VR coop] test: %s (player %d) knocked out (BRIMWATER_COOP_TEST_DOWN)\n", bw_coop_captain_name(player),
                player + 1);
}

bool settingCoop() { return bw_vr_settings()->coop; }
void switchSettingCoopOn() {
    // The flag is changed before the save so that the save finds the new value.
    bw_vr_settings()->coop = true;
    settings_save_vr_changes();
}

const bool g_coopSessionCallsInstalled = [] {
    // The table is read, changed and set back, so entries not named here keep what they held. The
    // installer runs during static initialisation because the constant needs its value.
    CoopSessionCalls c = bw_coop_session_calls();
    c.fillSnapshot = fillSnapshot;
    c.twoPlayerPhase = twoPlayerPhase;
    c.gameMode = gameMode;
    c.setCoopStage = rules_set_coop_stage;
    c.coopStage = rules_coop_stage;
    c.coopTwoCaptains = rules_coop_two_captains;
    c.captainModel = captains_current_model;
    c.inPlay = bw_play_in_play;
    c.settingCoop = settingCoop;
    c.switchSettingCoopOn = switchSettingCoopOn;
    c.assignPlayerDevice = pc_input_assign_player_device;
    c.resetPlayerDevices = pc_input_reset_player_devices;
    c.playerDevice = pc_input_get_player_device;
    c.player2Pad = pc_input_get_player2_pad;
    c.hapticPulse = bw_vr_haptic_pulse;
    c.plantSprouts = plantSprouts;
    c.knockOut = knockOut;
    bw_coop_set_session_calls(c);
    // The VR play frame asks the session for the spectator's view and the
    // captain switch.
    PlayNeighbours play = bw_play_neighbours();
    // The lambda only converts the integer types to those of the table's entry; it captures
    // nothing, so it can become a plain function pointer.
    play.spectatorMode = [](std::int32_t mode) { return std::int32_t(bw_coop_spectator_mode(mode)); };
    play.refuseSwitch = bw_coop_refuse_captain_switch;
    bw_play_set_neighbours(&play);
    return true;
}();

// The split HUDs' reads: the two-player modes' section, both captains in
// split view, and the frame the HUD's layouts were made for.
bool twoPlayerMode() {
    // Narrower than twoPlayerPhase: the one-player challenge is left out, and the -1 of a missing
    // section gives false.
    const int mode = gameMode();
    return mode == kGameModeBattle || mode == kGameModeChallenge2P;
}
bool splitCaptains() { return rules_coop_two_captains() && rules_coop_split(); }
float renderFrameAspect() {
    // A width of 640 over a height of 480 gives about 1.33. Without a render mode or with a height
    // of 0 the answer is 0, which avoids the division and can't be a real aspect.
    const pc_render_mode* mode = System::getRenderMode();
    return mode && mode->efb_height ? float(mode->fb_width) / float(mode->efb_height) : 0.0f;
}

const bool g_splitHudCallsInstalled = [] {
    bw_coop_set_split_hud_calls({bw_play_vr_on, twoPlayerMode, splitCaptains, renderFrameAspect});
    return true;
}();

struct CoopNoticeLayer {
    void (*previous)(int, int, const float*) = nullptr;
};
// Its starting value is a constant, so it is in place before the installer below stores the
// earlier drawer in it and nothing resets it afterwards.
CoopNoticeLayer g_coopNoticeLayer;

// Player 2's view fills the desktop window, and the headset player's gloves
// are drawn into that view.
CoopWindowView playerTwosView() {
    // The frame number is copied along with the flags because the record can be from an older
    // frame; chooseShown compares it with the current VR frame before it trusts the rest.
    const CoopViewFrame& f = bw_coop_view_frame();
    CoopWindowView v;
    v.wanted = bw_coop_view_wanted();
    v.frameNumber = f.frameNumber;
    v.active = f.active;
    v.worldDrawn = f.worldDrawn;
    v.rateState = bw_coop_view_rate().state;
    v.lastDrawnFrame = f.lastDrawnFrame;
    v.haveLast = f.haveLast;
    return v;
}

void noteCaptureFrame(std::uint64_t frame) { bw_coop_view_rate().captureFrame = frame; }

const bool g_coopViewInstalled = [] {
    bw_coop_set_window_calls({playerTwosView, noteCaptureFrame});
    CoopViewCalls c{};
    c.drawFlatGloves = bw_coop_draw_flat_gloves;
    bw_coop_set_view_calls(&c);
    return true;
}();

void drawCoopNotice(int layer, int eye, const float* viewProjection) {
    // For the notice layer the earlier drawer is not called, so co-op's note replaces its drawing
    // there. Calls for any other layer are passed on to it, if there is one.
    if (layer == kLayerCoopNotice) {
        bw_coop_draw_eye_note(eye);
        return;
    }
    if (g_coopNoticeLayer.previous) g_coopNoticeLayer.previous(layer, eye, viewProjection);
}

const bool g_coopNoticeInstalled = [] {
    // Starts from the neighbours already set, so that only the two window hooks change.
    VrRenderNeighbours n = bw_render_neighbours();
    // The desktop window is player 2's while two play in the headset.
    n.coopPresentWindow = bw_coop_present_window;
    n.coopFinishWindow = bw_coop_finish_window;
    bw_render_set_neighbours(&n);
    // The chain call is given the address of the previous pointer, through which drawCoopNotice
    // reaches the earlier drawer.
    bw_render_chain_layer(VrLayerPlace::CoopNotice, drawCoopNotice, &g_coopNoticeLayer.previous);
    return true;
}();

} // namespace
