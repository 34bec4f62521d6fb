// The test boot's frame driver (test_boot_frame.h).
#include "pc_port/automation/test_boot_frame.h"

#include <cstdarg>
#include <cmath>
#include <cstdio>

#include "CNode.h"
#include "Game/Sections/BaseGameSection.h"
#include "Game/Enemies/EnemyBase.h"
#include "Game/Enemies/EnemyMgrBase.h"
#include "Game/GameLightMgr.h"
#include "Game/GameSystem.h"
#include "Game/Enemies/GeneralEnemyMgr.h"
#include "Game/Items/ItemZibbihead.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/Map/MapMgr.h"
#include "Game/Movie/MoviePlayer.h"
#include "Game/Navi/Navi.h"
#include "Game/hooks/plugProjectHalvickU.h"
#include "Game/Navi/NaviMgr.h"
#include "Game/PlayData/PlayData.h"
#include "Game/TimeMgr.h"
#include "Game/ZibSceneMgr.h"
#include "QSystem/QUtility/QUTException.h"
#include "System.h"
#include "hooks/automation.h"
#include "hooks/sound.h"
#include "pc_port/bramlow_stubs/os/play_clock.h"
#include "pc_port/automation/test_boot.h"
#include "pc_port/automation/cavetest.h"
#include "pc_port/automation/test_boot_fell.h"
#include "pc_port/automation/test_boot_warp.h"
#include "pc_port/automation/test_boot_work.h"
#include "pc_port/host/hooks/automation.h"
#include "pc_port/vr_view/headset_hold.h"

