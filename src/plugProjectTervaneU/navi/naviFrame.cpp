#include "Game/Navi/NaviFrame.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "Controller.h"
#include "FrameTiming.h"
#include "Game/Sections/BaseGameSection.h"
#include "Game/GameMessage.h"
#include "Game/GameSystem.h"
#include "Game/Items/ItemBigFountain.h"
#include "Game/Items/ItemZibbihead.h"
#include "Game/Map/MapMgr.h"
#include "Game/Movie/MoviePlayer.h"
#include "Game/Navi/Navi.h"
#include "Game/Navi/NaviMgr.h"
#include "Game/Navi/NaviState.h"
#include "Game/PlayData/PlayData.h"
#include "Game/TimeMgr.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/ZibbiAI/Action.h"
#include "Game/ZibbiAI/Brain.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "Game/hooks/coop.h"
#include "Game/hooks/modes.h"
#include "Game/hooks/settings.h"
#include "Game/hooks/vr_controls.h"
#include "SysShape/hooks/vr_controls.h"
#include "SysShape/hooks/vr_view.h"
#include "FrameLoopServices.h"
#include "naviPeers.h"
#include "src/plugProjectTervaneU/navi/states/naviPlay.h"
#include "pc_port/host/hooks/settings.h"
#include "pc_port/host/pc_gyro.h"

