/*
 * Gives a cutscene its own sound scene and hushes the game around it until it ends. The zs_demo_
 * functions at the bottom are the movie player's way in, and they own the one Demo through gDemo:
 * start builds it, begin, unsuspend and stop pass events on, and end destroys it. Starting picks a
 * stream and effects by the cutscene's name and hangs a child scene under the current game scene,
 * so start must come before the other calls, which need that scene. The choices made then are kept
 * in the Demo and acted on at begin and end.
 */
#include "ZSM/Demo.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <mutex>

#include "QSystem/QAudio/QAISound.h"
#include "QSystem/QUtility/QUTException.h"
#include "ZSGame/SysFactory.h"
#include "ZSGame/ZibSceneMgr.h"
#include "ZSM/ObjCalc.h"
#include "ZSM/Scenes.h"
#include "ZSSystem/Scene.h"
#include "ZSSystem/Seq.h"
#include "ZSSystem/SysIF.h"
#include "hooks/sound.h"

namespace ZSM {

namespace {

constexpr const char* kZSMainSideDemoSource = "src/utilityU/ZSMainSide_Demo";
constexpr const char* kZSMainSideDemoSceneSource = "src/utilityU/ZSMainSide_Scene";
constexpr const char* kZSMainSideDemoSceneHeader = "include/ZSSystem/ZSMainSide_Scene";
constexpr const char* kZSMainSideDemoAssert = "Z2Assert";

// The cutscene scene's description: a cutscene scene of no kind.
constexpr int kCutsceneSceneKind = 255;
// Applies to s02_dayend_result alone; other cutscenes keep the volume DemoMusic starts with.
constexpr std::uint8_t kDayResultVolume = 45;
// The enemy and Zibbi sound categories the opening cutscene silences.
constexpr std::uint8_t kEnemyCategory = 5;
// Both categories serve as indexes into the category manager's records, and needCategories checks
// that the two entries exist before either is used.
constexpr std::uint8_t kZibbiCategory = 2;
constexpr std::uint32_t kGameMusicStopFrames = 15;
constexpr std::uint32_t kJoinMusicStopFrames = 5;
constexpr std::uint32_t kGamestartMusicStopFrames = 5;
constexpr std::uint32_t kAdditionalBgmFrames = 30;
// The listener calculation's modes: the game's cameras, the cutscene's.
constexpr int kListenGame = 0;
constexpr int kListenCutscene = 1;

// These names are matched in full, and the stream table repeats some of them as plain text, so a
// changed name has to be changed there too or its music is lost.
constexpr const char* kGamestart = "x01_gamestart";
constexpr const char* kFirstLanding = "x03_find_red_onyon";
constexpr const char* kJoin = "x06_join";
constexpr const char* kTakeoff = "s21_dayend_takeoff";
// The cave's pollution pair, switched on again when a day ends in a cave
// that counts no play time; the sounds every day-end cutscene silences.
constexpr std::uint32_t kCavePollutionPair[] = {12409, 12410};
constexpr std::uint32_t kDayEndSilenced[] = {16404, 16405};

[[noreturn]] void demoStop(int line) { QUTException::panic(kZSMainSideDemoSource, line, kZSMainSideDemoAssert); }

// A null on either side gives false, even when both are null, so a record without a name matches
// no cutscene here.
bool same(const char* a, const char* b) { return a && b && std::strcmp(a, b) == 0; }

bool oneOf(const char* name, std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (same(name, n)) return true;
    return false;
}

// The first value names "key" for the key's cutscenes.
bool firstValueIsKey(std::uint64_t value) {
    // The value is either a small number or the address of a text. The cast reads no memory, and
    // the range test stands left of the comparison so that a small value is not followed: 1 fails
    // the test against 0xFFFF and strcmp does not run.
    const auto* text = reinterpret_cast<const char*>(static_cast<std::uintptr_t>(value));
    return value > 0xFFFF && same(text, "key");
}

// Rows are compared by whole name and the first match wins, so a second row with the same name
// would have no effect.
struct StreamRow {
    const char* name;
    std::uint32_t stream;
};

// The names whose stream does not depend on the record or the scene.
constexpr StreamRow kStreams[] = {
    {"s02_dayend_result", 0xC0011012},
    {"s03_kestodown", 0xC0011005},
    {"s05_zibbetzero", 0xC0011006},
    {"s11_dope_first_b", 0xC0011001},
    {"s11_dope_first_r", 0xC0011001},
    {"s11_dopebin_first_b", 0xC0011008},
    {"s11_dopebin_first_r", 0xC0011008},
    {"s04_dayend_kestodown", 0xC001101D},
    {"s06_dayend_zibbetzero", 0xC001101D},
    {"g1A_red_doping", 0xC0011009},
    {"g1B_black_doping", 0xC0011047},
    {"g02_boot_onyonR", 0xC001100C},
    {"g1E_boot_onyonY", 0xC001100C},
    {"g20_boot_onyonB", 0xC001100C},
    {"g03_meet_redzibbet", 0xC001100D},
    {"g1F_meet_yellowzibbet", 0xC001100D},
    {"g21_meet_bluezibbet", 0xC001100D},
    {"g24_meet_blackzibbet", 0xC001100D},
    {"g27_meet_whitezibbet", 0xC001100D},
    {"g04_find_treasure", 0xC0011027},
    {"g2D_red_extract", 0xC0011027},
    {"g2E_black_extract", 0xC0011027},
    {"g37_get_wemmet", 0xC0011027},
    {"s0C_cv_escape", 0xC0011028},
    {"g01_pick_me", 0xC0011029},
    {"g05_find_cave_f_01", 0xC0011029},
    {"g05_find_cave_f_02", 0xC0011029},
    {"g05_find_cave_f_03", 0xC0011029},
    {"g05_find_cave_f_04", 0xC0011029},
    {"g05_find_cave_l_01", 0xC0011029},
    {"g05_find_cave_l_02", 0xC0011029},
    {"g05_find_cave_l_03", 0xC0011029},
    {"g05_find_cave_t_01", 0xC0011029},
    {"g05_find_cave_t_02", 0xC0011029},
    {"g05_find_cave_t_03", 0xC0011029},
    {"g05_find_cave_y_01", 0xC0011029},
    {"g05_find_cave_y_02", 0xC0011029},
    {"g05_find_cave_y_03", 0xC0011029},
    {"g05_find_cave_y_04", 0xC0011029},
    {"g0A_cv_find_hole", 0xC0011029},
    {"g0B_cv_find_fountain", 0xC0011029},
    {"g19_find_rock", 0xC0011029},
    {"g38_find_whitepom", 0xC0011029},
    {"g39_find_blackpom", 0xC0011029},
    {"g18_find_gate", 0xC001102A},
    {"x12_drain_water", 0xC001102A},
    {"x13_exp_leafderede", 0xC001102A},
    {"g34_yellow_extract", 0xC001102B},
    {"x01_gamestart", 0xC001102C},
    {"x02_watch_red_zibbet", 0xC001102D},
    {"x06_join", 0xC001102E},
    {"x10_find_yellow_onyon", 0xC001102F},
    {"x11_find_blue_onyon", 0xC0011030},
    {"x16_hiba", 0xC0011031},
    {"g2B_white_poison", 0xC0011031},
    {"g36_find_wemmet", 0xC0011031},
    {"x20_blackman", 0xC0011032},
    {"s13_zibbet_supply", 0xC0011033},
    {"g09_first_sunset", 0xC0011033},
    {"g16_100_zibbet", 0xC0011033},
    {"g16_95_zibbet", 0xC0011033},
    {"g2C_inout_red", 0xC0011033},
    {"x08_cv_suck_carcass", 0xC0011033},
    {"x09_exp_detector", 0xC0011033},
    {"x14_white_dig", 0xC0011033},
    {"g35_president_gamestart", 0xC0011033},
    {"x15_exp_x", 0xC0011033},
    {"x17_join_guide", 0xC0011033},
    {"x18_exp_pellet", 0xC0011033},
    {"x01_coursein_forest", 0xC0011034},
    {"x01_coursein_yakushima", 0xC0011034},
    {"x01_coursein_last", 0xC0011034},
    {"x05_wemmetstart", 0xC0011035},
    {"s0B_cv_coursein", 0xC0011036},
    {"s0E_return_cave", 0xC0011037},
    {"e00_E3_cavestart", 0xC0011039},
    {"g07_cv_gamestart", 0xC001103A},
    {"g08_first_return", 0xC001103B},
    {"x03_find_red_onyon", 0xC001103C},
    {"g29_inout_white", 0xC0011048},
    {"g32_get_map", 0xC0011048},
    {"x04_exp_y", 0xC0011049},
    {"x07_first_recovery", 0xC0011049},
    {"g26_inout_black", 0xC001104A},
    {"g33_camera_demo", 0xC0011024},
};

bool isFindItem(const char* name) {
    // "s16_find_item_00" to "s16_find_item_12".
    if (!name || std::strncmp(name, "s16_find_item_", 14) != 0) return false;
    // The prefix is 14 characters long, so n starts at the first digit.
    const char* n = name + 14;
    // The tests run left to right and stop at the first failure, so a name that ends early is not
    // read past its terminator. The zero at n[2] turns away a third digit or any suffix.
    if (!(n[0] >= '0' && n[0] <= '9' && n[1] >= '0' && n[1] <= '9' && n[2] == 0)) return false;
    // "07" gives 0 * 10 + 7 = 7 and passes; "13" gives 13 and is refused.
    return (n[0] - '0') * 10 + (n[1] - '0') <= 12;
}

// Cutscenes whose stream depends on the record or the scene are settled first, and the fixed table
// comes last. The key test has to precede the two plain tests on the same names, or a key would
// get the ordinary stream.
std::uint32_t streamFor(const DemoSoundRecord& record, bool inCave) {
    const char* name = record.name;
    // Here the record's second value is itself the stream id, as it also is below for equipment
    // that is not the key.
    if (same(name, "s01_dayend")) return record.secondValue;
    if (oneOf(name, {"s17_suck_equipment", "s22_cv_suck_equipment", "s10_suck_treasure", "s22_cv_suck_treasure"}) &&
        firstValueIsKey(record.firstValue))
        return 0xC0011007;
    if (oneOf(name, {"s17_suck_equipment", "s22_cv_suck_equipment"})) return record.secondValue;
    if (oneOf(name, {"s10_suck_treasure", "s22_cv_suck_treasure"})) return 0xC0011001;
    if (same(name, "s09_holein")) return inCave ? 0xC0011046 : 0xC0011026;
    if (isFindItem(name)) return 0xC0011027;
    for (const StreamRow& row : kStreams)
        if (same(name, row.name)) return row.stream;
    // A name such as g2F_appear_hole has no row. chooseSeq then returns null and the cutscene runs
    // with its effects but no sequence.
    return DemoMusic::kNoStream;
}

// The scene manager, its root and the current game scene: each must exist.
ZSGame::ZibScene& needGameScene() {
    ZSGame::ZibSceneMgr* mgr = ZSGame::ZibSceneMgr::get();
    if (!mgr) QUTException::panic("include/ZSSystem/ZSGame", 467, kZSMainSideDemoAssert);
    if (!mgr->root) QUTException::panic("include/ZSSystem/ZSScene", 207, kZSMainSideDemoAssert);
    auto* scene = static_cast<ZSGame::ZibScene*>(mgr->root->child);
    if (!scene) QUTException::panic("include/ZSSystem/ZSScene", 209, "get sound scene at\ninvalid timming\n");
    return *scene;
}

// The current game scene as a scene of play: any other stops the program.
Scene_Game& needPlayScene() {
    // The static_cast at the end checks nothing, so the scene is first asked for its sound side
    // and whether that is a game scene.
    ZSGame::ZibScene& scene = needGameScene();
    SceneBase* sound = scene.asGameSoundScene();
    if (!sound || !sound->isGameScene()) QUTException::panic(kZSMainSideDemoSceneHeader, 375, kZSMainSideDemoAssert);
    return *static_cast<Scene_Game*>(sound);
}

// A day's end switches every environment sound off; a cave that counts no
// play time keeps its pollution pair; the two sounds of the field's day go.
void silenceEnvForDayEnd(Scene_Game& game, ZSSystem::EnvSeMgr& env) {
    // The order matters: switching everything off after the pair had been switched on would
    // silence the pair again.
    env.offAll();
    if (game.isCave() && !game.isPlayCounting())
        for (std::uint32_t id : kCavePollutionPair) env.onById(id, ZSSystem::IdMatch::Equals);
}

ZSGame::SoundTable::CategoryMgr& needCategories() {
    ZSGame::SoundTable::CategoryMgr* mgr = ZSGame::SoundTable::CategoryMgr::getInstance();
    if (!mgr) QUTException::panic("include/ZSSystem/ZSCommon", 137, kZSMainSideDemoAssert);
    for (std::uint8_t c : {kEnemyCategory, kZibbiCategory})
        if (!mgr->records[c]) QUTException::panic("include/ZSSystem/ZSGame", 93, kZSMainSideDemoAssert);
    return *mgr;
}

// The silent marks sit in the shared category records, not in the Demo, so they outlast it unless
// cleared. onUnsuspend clears them in the normal course, and onEnd catches the case where it did
// not run.
void setGamestartSilence(bool on) {
    ZSGame::SoundTable::CategoryMgr& mgr = needCategories();
    mgr.records[kEnemyCategory]->silent = on ? 1 : 0;
    mgr.records[kZibbiCategory]->silent = on ? 1 : 0;
}

// The listener calculation follows the cutscene camera or the game's; a
// run whose object scenes have not made it has nothing to switch.
void setListenMode(int mode) {
    if (ObjCalcBase* calc = ObjCalcBase::getInstance()) calc->setMode(mode);
}

ZSSystem::SeqBase& needSecondSeq(ZSGame::ZibScene& game) {
    ZSSystem::SeqBase* seq = game.seqMgr.getSeq(1);
    if (!seq) QUTException::panic("include/ZSSystem/ZSGame", 487, kZSMainSideDemoAssert);
    return *seq;
}

// With at least one camera the game's own camera data is set again. Without a description or a
// camera the data is forgotten, so the cutscene's does not stay in force.
void restoreGameListeners(ZSGame::ZibScene& game) {
    if (game.info && game.info->cameraCount > 0) {
        game.info->setCamInfo();
    } else {
        ZSGame::SceneInfo::forgetCamInfo();
    }
}

// The keep-mute switch of the opening cutscene, read by the first caller.
struct DemoSwitches {
    // A once_flag cannot be rearmed, which is why flag and value share one object that the tests
    // can replace whole.
    std::once_flag once;
    bool keepMute = false;
};
DemoSwitches* gDemoSwitches = new DemoSwitches;

bool keepGamestartMute() {
    // Only the variable's presence counts: getenv returns a non-null pointer even for the value
    // "0" or an empty one, so each of those keeps the mute. Later changes to the environment go
    // unnoticed until the switches are reset.
    std::call_once(gDemoSwitches->once, [] { gDemoSwitches->keepMute = std::getenv("BRIMWATER_TEST_X01_KEEP_MUTE"); });
    return gDemoSwitches->keepMute;
}

// The playing cutscene's sound, made by the movie player's hooks.
Demo* gDemo = nullptr;

} // namespace

// The answer steers both ends of a cutscene: onBegin stops the game's music for these names
// instead of pausing it, and onEnd chooses by it how the environment sounds return.
bool isDayEndDemo(const char* name) {
    return oneOf(name, {"s01_dayend", "s02_dayend_result", "s04_dayend_kestodown", "s05_zibbetzero",
                        "s06_dayend_zibbetzero", "s09_holein", "s0C_cv_escape", "s12_cv_giveup", kTakeoff});
}

QAISoundInfo demoMusicInfo(std::uint8_t volume) {
    QAISoundInfo info{};
    info.flags = 0;
    info.priority = 127;
    info.seqHandleSlot = 3;
    info.pitch = 1.0f;
    info.volume = volume;
    return info;
}

// Depends on nothing but its arguments and changes no sound. A stream id and startMusic are
// separate answers: a stream can be chosen, made and appended to the scene while onBegin is told
// to leave it unstarted.
DemoMusic chooseDemoMusic(const DemoSoundRecord& record, bool inCave) {
    const char* name = record.name;
    DemoMusic out;
    out.streamId = streamFor(record, inCave);
    if (same(name, "s02_dayend_result")) out.volume = kDayResultVolume;
    if (oneOf(name, {"s10_suck_treasure", "s11_dope_first_b", "s11_dope_first_r", "s11_dopebin_first_b",
                     "s11_dopebin_first_r", "s17_suck_equipment", "s22_cv_suck_equipment", "s22_cv_suck_treasure",
                     "x19_vs_bedama"})) {
        out.startMusic = false;
        out.startSe = 14340;
    } else if (same(name, "g2F_appear_hole")) {
        out.startSe = 6172;
        out.endHook = DemoEndHook::kAdditionalBgm;
    } else if (same(name, "g30_appear_fountain")) {
        out.endHook = DemoEndHook::kAdditionalBgm;
    } else if (same(name, "x20_blackman")) {
        out.startMusic = false;
        out.startSe = 22907;
    } else if (same(name, kFirstLanding)) {
        // The music is made now but held back; onUnsuspend starts it when the count is 0.
        out.startMusic = false;
    } else if (same(name, "s01_dayend")) {
        // A first value of 1 gives 2212 and 2 gives 2213; anything else, 0 included, gives 2211.
        out.startSe = record.firstValue == 1 ? 2212 : record.firstValue == 2 ? 2213 : 2211;
    }
    return out;
}

// Needs a scene, so a Demo that was not started cannot be destroyed without a panic. The listeners
// go back to the game before the cutscene's scene is deleted. After onEnd this repeats work
// already done, but it also covers a Demo that is replaced before its end.
Demo::~Demo() {
    restoreListeners();
    if (!scene) QUTException::panic("include/ZSSystem/ZSMainSide_Scene", 90, kZSMainSideDemoAssert);
    // The qualified name calls the base manager's deleteScene directly, without virtual dispatch.
    if (ZSGame::ZibSceneMgr* mgr = ZSGame::ZibSceneMgr::get()) mgr->ZSSystem::SceneMgr::deleteScene(scene);
    scene = nullptr;
}

bool Demo::is(const char* text) const { return same(name, text); }

// Picks the stream and stores the three switches that onBegin and onEnd read later. A null name
// stops the program here, and so does a current scene that is not a scene of play.
ZSSystem::SeqBase* Demo::chooseSeq(const DemoSoundRecord& record, std::uint8_t* waveScene) {
    if (!record.name) demoStop(256);
    if (!waveScene) demoStop(41);
    *waveScene = ZSSystem::Scene::kNoWaveScene;
    Scene_Game& game = needPlayScene();
    const DemoMusic music = chooseDemoMusic(record, game.isCave());
    startMusic = music.startMusic;
    startSe = music.startSe;
    endHook = music.endHook;
    // The switches are stored before this return, so a cutscene without a stream still gets its
    // start sound and end hook, as g2F_appear_hole does.
    if (music.streamId == DemoMusic::kNoStream) return nullptr;
    return ZSGame::ZibSceneMgr::get()->newStream(music.streamId, demoMusicInfo(music.volume));
}

void Demo::markTakeoff(const DemoSoundRecord& record, Scene_Demo* cutscene) {
    if (cutscene && same(record.name, kTakeoff)) cutscene->takeoff = 1;
}

// Describes a scene with a single camera, picks the music, builds the child scene, hangs it under
// the game scene and loads its resources. Nothing is played yet; that waits for onBegin.
void Demo::start(const DemoListener& listener, const DemoSoundRecord& record) {
    info.setFlag(1, ZSGame::SceneInfo::kFlagCutscene);
    info.kind = kCutsceneSceneKind;
    info.cameraCount = 1;
    info.cameraFirst[0] = listener.first;
    info.cameraFirstAgain[0] = listener.firstAgain;
    info.cameraSecond[0] = listener.second;
    std::uint8_t waveScene = ZSSystem::Scene::kNoWaveScene;
    ZSSystem::SeqBase* music = chooseSeq(record, &waveScene);
    // The name is copied because onBegin, onUnsuspend and onEnd test it long after this call, when
    // the caller's text may be gone. chooseSeq has already refused a null name. A name longer than
    // the buffer is cut short and would then fail the exact comparisons.
    std::snprintf(name, sizeof name, "%s", record.name);
    // The scene owns its copy of the description; made, it hears the
    // cutscene camera.
    auto* cutscene = new Scene_Demo(waveScene, new ZSGame::SceneInfo(info));
    cutscene->isDemo = true;
    needGameScene().adoptChild(cutscene);
    scene = cutscene;
    // Comes after adoptChild, so the manager refreshes with the new child already in the tree.
    if (ZSGame::ZibSceneMgr* mgr = ZSGame::ZibSceneMgr::get()) mgr->refreshEndScene();
    if (music) scene->appendSeq(music);
    markTakeoff(record, cutscene);
    started = true;
    scene->loadResourcesAndWait();
}

// Moves the listeners to the cutscene's camera, quiets the game, then plays the cutscene's own
// sounds. What is paused here is released in onEnd.
void Demo::onBegin() {
    if (!scene) QUTException::panic("include/ZSSystem/ZSMainSide_Scene", 91, kZSMainSideDemoAssert);
    scene->setCamInfo();
    setListenMode(kListenCutscene);
    Scene_Game& game = needPlayScene();
    game.onDemoStart();
    ZSSystem::EnvSeMgr* env = game.getEnvSeList();
    // Clears the restart countdown, so one left running from before does not carry on into this
    // cutscene.
    if (env) env->restartCountdown = 0;
    if (isDayEndDemo(name)) {
        // At a day's end the game's music is stopped with a fade of 15 frames. In the other branch
        // it is paused as muted, so that onEnd can release it where the game goes on.
        game.seqMgr.stopAll(kGameMusicStopFrames);
        if (env) {
            silenceEnvForDayEnd(game, *env);
            for (std::uint32_t id : kDayEndSilenced) env->offById(id, ZSSystem::IdMatch::Equals);
        }
    } else {
        game.seqMgr.pauseOnAll(ZSSystem::SeqBase::kMuted);
        if (env) env->setStartModeAll(ZSSystem::EnvSeBase::StartMode::Direct);
    }
    // These names are not day-end cutscenes, so the pause above has already been applied to them.
    // x19_vs_bedama then stops all the game's sequences, while x06_join stops just the second.
    if (is("x19_vs_bedama")) {
        game.seqMgr.stopAll(kGameMusicStopFrames);
    } else if (is(kJoin)) {
        needSecondSeq(game).stopSeq(kJoinMusicStopFrames);
    } else if (is(kGamestart)) {
        setGamestartSilence(true);
    }
    if (startSe != DemoMusic::kNoSe) ZSSystem::SysIF::playSystemSe(std::uint32_t(startSe), 0);
    // Both conditions are needed: the scene may have no sequence, or may hold one that must not
    // start yet, as in x03_find_red_onyon.
    if (scene->seqMgr.getFirstSeq() && startMusic) scene->startMainSeq();
}

// The opening cutscene reacts whatever the count is, and repeated calls write the same cleared
// marks. The first landing reacts to count 0 alone, since a later call would start its music
// again.
void Demo::onUnsuspend(int count) {
    if (is(kGamestart)) {
        setGamestartSilence(false);
        if (!scene) QUTException::panic("include/ZSSystem/ZSMainSide_Scene", 90, kZSMainSideDemoAssert);
        scene->stopMainSeq(kGamestartMusicStopFrames);
    } else if (is(kFirstLanding) && count == 0) {
        if (!scene) QUTException::panic("include/ZSSystem/ZSMainSide_Scene", 90, kZSMainSideDemoAssert);
        scene->startMainSeq();
    }
}

void Demo::stop(int frames) {
    if (!scene) QUTException::panic("include/ZSSystem/ZSMainSide_Scene", 91, kZSMainSideDemoAssert);
    // The fade is two frames shorter than asked: 30 becomes 28, while 2, 1, 0 and negative values
    // become 0. Comparing before the cast keeps a negative result from turning into a huge
    // unsigned number.
    scene->stopAllSeq(std::uint32_t(frames > 2 ? frames - 2 : 0));
}

// Looks up the scene by hand instead of through needGameScene, because the destructor calls it too
// and a lost manager or game scene must not stop the program there.
void Demo::restoreListeners() {
    ZSGame::ZibSceneMgr* mgr = ZSGame::ZibSceneMgr::get();
    ZSGame::ZibScene* game = mgr && mgr->root ? static_cast<ZSGame::ZibScene*>(mgr->root->child) : nullptr;
    if (game) restoreGameListeners(*game);
    setListenMode(kListenGame);
}

// Undoes onBegin: listeners first, then environment sounds, category marks, sequences and last the
// end hook. It relies on the copied name and on the game scene still being a scene of play.
void Demo::onEnd() {
    restoreListeners();
    Scene_Game& game = needPlayScene();
    game.onDemoEnd();
    if (ZSSystem::EnvSeMgr* env = game.getEnvSeList()) {
        if (isDayEndDemo(name)) {
            silenceEnvForDayEnd(game, *env);
            env->setStartModeAll(ZSSystem::EnvSeBase::StartMode::FadeIn);
        } else {
            // The sounds come back with a fade-in a moment after the cutscene.
            env->reserveRestart();
        }
    }
    if (is(kGamestart)) {
        ZSGame::SoundTable::CategoryMgr& mgr = needCategories();
        // If the text box came, onUnsuspend has already cleared both marks and this block is
        // passed over. Otherwise the sounds would stay silent after the cutscene, so they are
        // unmuted here unless the environment switch asks to keep them muted.
        if (mgr.records[kEnemyCategory]->silent || mgr.records[kZibbiCategory]->silent) {
            const bool keep = keepGamestartMute();
            if (!keep) setGamestartSilence(false);
            std::fprintf(stdout,
                         "[VR audio] x01_gamestart ended before its first text box: the Zibbet's and the enemies' "
                         "sounds %s\n",
                         keep ? "stay muted (BRIMWATER_TEST_X01_KEEP_MUTE)" : "unmuted, as that box would have");
            std::fflush(stdout);
        }
    }
    // x06_join stopped the second sequence at its begin and now starts the main one, while the two
    // meetings start the second.
    if (is(kJoin)) {
        game.startMainSeq();
    } else if (is("g03_meet_redzibbet") || is("x20_blackman")) {
        needSecondSeq(game).startSeq();
    }
    game.seqMgr.reservePauseOffAll();
    if (endHook == DemoEndHook::kAdditionalBgm) switchToAdditionalBgm();
}

void resetSceneSeqState() { needGameScene().resetSeqState(); }

// Takes sequence 0 to silence at once and brings sequence 2 to full volume over 30 frames. Both
// must exist and are looked up before either volume changes; one that has no sound at the moment
// is passed over.
void switchToAdditionalBgm() {
    Scene_Game& game = needPlayScene();
    ZSSystem::SeqBase* first = game.seqMgr.getSeq(0);
    if (!first) QUTException::panic(kZSMainSideDemoSceneSource, 1181, kZSMainSideDemoAssert);
    ZSSystem::SeqBase* third = game.seqMgr.getSeq(2);
    if (!third) QUTException::panic(kZSMainSideDemoSceneSource, 1190, kZSMainSideDemoAssert);
    if (QAISound* sound = first->sound()) sound->setVolume(0.0f, 0, 1);
    if (QAISound* sound = third->sound()) sound->setVolume(1.0f, kAdditionalBgmFrames, 2);
}

Demo* currentDemoForTests() { return gDemo; }

// The new object carries a fresh once_flag, so the next question reads the environment again. No
// other thread may be inside keepGamestartMute while the old object is deleted.
void resetDemoSwitchesForTests() {
    delete gDemoSwitches;
    gDemoSwitches = new DemoSwitches;
}

} // namespace ZSM