namespace {

constexpr char kTest_boot_frameSourceFile[] = "test_boot_frame.cpp";

constexpr int kNoKey = -1000;
constexpr int kCaveKeyBase = 1000;
// A gap longer than this between two calls (a load, the program held) is a
// stall: the stage's clock starts again.
constexpr std::int64_t kStallNs = 750'000'000;
constexpr float kBrasksAfter = 16.0f;   // seconds into a cave floor
constexpr float kLightLogAfter = 5.0f;  // seconds into a cave floor
constexpr float kMusicAfter = 0.5f;     // seconds into a stage
constexpr float kTimeLogEvery = 20.0f;  // seconds of a stage between clock lines
constexpr float kBeforeSundown = 0.05f; // hours: the preset never ends the day
constexpr float kDayEndLead = 12.0f;    // seconds of play left after the day-end jump
constexpr int kPhantomType = 99;        // the BlackMan's enemy type
constexpr float kPhantomAhead = 140.0f; // units ahead of the captain
constexpr int kPhantomDemoFlag = 50;    // the Drench Phantom's first-time scene
// The planted sprouts stand in a row this far to the captain's side, out of
// reach of his A (which would pluck one rather than ask at the geyser).
constexpr float kSproutsAside = 120.0f;
constexpr float kSproutSpacing = 12.0f;
constexpr int kMostSprouts = 10;

// The switches, read once on the first frame that runs.
struct Settings {
    bool read = false;
    int caveBrasks = 0;
    float time = -1.0f;
    bool logCaveLight = false;
    float warpAt = 2.5f;
    float phantom = -1.0f;
    float dayEnd = -1.0f;
    int sprouts = 0;
    bool creaturesAtPlay = false;
};

// The run-long state: the current stage's clock and which stage each
// once-per-stage step last ran on.
struct DriverState {
    int stageKey = kNoKey;
    float stageClock = 0.0f;
    bool warpDone = false;
    bool timeSet = false;
    bool called = false;
    std::int64_t lastCall = 0;
    int brasksKey = kNoKey;
    int lightKey = kNoKey;
    int surfaceMusicKey = kNoKey;
    int floorMusicKey = kNoKey;
    int warpKey = kNoKey;
    int sproutsKey = kNoKey;
    float nextTimeLog = 0.0f;
    float dayEndClock = 0.0f;
    bool dayEndDone = false;
    // The creatures held still until the run's first frame of play, and
    // whether that frame has come.
    bool creaturesHeld = false;
    bool playBegun = false;
};

Settings g_settings;
DriverState g_driver;

// The play clock: in an unpaced run a frame is a frame's game time however
// long it took, so a slow frame there is never a stall.
std::int64_t playNowNs() { return pc_os_play_nanos(); }

// The current game sound scene's first sequence; none while the sound
// system is down or no scene plays, and the music step waits.
bool currentSceneSequence(StageMusic* out) {
    if (!ZSGame::ZibSceneMgr::get()) return false;
    ZSGame::ZibScene* scene = ZSGame::ZibSceneMgr::getCurrentScene();
    if (!scene) return false;
    ZSSystem::SeqBase* first = scene->seqMgr.getFirstSeq();
    out->exists = first != nullptr;
    out->playing = first && first->isPlaying();
    out->name = first ? first->name : nullptr;
    return true;
}

void startCurrentSceneMusic() { test_boot_start_scene_music(ZSGame::ZibSceneMgr::getCurrentScene()); }

const TestBootFrameCalls kDefaultCalls = {playNowNs, test_boot_get_kind, bw_view_headset_just_back,
                                          currentSceneSequence, startCurrentSceneMusic};
TestBootFrameCalls g_calls = kDefaultCalls;

void readSettings() {
    if (g_settings.read) return;
    g_settings.read = true;
    g_settings.caveBrasks = test_boot_env_integer("BRIMWATER_TEST_CAVE_BRASKS", 0);
    g_settings.time = test_boot_env_decimal("BRIMWATER_TIME", -1.0f);
    g_settings.logCaveLight = test_boot_env_text("BRIMWATER_LOG_CAVE_LIGHT") != nullptr;
    g_settings.warpAt = test_boot_env_decimal("BRIMWATER_WARP_AT", 2.5f);
    g_settings.phantom = test_boot_env_decimal("BRIMWATER_PHANTOM", -1.0f);
    g_settings.dayEnd = test_boot_env_decimal("BRIMWATER_DAYEND", -1.0f);
    g_settings.sprouts = test_boot_env_integer("BRIMWATER_BOOT_SPROUTS", 0);
    g_settings.creaturesAtPlay = test_boot_env_text("BRIMWATER_BOOT_CREATURES_AT_PLAY") != nullptr;
}

Game::Navi* activeCaptain() { return Game::naviMgr ? Game::naviMgr->getActiveNavi() : nullptr; }

Game::TimeMgr* timeMgr() { return Game::gameSystem->mTimeMgr; }

// A cave floor counts from 1000, the surface from its own floor (-1 for a
// section without floors).
int stageKeyNow() {
    const int floor = Game::gameSystem->mSection->getCurrFloor();
    return Game::gameSystemInCave() ? kCaveKeyBase + floor : floor;
}

// A new stage, or a stall that is not the headset coming back, starts the
// stage's clock and its presets again.
void restartOnNewStage(std::int64_t gapNs) {
    const int key = stageKeyNow();
    const bool stalled = gapNs > kStallNs && !g_calls.headsetJustBack();
    if (key == g_driver.stageKey && !stalled) return;
    g_driver.stageKey = key;
    g_driver.stageClock = 0.0f;
    g_driver.warpDone = false;
    g_driver.timeSet = false;
}

bool playRuns() { return Game::gameSystemInPlay() && Game::moviePlayer->isIdle() && !Game::gameSystem->isPaused(); }

void caveMoneyStep(bool inCave) {
    if (g_settings.caveBrasks <= 0 || !inCave || !Game::PlayData::hasGlobal()) return;
    if (g_driver.stageClock <= kBrasksAfter || g_driver.brasksKey == g_driver.stageKey) return;
    g_driver.brasksKey = g_driver.stageKey;
    Game::PlayData& data = Game::playData();
    data.mCaveMoney += g_settings.caveBrasks;
    test_boot_log("[Brimwater] test cave brasks: +%d (the cave's haul now %d)%c", g_settings.caveBrasks,
                  data.mCaveMoney, '\n');
}

// A new game's first day has day counter 0, which the time preset makes
// day 1, as a day the clock runs on.
void leaveFirstDay(Game::TimeMgr& clock) {
    if (clock.mDayCount == 0) clock.mDayCount = 1;
}

void timeOfDayStep(bool inCave) {
    if (g_settings.time < 0.0f || g_driver.timeSet || inCave || !timeMgr()) return;
    g_driver.timeSet = true;
    Game::TimeMgr& clock = *timeMgr();
    leaveFirstDay(clock);
    const float start = clock.mParms.mStartTime.value;
    const float sundown = clock.mParms.mEndTime.value;
    const float hours = g_settings.time < start ? start : std::fmin(g_settings.time, sundown - kBeforeSundown);
    clock.setTime(hours);
    test_boot_log("[Brimwater] test time: the clock set to %.2f h, running (day %d; sundown at %.2f h)%c",
                  double(hours), clock.mDayCount + 1, double(sundown), '\n');
}

void caveLightStep(bool inCave) {
    if (!g_settings.logCaveLight || !inCave || g_driver.stageClock <= kLightLogAfter) return;
    if (g_driver.lightKey == g_driver.stageKey) return;
    // Marked before the checks: a floor without a light is not asked again.
    g_driver.lightKey = g_driver.stageKey;
    Game::GameLightMgr* lights = Game::gameSystem->getLightMgr();
    if (!lights) return;
    const LightObj& spot = lights->mMainLight;
    Vector3f captain(0.0f, 0.0f, 0.0f);
    if (Game::Navi* navi = activeCaptain()) captain = navi->getPosition();
    test_boot_log(
        "[Brimwater] test cave light: the Lantern Globe's share %.2f; the main spot light (%d %d %d), its cone %.1f "
        "deg, %.0f units over (%.0f %.0f); the captain at (%.0f %.0f)%c",
        double(lights->mFlashlight), spot.color[0], spot.color[1], spot.color[2], double(spot.cutoff),
        double(spot.position.y - captain.y), double(spot.position.x), double(spot.position.z), double(captain.x),
        double(captain.z), '\n');
}

void surfaceClockLine() {
    if (g_settings.time < 0.0f || !timeMgr() || g_driver.stageClock < g_driver.nextTimeLog) return;
    g_driver.nextTimeLog = g_driver.stageClock + kTimeLogEvery;
    test_boot_log("[Brimwater] test time: %.2f h%c", double(timeMgr()->mTime), '\n');
}

// The stage's first sequence, started once per stage when it is silent. A
// new game's first day above ground has no music of its own; a cave floor
// starts its own as its HUD opens, so below ground the step only meets a
// floor still silent then (the last floor's waits for its notice to end).
enum class MusicPlace { Surface, Floor };
void musicStep(MusicPlace place) {
    int& key = place == MusicPlace::Surface ? g_driver.surfaceMusicKey : g_driver.floorMusicKey;
    if (key == g_driver.stageKey || g_driver.stageClock < kMusicAfter) return;
    if (place == MusicPlace::Surface && (!timeMgr() || timeMgr()->mDayCount != 0)) return;
    StageMusic first;
    if (!g_calls.firstSceneSequence(&first)) return;
    key = g_driver.stageKey;
    if (!first.exists || first.playing) return;
    g_calls.startSceneMusic();
    if (place == MusicPlace::Surface)
        test_boot_log(
            "[Brimwater] test boot: the stage's music started (%s; a new game's day 1 has none on the surface)%c",
            first.name ? first.name : "?", '\n');
    else
        test_boot_log(
            "[Brimwater] test boot: the floor's music started (%s; a test boot skips the floor's own start)%c",
            first.name ? first.name : "?", '\n');
}

Game::EnemyBase* firstLivePhantom() {
    Game::EnemyBase* found = nullptr;
    for (CNode* node = Game::generalEnemyMgr->mgrNodes.child; node && !found; node = node->next) {
        static_cast<Game::EnemyMgrNode*>(node)->mgr->visitAlive([&](Game::EnemyBase& enemy) {
            if (enemy.getEnemyTypeID() != kPhantomType) return true;
            found = &enemy;
            return false;
        });
    }
    return found;
}

// The Phantom hangs 140 units ahead of the captain, as high over the
// ground there as it was over the ground below it; its companion moves with
// it.
void hangPhantomAhead(Game::EnemyBase& phantom, Game::Navi& captain) {
    float hx = 0.0f, hz = 0.0f;
    test_boot_heading(&hx, &hz);
    const Vector3f was = phantom.getPosition();
    const float over = was.y - Game::mapMgr->getMinY(was);
    const Vector3f c = captain.getPosition();
    Vector3f to(c.x + kPhantomAhead * hx, 0.0f, c.z + kPhantomAhead * hz);
    to.y = Game::mapMgr->getMinY(to) + over;
    phantom.setPosition(to, false);
    if (Game::EnemyBase* companion = game_timed_enemy_companion(phantom)) {
        const Vector3f moved = to - was;
        companion->setPosition(companion->getPosition() + moved, false);
    }
    game_timed_enemy_moved(phantom);
    test_boot_log("[Brimwater] test Drench Phantom: hung 140 units ahead (%.0f above the ground)%c", double(over),
                  '\n');
}

void phantomStep(bool inCave) {
    if (g_settings.phantom < 0.0f || !inCave || !Game::generalEnemyMgr || !Game::PlayData::hasGlobal()) return;
    Game::EnemyBase* enemy = firstLivePhantom();
    if (!enemy) {
        test_boot_log("[Brimwater] test Drench Phantom: none on this floor%c", '\n');
    } else {
        Game::EnemyBase& phantom = *enemy;
        test_boot_log("[Brimwater] test Drench Phantom: drops in %.0f s (the floor's timer had %.0f s left)%c",
                      double(g_settings.phantom), double(game_timed_enemy_timer(phantom)), '\n');
        game_timed_enemy_set_timer(phantom, g_settings.phantom);
        Game::Navi* captain = activeCaptain();
        if (captain && !game_timed_enemy_final_floor() && Game::mapMgr) hangPhantomAhead(phantom, *captain);
    }
    Game::playData().setDemoFlag(kPhantomDemoFlag);
}

// A floor or area with a buried sprout is one where not every Zibbi walks:
// the floor questions then warn without refusing.
void sproutsStep() {
    if (g_settings.sprouts <= 0 || g_driver.sproutsKey == g_driver.stageKey) return;
    if (g_driver.stageClock < g_settings.warpAt || !Game::ItemZibbihead::mgr) return;
    Game::Navi* captain = activeCaptain();
    if (!captain) return;
    g_driver.sproutsKey = g_driver.stageKey;
    const Vector3f at = captain->getPosition();
    const int count = g_settings.sprouts < kMostSprouts ? g_settings.sprouts : kMostSprouts;
    int planted = 0;
    for (int k = 0; k < count; ++k) {
        Vector3f spot(at.x + kSproutsAside, at.y, at.z + kSproutSpacing * float(k));
        if (Game::mapMgr) spot.y = Game::mapMgr->getMinY(spot);
        Game::ItemZibbihead::InitArg arg(Game::Zibbi::Red, spot);
        if (!Game::ItemZibbihead::mgr->birth(arg)) break;
        ++planted;
    }
    test_boot_log("[Brimwater] test sprouts: %d planted %.0f units beside the captain%c", planted,
                  double(kSproutsAside), '\n');
}

// The warp runs until it says it is done; the Drench Phantom step only at
// the stage's first warp attempt, so a stall restart does not repeat it.
void warpStep(bool inCave) {
    if (g_driver.warpDone || g_driver.stageClock < g_settings.warpAt) return;
    const bool triedHere = g_driver.warpKey == g_driver.stageKey;
    g_driver.warpKey = g_driver.stageKey;
    g_driver.warpDone = test_boot_warp_step(g_driver.stageClock);
    if (!triedHere) phantomStep(inCave);
}

void dayEndStep(bool inCave, float dt) {
    if (g_settings.dayEnd < 0.0f || g_driver.dayEndDone || inCave || !timeMgr()) return;
    g_driver.dayEndClock += dt;
    if (g_driver.dayEndClock < g_settings.dayEnd) return;
    g_driver.dayEndDone = true;
    Game::TimeMgr& clock = *timeMgr();
    leaveFirstDay(clock);
    // The clock's advance of 12 s of play: a day length of 1560 s per 24 h
    // moves it 65 s an hour.
    const float sundown = clock.mParms.mEndTime.value;
    const float hours = sundown - kDayEndLead / std::fmax(1.0f, clock.mParms.mDaySeconds.value / 24.0f);
    clock.setTime(hours);
    test_boot_log("[Brimwater] test day end: the clock jumps to %.2f h (sundown at %.2f h)%c", double(hours),
                  double(sundown), '\n');
}

// The world runs on under the course-in scene and its fade, so a creature
// may wake, wander or take a pellet before the captain's first frame of
// play. A run whose checks hang on where the creatures stand as play begins
// holds them still (their manager's move passes off) until that frame, and
// lets them go on it, once a run.
void creaturesAtPlayStep(bool playing) {
    if (!g_settings.creaturesAtPlay || g_driver.playBegun || !Game::generalEnemyMgr) return;
    Game::GeneralEnemyMgr& enemies = *Game::generalEnemyMgr;
    if (!playing) {
        if (g_driver.creaturesHeld) return;
        g_driver.creaturesHeld = true;
        enemies.activeFlags &= ~Game::GeneralEnemyMgr::kActiveMove;
        test_boot_log("[Brimwater] test boot: the creatures stand still until the first frame of play%c", '\n');
        return;
    }
    g_driver.playBegun = true;
    if (!g_driver.creaturesHeld) return;
    enemies.activeFlags |= Game::GeneralEnemyMgr::kActiveMove;
    test_boot_log("[Brimwater] test boot: the creatures move from the first frame of play%c", '\n');
}

} // namespace