namespace Game {
namespace navi_frame {
namespace {

// The dismiss timer only runs while he moves faster than this.
constexpr float kDismissSpeed = 20.0f;
constexpr int kAreaCount = 4;
const char* const kAreaNames[kAreaCount] = {"Hollow of Quiet", "Morning Thicket", "Puzzling Mere", "Longing Heath"};
const char* const kAreaImages[kAreaCount] = {"hollow_of_quiet", "morning_thicket", "puzzling_mere", "longing_heath"};

constexpr int kTestSquadColours[5] = {Zibbi::Red, Zibbi::Yellow, Zibbi::Blue, Zibbi::Purple, Zibbi::White};
constexpr int kCtrl6Squad = 50;
// The test squad, sprouts and sprays wait until the stage has settled this
// long.
constexpr int kSettleFrames = 120;
constexpr int kEnemyTestFrames = 300;
// The golden angle: the test squad spreads in a sunflower spiral.
constexpr float kSpiralTurn = 2.3999631f;

// The geyser prompts only while its alive flag is clear.
PromptReach captainReach(Navi& navi) {
    ItemBigFountain::Item* geyser = navi.findGeyserInReach();
    return {navi.findHoleInReach(), navi.findCaveInReach(), geyser && !geyser->isAlive() ? geyser : nullptr};
}

FrameState g_state{.reach = captainReach};

bool cutsceneActive() { return moviePlays(); }

void countDown(uint8_t& frames) {
    if (frames > 0 && frame_timing::tickDue()) --frames;
}

void sendPresence() {
    if (!gameSystem || !PlayData::hasGlobal()) return;
    PlayData& data = playData();
    TimeMgr* clock = gameSystem->mTimeMgr;
    PresenceTexts texts = presenceTexts(data.getCurrentCourse(), gameSystemInCave(), gameSystem->mMode,
                                        clock ? clock->mDayCount : -1, data.mMoney);
    // The store takes the image key second.
    presence_update(texts.details.c_str(), texts.image, texts.state.c_str());
}

Vector3f spiralPoint(const Navi& navi, int n) {
    const float angle = float(n) * kSpiralTurn;
    const float distance = std::sqrt(float(n % 400)) * 6.0f + 20.0f;
    Vector3f at = navi.position + Vector3f(std::sin(angle) * distance, 0.0f, std::cos(angle) * distance);
    at.y = mapMgr ? mapMgr->getMinY(at) : navi.position.y;
    return at;
}

// Without the headset's units per metre, the sprouts stand this far ahead;
// with it, this many metres.
constexpr float kSproutDistance = 14.0f;
constexpr float kSproutMetres = 0.9f;
constexpr float kSproutSpread = 0.45f; // radians between neighbours

// Ahead of the player: along the head's heading in the headset, else along
// the captain's face.
float sproutHeading(const Navi& navi) {
    float x = 0.0f, z = 0.0f;
    return bw_play_head_facing(&x, &z) ? std::atan2(x, z) : navi.faceDir;
}

float sproutDistance() {
    const float units = bw_play_units_per_metre();
    return units > 1.0f ? kSproutMetres * units : kSproutDistance;
}

int readOnce(int& value, const char* name) {
    if (value < 0) {
        const char* text = std::getenv(name);
        value = text ? std::atoi(text) : 0;
    }
    return value;
}

// Sprouts for testing the pluck, in an arc ahead of the captain: read once,
// born once; a refused birth ends the row.
void buryTestSprouts(Navi& navi) {
    const int count = readOnce(g_state.testSprouts, "BRIMWATER_TEST_SPROUTS");
    if (count <= 0 || !ItemZibbihead::mgr) return;
    g_state.testSprouts = 0;
    const float heading = sproutHeading(navi);
    const float distance = sproutDistance();
    for (int i = 0; i < count; ++i) {
        const float angle = heading + (float(i) - float(count - 1) / 2.0f) * kSproutSpread;
        Vector3f at = navi.position + Vector3f(std::sin(angle), 0.0f, std::cos(angle)) * distance;
        at.y = mapMgr ? mapMgr->getMinY(at) : navi.position.y;
        const int colour = kTestSquadColours[i % 5];
        ItemZibbihead::InitArg arg(colour, at);
        ZibbiMgr::sBirthMode = ZibbiMgr::kBirthAlways;
        ItemZibbihead::Item* sprout = ItemZibbihead::mgr->birth(arg);
        ZibbiMgr::sBirthMode = ZibbiMgr::kBirthLimited;
        if (!sprout) return;
        std::printf("[Brimwater] test sprout: kind %d at (%.1f %.1f %.1f)\n", colour, at.x, at.y, at.z);
    }
}

// Sprays for testing their use: read once, given once.
void giveTestSprays() {
    if (readOnce(g_state.testSprays, "BRIMWATER_TEST_SPRAYS") <= 0 || !PlayData::hasGlobal()) return;
    PlayData& data = playData();
    for (int kind = 0; kind < 2; ++kind) data.setDopeCount(kind, data.getDopeCount(kind) + g_state.testSprays);
    g_state.testSprays = 0;
    std::printf("[Brimwater] test sprays: %d spicy, %d bitter\n", data.getDopeCount(0), data.getDopeCount(1));
}

// One line each time the squad of the controlled captain grows or shrinks:
// a pluck, a throw and a whistle can be followed in the log.
void logSquadSize(Navi& navi) {
    if (!squadLogOn()) return;
    const int size = int(navi_peers::squadZibbis(navi).size());
    if (size == g_state.squadSize) return;
    g_state.squadSize = size;
    std::printf("[Brimwater] squad: %d Zibbet follow the captain\n", size);
    std::fflush(stdout);
}

void bornTestSquad(Navi& navi) {
    int squad = automationCalls().testBootMakeRoomForSquad();
    if (squad <= 0) return;
    bornForCaptain(navi, squad);
    std::printf("[Brimwater] test squad: %d Zibbet for the captain%c", squad, '\n');
}

bool dayClockKeysApply() { return gameSystem && gameSystem->mTimeMgr && !gameSystemInCave(); }

void serveDayClockKeys() {
    bool f6 = record_f6_down();
    bool f6Pressed = f6 && !g_state.f6Latch;
    g_state.f6Latch = f6;
    if (f6Pressed && dayClockKeysApply() && gameSystem->mMode == GAME_MODE_STORY) gameSystem->mTimeMgr->advanceHour();

    bool start = hooks_ctrl_digit_pressed(3), noon = hooks_ctrl_digit_pressed(4), evening = hooks_ctrl_digit_pressed(5);
    if (!dayClockKeysApply()) return;
    TimeMgr& clock = *gameSystem->mTimeMgr;
    if (start) clock.setStartTime();
    if (noon) clock.setTime(12.0f);
    // Just before sunset, so the end of the day can be watched coming.
    if (evening) clock.setTime(clock.mParms.mEndTime.value - 0.6f);
}

void serveDeveloperKeys(Navi& navi) {
    if (!settings_get_debugKeys()) return;
    serveDayClockKeys();
    if (hooks_ctrl_digit_pressed(1)) hooks_toggle_hud();
    if (hooks_ctrl_digit_pressed(2)) {
        g_state.graphicsToggle = !g_state.graphicsToggle;
        settings_set_original_graphics(g_state.graphicsToggle);
    }
    if (hooks_ctrl_digit_pressed(6)) bornForCaptain(navi, kCtrl6Squad);
}

int playerOf(const Navi& navi) { return navi.mController->getPort() == 1 ? 1 : 0; }

// In VR play the headset player is his captain: the view sits in him outside
// cutscenes, while one fades out the stage or loads, and once its end is
// done; the cutscene's own shots play round him.
bool headsetInCaptain(int player) {
    if (!bw_play_in_play() || !bw_coop_headset_owns_captain(player)) return false;
    if (!cutsceneActive()) return true;
    const int state = moviePlayer->mState;
    return state == MoviePlayer::kStateFadeOut || state == MoviePlayer::kStateLoading || moviePlayer->getPlayingFlag();
}

// An immersive cutscene may put the player in the captain's place: he then
// looks through its scene camera.
bool immersiveInCaptain(int player) {
    return bw_view_immersive_cutscene() && bw_view_scene_camera_active() && bw_coop_headset_owns_captain(player);
}

// The first-person setting puts a flat player's view into his captain
// outside cutscenes; the headset does it for the player who wears it. The
// setting is asked on every path.
void chooseFirstPerson(Navi& navi, int player) {
    const bool firstPerson = settings_first_person_active(player);
    const bool embodied = (firstPerson && !cutsceneActive()) || headsetInCaptain(player) || immersiveInCaptain(player);
    firstPersonCaptain[player] = embodied ? &navi : nullptr;
}

// The headset inside a captain holds his lights and whistle off, so that
// they do not glare in the player's eyes; the first player's captain is
// remembered, and leaving him gives the light back.
void hideEffectsFromHeadset(Navi& navi, int player) {
    const bool hidden = (bw_play_in_play() || bw_view_scene_camera_active()) && bw_coop_headset_owns_captain(player);
    if (player == 0) {
        efx::TNaviEffect::setHeadsetNavi(hidden ? navi.effects : nullptr);
        return;
    }
    if (hidden && navi.effects != efx::TNaviEffect::sHeadsetNavi) navi.effects->enterHeadset();
}

void showTheViews(Navi& navi) {
    const int player = playerOf(navi);
    chooseFirstPerson(navi, player);
    hideEffectsFromHeadset(navi, player);
}

// Once the stage has settled; the enemy test waits longer, for the enemies
// to stand.
void settledProbes(Navi& navi) {
    buryTestSprouts(navi);
    giveTestSprays();
    runCollisionLog(navi);
    if (g_state.playFrames > kEnemyTestFrames) runEnemyTest(navi);
    navi.testWater();
    navi.testWall();
}

void controlledCaptainStep(Navi& navi) {
    overlay_play_tick();
    sendPresence();
    serveDeveloperKeys(navi);
    // The stage settles in running play: a cutscene starts the count again,
    // and a frozen game (the Onion's menu) holds it.
    const bool frozen = gameSystem && gameSystem->mIsFrozen;
    g_state.playFrames = cutsceneActive() ? 0 : g_state.playFrames + (frozen ? 0 : 1);
    if (automationCalls().testBootArea() >= 0 && g_state.playFrames > kSettleFrames) bornTestSquad(navi);
    runMusicLog(navi);
    if (g_state.playFrames > kSettleFrames) settledProbes(navi);
    Navi::updateLockOn(&navi);
    showTheViews(navi);
    logSquadSize(navi);
}

void runTimers(Navi& navi) {
    countDown(navi.invincibleTimer);
    if (navi.velocity.length() > kDismissSpeed) countDown(navi.dismissTimer);
    if (navi.pluckHoldTimer != 0) {
        if (navi.mController && (navi.mController->getButton() & navi_play::kButtonA)) navi.armPluckHold();
        countDown(navi.pluckHoldTimer);
    }
}

BaseGameSection* section() { return gameSystem ? gameSystem->mSection : nullptr; }

// True when a prompt was opened: the rest of the frame belongs to its menu.
bool takePrompt(Navi& navi) {
    if (!navi.mController || !(navi.mController->getTrigger() & navi_play::kButtonA)) return false;
    PromptReach reach = g_state.reach(navi);
    if (!reach.hole && !reach.cave && !reach.geyser) return false;
    rules_coop_set_acting_player(navi.mIndex);
    BaseGameSection* current = section();
    if (!current) return true;
    if (reach.hole) {
        current->openHoleMenu(reach.hole, navi.mController);
    } else if (reach.cave) {
        current->openCaveInMenu(reach.cave, navi.mIndex);
    } else {
        current->openGeyserMenu(reach.geyser, navi.mController);
    }
    return true;
}

void offerBattleCard(Navi& navi) {
    if (!gameSystem || gameSystem->isPaused() || gameSystem->mMode != GAME_MODE_VERSUS) return;
    if (!navi.mController || !(navi.mController->getTrigger() & navi_play::kButtonY)) return;
    if (!navi.currState() || !navi.currState()->vsCardUsable()) return;
    GameMessageVsUseCard message(navi.mIndex);
    if (BaseGameSection* current = section()) current->sendMessage(message);
}

} // namespace

FrameState& state() { return g_state; }

bool squadLogOn() {
    if (g_state.squadLog < 0) g_state.squadLog = std::getenv("BRIMWATER_LOG_SQUAD") ? 1 : 0;
    return g_state.squadLog == 1;
}

void bornForCaptain(Navi& navi, int count) {
    if (!zibbiMgr) return;
    for (int i = 0; i < count; ++i) {
        ZibbiInitArg arg(0, nullptr);
        Zibbi* zibbi = zibbiMgr->birth(&arg);
        if (!zibbi) return;
        zibbi->changeShape(kTestSquadColours[i % 5]);
        zibbi->changeHappa(Zibbi::Leaf);
        zibbi->setPosition(spiralPoint(navi, g_state.squadSpiral++), false);
        // His follower, as a whistled Zibbi is, before it takes its place.
        zibbi->mCaptain = &navi;
        ZibbiAI::ActFormationInitArg formation(&navi);
        if (zibbi->mBrain) zibbi->mBrain->start(Zibbi::kActionFormation, &formation);
    }
}

void resetForTest() {
    g_state = FrameState{.reach = captainReach};
    firstPersonCaptain[0] = firstPersonCaptain[1] = nullptr;
    efx::TNaviEffect::resetHeadset();
    resetProbesForTest();
}

PresenceTexts presenceTexts(int course, bool inCave, int mode, int dayNumber, int money) {
    bool known = course >= 0 && course < kAreaCount;
    PresenceTexts texts;
    texts.details = known ? kAreaNames[course] : "Exploring";
    if (inCave) texts.details += " (cave)";
    if (texts.details.size() > 63) texts.details.resize(63);
    char line[96];
    if (mode == GAME_MODE_STORY) {
        std::snprintf(line, sizeof line, "Day %d · %d Brasks", dayNumber < 0 ? 1 : dayNumber + 1, money);
    } else {
        std::snprintf(line, sizeof line, "Challenge Mode");
    }
    texts.state = line;
    texts.image = known ? kAreaImages[course] : "app";
    return texts;
}

} // namespace navi_frame

void Navi::doAI() {
    using namespace navi_frame;
    if (mController && gameSystemMode() != GAME_MODE_VERSUS) controlledCaptainStep(*this);
    runTimers(*this);
    soundObj->frameStep();
    checkStoryEvents();
    effects->update();
    if (takePrompt(*this)) return;
    updateTrail();
    offerBattleCard(*this);
    if (mFsm) mFsm->exec(this);
    // The finish line's squeeze of the formation wears off.
    mPlate->tickSqueeze();
}

} // namespace Game