// The movie player's calls. A silent run (no sound system, no scene
// manager) makes no cutscene sound and has nothing to quiet or give back.

namespace {

bool cutsceneSoundRuns() { return ZSGame::ZibSceneMgr::get() && ZSGame::ZibSceneMgr::getCurrentScene(); }

} // namespace

void zs_demo_start(const char* folder, std::uint64_t soundValue, std::uint32_t soundValue2,
                   const ZSDemoListener* listener) {
    if (!cutsceneSoundRuns() || !folder) return;
    // A Demo left from a cutscene that had no end call is destroyed first, which returns the
    // listeners and deletes its scene before the new one is built. Deleting null does nothing.
    delete ZSM::gDemo;
    ZSM::gDemo = new ZSM::Demo;
    ZSM::DemoListener heard;
    if (listener) {
        heard.first = listener->position;
        heard.firstAgain = listener->position;
        heard.second = listener->matrix;
    }
    // The record is filled by position: first value, name, second value. The name pointer needs to
    // live just for this call, because start copies the text.
    ZSM::gDemo->start(heard, {soundValue, folder, soundValue2});
}

void zs_demo_on_begin() {
    if (ZSM::gDemo) ZSM::gDemo->onBegin();
}

void zs_demo_stop(int fadeFrames) {
    if (ZSM::gDemo) ZSM::gDemo->stop(fadeFrames);
}

// The end work runs while the Demo and its scene still exist. Clearing the pointer turns a second
// end, or a late stop or unsuspend, into a call that does nothing.
void zs_demo_on_end() {
    if (!ZSM::gDemo) return;
    ZSM::gDemo->onEnd();
    delete ZSM::gDemo;
    ZSM::gDemo = nullptr;
}

void zs_demo_on_unsuspend(int count) {
    if (ZSM::gDemo) ZSM::gDemo->onUnsuspend(count);
}

void zs_reset_scene_seq_state() {
    if (cutsceneSoundRuns()) ZSM::resetSceneSeqState();
}