void test_boot_frame() {
    if (g_calls.bootKind() < 0) return;
    if (!Game::gameSystem || !Game::moviePlayer || !sys || !Game::gameSystem->mSection) return;

    const std::int64_t now = g_calls.nowNs();
    const std::int64_t gap = g_driver.called ? now - g_driver.lastCall : 0;
    g_driver.called = true;
    g_driver.lastCall = now;
    restartOnNewStage(gap);
    readSettings();
    const bool playing = playRuns();
    creaturesAtPlayStep(playing);
    if (!playing) return;

    const float dt = sys->deltaTime;
    g_driver.stageClock += dt;
    cavetest_caves_update(g_driver.stageClock, g_driver.stageKey);

    const bool inCave = Game::gameSystemInCave();
    caveMoneyStep(inCave);
    timeOfDayStep(inCave);
    caveLightStep(inCave);
    if (!inCave) {
        surfaceClockLine();
        musicStep(MusicPlace::Surface);
    } else {
        musicStep(MusicPlace::Floor);
    }
    sproutsStep();
    warpStep(inCave);
    test_boot_fell_step(g_driver.stageClock, g_driver.stageKey);
    test_boot_work_step(g_driver.stageKey);
    cavetest_update(g_driver.stageClock);
    dayEndStep(inCave, dt);
}

void test_boot_start_scene_music(ZSGame::ZibScene* root) {
    if (!root) QUTException::panic(kTest_boot_frameSourceFile, __LINE__, "Z2Assert");
    root->startFirstDaySounds(ZSGame::ZibScene::DayCutscene::None);
    zs_seq_start(0);
}

const TestBootFrameCalls& test_boot_frame_calls() { return g_calls; }

void test_boot_set_frame_calls(const TestBootFrameCalls* table) {
    g_calls = table ? *table : kDefaultCalls;
    if (!g_calls.nowNs) g_calls.nowNs = kDefaultCalls.nowNs;
    if (!g_calls.bootKind) g_calls.bootKind = kDefaultCalls.bootKind;
    if (!g_calls.headsetJustBack) g_calls.headsetJustBack = kDefaultCalls.headsetJustBack;
    if (!g_calls.firstSceneSequence) g_calls.firstSceneSequence = kDefaultCalls.firstSceneSequence;
    if (!g_calls.startSceneMusic) g_calls.startSceneMusic = kDefaultCalls.startSceneMusic;
}

// The run's clock starts where the stage clock does.
bool storytest_play_runs() { return Game::gameSystem && Game::moviePlayer && Game::gameSystem->mSection && playRuns(); }
bool storytest_cutscene_plays() { return Game::moviePlayer && Game::moviePlayer->isInPlayingState(); }

float test_boot_stage_clock() { return g_driver.stageClock; }
int test_boot_stage_key() { return g_driver.stageKey; }

void test_boot_frame_reset_for_tests() {
    g_driver = DriverState{};
    g_settings = Settings{};
}
