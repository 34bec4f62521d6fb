// The game's sound scene manager: from a scene's description the music, the
// wave scene, the boss music and the extra sequences of the new scene, and
// the root scene with the music lists made once at start-up.
#include "ZSGame/ZibSceneMgr.h"

#include <cctype>
#include <cstring>

#include "QSystem/QKernel/QKRHeap.h"
#include "QSystem/QUtility/QUTException.h"
#include "ZSAutoBgm/ConductorHeap.h"
#include "ZSGame/SysFactory.h"
#include "ZSSystem/DirectedSeq.h"
#include "ZSSystem/EnvSe.h"
#include "ZSSystem/SeqDataList.h"
#include "ZSSystem/SysIF.h"
#include "ZSSystem/WaveLoader.h"
#include "pc_port/bramlow_stubs/os/os_report.h"

namespace {

constexpr const char* kZSGameSceneMgrSource = "src/plugProjectFenmoreU/ZSGame";
constexpr const char* kZSGameSceneMgrSceneHeader = "include/ZSSystem/ZSScene";
constexpr const char* kZSGameSceneMgrSeqHeader = "include/ZSSystem/ZSSeq";
constexpr const char* kZSGameSceneMgrGameHeader = "include/ZSSystem/ZSGame";
constexpr const char* kZSGameSceneMgrAssert = "Z2Assert";

constexpr const char* kStreamListPath = "/user/Brannoc/StreamList.txt";
constexpr const char* kSeqListPath = "/user/Brannoc/BgmList.txt";
constexpr const char* kChallengeListPath = "/user/Brannoc/ChallengeBgmList.txt";
constexpr uint8_t kNoWave = ZSSystem::Scene::kNoWaveScene;

// The sound-info records of the scenes' sequences: word, priority, second
// byte, pitch and volume out of 127.
QAISoundInfo soundInfo(uint32_t word, uint8_t priority, uint8_t second, uint8_t volume) {
    QAISoundInfo info{};
    info.flags = word;
    info.priority = priority;
    info.seqHandleSlot = second;
    info.pitch = 1.0f;
    info.volume = volume;
    return info;
}
const QAISoundInfo kMusicInfo = soundInfo(0x1F00, 127, 1, 50);
const QAISoundInfo kStreamInfo = soundInfo(0, 127, 1, 50);
const QAISoundInfo kBossInfo = soundInfo(0, 127, 2, 40);
const QAISoundInfo kKeyMusicInfo = soundInfo(0x1F00, 127, 4, 35);
const QAISoundInfo kEffectSeqInfo = soundInfo(0x1F00, 255, 0, 127);

[[noreturn]] void managerStop(int line, const char* message = kZSGameSceneMgrAssert) {
    QUTException::panic(kZSGameSceneMgrSource, line, "%s", message);
}

void need(bool ok, int line) {
    if (!ok) managerStop(line);
}

// A record built here never asks for more than full volume.
void checkVolume(const QAISoundInfo& info, int line) { need(info.volume <= 127, line); }

ZSSystem::Scene& needRoot(ZSSystem::SceneMgr& mgr) {
    if (!mgr.root) QUTException::panic(kZSGameSceneMgrSceneHeader, 199, kZSGameSceneMgrAssert);
    return *mgr.root;
}

// Beats of a jump music answered to its track: the big areas' ground
// musics count half beats, the boss musics whole ones.
constexpr uint16_t kHalfBeatAnswer = 30;
constexpr uint16_t kWholeBeatAnswer = 60;

bool isDirectedKind(int type) {
    return type == ZSSystem::SeqBase::kDirected || type == ZSSystem::SeqBase::kAuto || type == ZSSystem::SeqBase::kJump;
}

ZSSystem::DirectedBgm* asDirected(ZSSystem::SeqBase* seq) {
    return seq && isDirectedKind(seq->getSeqType()) ? static_cast<ZSSystem::DirectedBgm*>(seq) : nullptr;
}

// A jump music's root track object, which answers its beats.
ZSSystem::SeqTrackRoot& needRootTrack(ZSSystem::SeqBase* seq) {
    ZSSystem::DirectedBgm* music = asDirected(seq);
    if (!music || !music->root) QUTException::panic(kZSGameSceneMgrSeqHeader, 415, kZSGameSceneMgrAssert);
    return *music->root;
}

ZSSystem::SceneMgr& needSceneMgr() {
    if (!ZSSystem::sceneMgr) QUTException::panic(kZSGameSceneMgrGameHeader, 467, kZSGameSceneMgrAssert);
    return *ZSSystem::sceneMgr;
}

// The root's child's first sequence when it is directed.
ZSSystem::DirectedBgm* currentMainDirected() {
    ZSSystem::Scene* child = needRoot(needSceneMgr()).child;
    return child ? asDirected(child->seqMgr.getFirstSeq()) : nullptr;
}

void setMainBgmSwing(int32_t on) {
    if (!ZSSystem::sceneMgr || !ZSSystem::sceneMgr->root) return;
    ZSSystem::DirectedBgm* main = currentMainDirected();
    if (!main) return;
    needRootTrack(main).swingOn = on;
}

// The conductor list of an area's caves, by the description's kind.
const char* caveListPath(int kind) {
    switch (kind) {
    case ZSGame::ZibSceneMgr::kTutorial:
    case ZSGame::ZibSceneMgr::kFirstDay: return "/user/Brannoc/BgmList_Tutorial.txt";
    case ZSGame::ZibSceneMgr::kForest: return "/user/Brannoc/BgmList_Forest.txt";
    case ZSGame::ZibSceneMgr::kYakushima: return "/user/Brannoc/BgmList_Yakushima.txt";
    case ZSGame::ZibSceneMgr::kLast: return "/user/Brannoc/BgmList_Last.txt";
    case ZSGame::ZibSceneMgr::kBgmTest: return "/user/Brannoc/BgmList_BgmTest.txt";
    default: return nullptr;
    }
}

bool startsWith(const char* name, const char* prefix) { return std::strncmp(name, prefix, std::strlen(prefix)) == 0; }

bool charsAre(const char* name, size_t at, const char* two) {
    return std::strlen(name) >= at + 2 && name[at] == two[0] && name[at + 1] == two[1];
}

// A wave scene chosen by two characters: "00", "05" or anything else.
uint8_t byVariant(const char* name, size_t at, uint8_t first, uint8_t fifth, uint8_t other) {
    if (charsAre(name, at, "00")) return first;
    if (charsAre(name, at, "05")) return fifth;
    return other;
}

int digitOrMinusOne(char c) { return std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : -1; }

struct CaveFamily {
    const char* prefix;
    const char* sequence;
};

char sNewFamilyName[ZSGame::ConductorList::kNameBytes];

} // namespace

namespace ZSGame {

ZibScene ZibSceneMgr::sScene{kNoWave};

// ------------------------------------------------------------ descriptions

void SceneInfo::setFlag(int value, unsigned bit) {
    if (value != 0 && value != 1) managerStop(906, "flagは0 or1です");
    if (value == 1)
        flags |= bit;
    else
        flags &= ~bit;
}

uint8_t CaveFloorInfo::getCaveNo() const {
    if (caveId == kTestCave) return 0;
    return uint8_t((caveId & 0xFF) - '1');
}

bool isSpecialCave(const SceneInfo& info) {
    if (!info.isCaveFloor() || info.kind != ZibSceneMgr::kYakushima) return false;
    const auto& floor = static_cast<const CaveFloorInfo&>(info);
    return floor.caveId != CaveFloorInfo::kTestCave && (floor.caveId & 0xFF) == '4';
}

ZibScene::~ZibScene() { delete info; }

void ZibScene::resetSeqState() {
    ++seqStateResets;
    seqMgr.cancelPauseOffAll();
}

void ZibScene::startFirstDaySounds(DayCutscene cutscene) {
    ZSSystem::EnvSeMgr* environment = startFirstDay();
    if (!environment) return;
    environment->onAll();
    if (cutscene == DayCutscene::None) environment->reserveRestart();
}

// ------------------------------------------------------------- cave music

CaveBgmInfo getCaveBgmInfo(const ConductorList& list, uint8_t index, uint8_t floor) {
    CaveBgmInfo bgm;
    const char* name = list.getName(index, floor);
    bgm.conductor = name;
    if (startsWith(name, "cavesoil")) {
        bgm.sequence = "cavesoil.bms";
        bgm.waveScene = byVariant(name, 9, 22, 33, 34);
    } else if (startsWith(name, "cavemetal")) {
        bgm.sequence = "cavemetal.bms";
        bgm.waveScene = byVariant(name, 10, 10, 29, 30);
    } else if (startsWith(name, "caveconc")) {
        bgm.sequence = "caveconc.bms";
        bgm.waveScene = byVariant(name, 9, 26, 31, 32);
    } else if (startsWith(name, "new")) {
        // The family's sequence is its first six characters with ".bms".
        std::memset(sNewFamilyName, 0, sizeof sNewFamilyName);
        std::strncpy(sNewFamilyName, name, sizeof sNewFamilyName - 1);
        std::memcpy(sNewFamilyName + 6, ".bms", 4);
        sNewFamilyName[10] = '\0';
        bgm.sequence = sNewFamilyName;
        const size_t length = std::strlen(name);
        const int tens = length > 4 ? digitOrMinusOne(name[4]) : -1;
        const int ones = length > 5 ? digitOrMinusOne(name[5]) : -1;
        bgm.waveScene = uint8_t(37 + 10 * tens + ones);
    } else {
        static constexpr CaveFamily kFixed[] = {{"cavetile", "cavetile.bms"},
                                                {"caveglass", "caveglass.bms"},
                                                {"cavetsumiki", "cavetsumiki.bms"},
                                                {"caverelax", "caverelax.bms"}};
        static constexpr uint8_t kFixedWaves[] = {24, 23, 25, 28};
        for (size_t i = 0; i < sizeof kFixed / sizeof kFixed[0]; ++i) {
            if (!startsWith(name, kFixed[i].prefix)) continue;
            bgm.sequence = kFixed[i].sequence;
            bgm.waveScene = kFixedWaves[i];
            return bgm;
        }
        managerStop(289, name);
    }
    return bgm;
}

// ---------------------------------------------------------------- manager

ZibScene* ZibSceneMgr::newAndSetGlobalScene() {
    if (root) managerStop(1002, "2重にグローバルシーンを作成しようとした");
    ZibScene* scene = newGameScene(0, new SceneInfo);
    need(scene != nullptr, 1015);
    scene->adaptTo(&root);
    root = endScene = scene;
    ZSSystem::StreamDataList* streams = ZSSystem::StreamDataList::create();
    need(streams->loadFile(kStreamListPath, ZSSystem::TextDataBase::Alloc::Head), 1024);
    ZSSystem::SeqDataList* seqs = ZSSystem::SeqDataList::create();
    need(seqs->loadFile(kSeqListPath, ZSSystem::TextDataBase::Alloc::Head), 1028);
    scene->appendSeq(newEffectSeq("se.bms", kEffectSeqInfo));
    scene->appendSeq(newStream(kRootStream, kStreamInfo));
    return scene;
}

ZibScene* ZibSceneMgr::newAndSetCurrentScene(const SceneInfo& info) {
    if (info.kind == kGlobal) managerStop(1093);
    if (info.kind > kLastKind || info.kind < 0) managerStop(1094, "scene noが不正");
    if (needRoot(*this).child) managerStop(1095, "前回のmCurrentSceneの後処理が不正");
    if (info.cameraCount != 0) {
        info.setCamInfo();
        need(root != nullptr, 1105);
        need(root->child == nullptr, 1106);
    }
    uint8_t waveScene = kNoWave;
    ZSAutoBgm::setConductorHeap(QKRHeap::getCurrentHeap());
    ZSSystem::SeqBase* main = initMainBgm(info, waveScene);
    const bool withBoss = (info.isCaveFloor() || (info.kind >= kTutorial && info.kind <= kLast) ||
                           info.kind == kChallenge || info.kind == kBattle) &&
                          !(isSpecialCave(info) && !info.isBossFloor());
    ZSSystem::SeqBase* boss = withBoss ? initBossBgm(waveScene) : nullptr;
    SceneInfo* copy =
        info.isCaveFloor() ? new CaveFloorInfo(static_cast<const CaveFloorInfo&>(info)) : new SceneInfo(info);
    ZibScene* scene = newGameScene(waveScene, copy);
    scene->kind = info.kind;
    scene->appendSeq(main);
    if (withBoss) {
        need(boss != nullptr, 1191);
        scene->appendSeq(boss);
    }
    initAdditionalBgm(info, *scene);
    root->adoptChild(scene);
    return scene;
}

ZSSystem::SeqBase* ZibSceneMgr::initMainBgm(const SceneInfo& info, uint8_t& waveScene) {
    checkVolume(kMusicInfo, 1750);
    ZSSystem::SeqBase* main = info.isCaveFloor() ? initCaveBgm(static_cast<const CaveFloorInfo&>(info), waveScene)
                                                 : initGroundBgm(info.kind, waveScene);
    need(main != nullptr, 1749);
    return main;
}

ZSSystem::SeqBase* ZibSceneMgr::initCaveBgm(const CaveFloorInfo& floor, uint8_t& waveScene) {
    ZSSystem::SeqBase* main = nullptr;
    if (floor.kind == kChallenge) {
        main = autoBgmFromList(kChallengeListPath, floor.challengeStage, floor.floorNumber, waveScene);
    } else if (floor.kind == kBattle) {
        main = newBattleBgm("battle_t.bms", kMusicInfo);
        waveScene = 6;
    }
    if (main) return main;
    if (floor.floorKind == CaveFloorInfo::kBossFloor) {
        main = newAutoBgm("caveconc_00_0.cnd", "caveconc.bms", kMusicInfo, nullptr);
    } else if (isSpecialCave(floor)) {
        main = newPlainSeq("kuro_pre.bms", kMusicInfo);
        waveScene = 48;
    } else if (floor.floorKind == CaveFloorInfo::kRelaxFloor) {
        main = newAutoBgm("caverelax.cnd", "caverelax.bms", kMusicInfo, nullptr);
        waveScene = 28;
    } else {
        need(floor.floorKind == CaveFloorInfo::kOrdinaryFloor, 1574);
        const char* path = caveListPath(floor.kind);
        if (!path) managerStop(1601);
        main = autoBgmFromList(path, floor.getCaveNo(), floor.floorNumber, waveScene);
    }
    need(main != nullptr, 1574);
    return main;
}

// A list that lacks the cave or floor, or names no conductor family, is a
// damaged list: its stop names the file.
namespace {
CaveBgmInfo caveBgmInfoNamingList(const ConductorList& list, uint8_t index, uint8_t floor) {
    const QUTException::ReadingGameFile reading(list.sourcePath());
    return getCaveBgmInfo(list, index, floor);
}
} // namespace

// The list exists only while this floor's music is chosen: the "new"
// family's name buffer is rewritten by the next lookup.
ZSSystem::SeqBase* ZibSceneMgr::autoBgmFromList(const char* path, uint8_t index, uint8_t floor, uint8_t& waveScene) {
    const bool challenge = std::strcmp(path, kChallengeListPath) == 0;
    ConductorList* list = ConductorList::create();
    if (list->loadAndRead(path, ZSSystem::TextDataBase::Alloc::Tail) == 0) managerStop(challenge ? 1417 : 1601);
    if (!challenge) pc_os_report("caveID==%d\n", int(index));
    const CaveBgmInfo bgm = caveBgmInfoNamingList(*list, index, floor);
    waveScene = bgm.waveScene;
    ZSSystem::SeqBase* main = newAutoBgm(bgm.conductor, bgm.sequence, kMusicInfo, nullptr);
    delete list;
    return main;
}

ZSSystem::SeqBase* ZibSceneMgr::initGroundBgm(int kind, uint8_t& waveScene) {
    struct Ground {
        int kind;
        const char* sequence;
        uint32_t stream;
        uint8_t wave;
    };
    static constexpr Ground kGrounds[] = {
        {kCaveResult, nullptr, 0xC0011013u, kNoWave},
        {kFileSelect, nullptr, 0xC001101Eu, kNoWave},
        {kTitle, nullptr, kTitleStream, 21},
        {kWorldMap, "worldmap.bms", 0, 16},
        {kWorldMapIntro, "worldmap_intro.bms", 0, 16},
        {kEncyclopedia, "book.bms", 0, 36},
        {kCompleteEnding, "comp_result.bms", 0, 19},
        {kFinalEnding, "f_result.bms", 0, 19},
        {kVsResult, nullptr, 0xC0011014u, kNoWave},
        {kChallengeSelect, "c_menu.bms", 0, 20},
        {kBattleSelect, nullptr, 0xC001100Fu, kNoWave},
    };
    switch (kind) {
    case kTutorial:
    case kFirstDay: waveScene = 15; return newMainBgm("n_tutorial.bms", kMusicInfo);
    case kForest: waveScene = 2; return newMainBgm("forest.bms", kMusicInfo);
    case kYakushima: {
        waveScene = 3;
        ZSSystem::SeqBase* main = newMainBgm("yakushima.bms", kMusicInfo);
        need(main != nullptr, 1640);
        needRootTrack(main).beatAnswer = kHalfBeatAnswer;
        return main;
    }
    case kLast: {
        waveScene = 4;
        ZSSystem::SeqBase* main = newMainBgm("last.bms", kMusicInfo);
        need(main != nullptr, 1650);
        needRootTrack(main).beatAnswer = kHalfBeatAnswer;
        return main;
    }
    default: break;
    }
    for (const Ground& ground : kGrounds) {
        if (ground.kind != kind) continue;
        if (ground.wave != kNoWave) waveScene = ground.wave;
        return ground.sequence ? newPlainSeq(ground.sequence, kMusicInfo) : newStream(ground.stream, kStreamInfo);
    }
    managerStop(1745);
}

ZSSystem::SeqBase* ZibSceneMgr::initBossBgm(uint8_t& waveScene) {
    checkVolume(kBossInfo, 1267);
    ZSSystem::SeqBase* boss = nullptr;
    if (isBigBoss()) {
        boss = newBattleBgm("l_boss.bms", kBossInfo);
        waveScene = 35;
    } else {
        boss = newBattleBgm("m_boss.bms", kBossInfo);
    }
    need(boss != nullptr, 1264);
    needRootTrack(boss).beatAnswer = kWholeBeatAnswer;
    return boss;
}

void ZibSceneMgr::initAdditionalBgm(const SceneInfo& info, ZibScene& scene) {
    switch (info.kind) {
    case kTitle:
        scene.appendSeq(newStream(kRootStream, kStreamInfo));
        scene.appendSeq(newPlainSeq("hiscore.bms", kStreamInfo));
        scene.appendSeq(newStream(0xC0011010u, kStreamInfo));
        break;
    case kFirstDay: scene.appendSeq(newPlainSeq("n_tutorial_1stday.bms", kStreamInfo)); break;
    case kChallenge: {
        // The jingle follows the directors of the floor's music.
        auto* floorMusic = dynamic_cast<ZSSystem::DirectedBgm*>(scene.seqMgr.getSeq(0));
        ZSSystem::SeqBase* key = newAutoBgm("cavekeyget.cnd", "cavekeyget.bms", kKeyMusicInfo,
                                            floorMusic ? static_cast<void*>(floorMusic->directorMgr) : nullptr);
        scene.appendSeq(key);
        if (!scene.waveLoader) QUTException::panic(kZSGameSceneMgrSceneHeader, 74, kZSGameSceneMgrAssert);
        scene.waveLoader->numbers[1] = 5;
        need(scene.seqMgr.getSeq(2) == key, 1342);
        break;
    }
    default: break;
    }
    if (isSpecialCave(info) && !info.isBossFloor()) scene.appendSeq(newPlainSeq("kuro_post.bms", kStreamInfo));
}

ZSSystem::SeqBase* ZibSceneMgr::newPlainSeq(const char* name, const QAISoundInfo& info) {
    auto* seq = new ZSSystem::BgmSeq(name, info);
    seq->init();
    return seq;
}

ZSSystem::SeqBase* ZibSceneMgr::newStream(uint32_t id, const QAISoundInfo& info) {
    return new ZSSystem::StreamBgm(id, info);
}

ZSSystem::SeqBase* ZibSceneMgr::newEffectSeq(const char* name, const QAISoundInfo& info) {
    auto* seq = new ZSSystem::SeSeq(name, info);
    seq->init();
    return seq;
}

// ------------------------------------------------------- the game's calls

ZSSystem::SeqBase* getBossSeq(ZSSystem::Scene& scene) {
    ZSSystem::SeqBase* seq = scene.seqMgr.getSeq(1);
    if (!seq || !seq->name || seq->getSeqType() != ZSSystem::SeqBase::kJump) return nullptr;
    return std::strcmp(seq->name, "m_boss.bms") == 0 || std::strcmp(seq->name, "l_boss.bms") == 0 ? seq : nullptr;
}

ZSSystem::DirectedBgm* getMainDirectedBgm() { return currentMainDirected(); }

ZSSystem::DirectedBgm* getCurrentDirectedBgm() {
    ZSSystem::Scene* child = needRoot(needSceneMgr()).child;
    if (!child) QUTException::panic(kZSGameSceneMgrSceneHeader, 209, "get sound scene at\ninvalid timming\n");
    ZSSystem::SeqBase* first = child->seqMgr.getFirstSeq();
    need(first != nullptr, 2244);
    ZSSystem::DirectedBgm* main = asDirected(first);
    need(main != nullptr, 2241);
    return main;
}

void setMainBgmSwingOff() { setMainBgmSwing(0); }
void setMainBgmSwingOn() { setMainBgmSwing(1); }

ZibSceneMgr* ZibSceneMgr::get() {
    return ZSSystem::SysIF::get() ? static_cast<ZibSceneMgr*>(ZSSystem::sceneMgr) : nullptr;
}

ZibScene* ZibSceneMgr::getCurrentScene() {
    if (ZibSceneMgr* mgr = get()) return mgr->root ? static_cast<ZibScene*>(mgr->root->child) : nullptr;
    return sHasScene ? &sScene : nullptr;
}

namespace {
// What a description says of its scene's place: the two players' shared
// screen, and a floor's number, stage and ground.
void takePlaceMarks(SceneMarks& marks, const SceneInfo& info) {
    marks.twoPlayer = info.getFlag(SceneInfo::kFlagTwoPlayers) != 0;
    if (!info.isCaveFloor()) return;
    const auto& floor = static_cast<const CaveFloorInfo&>(info);
    marks.isCave = true;
    marks.floor = floor.floorNumber;
    marks.stage = floor.challengeStage;
    marks.mapValue = floor.mapValue;
}
} // namespace

ZibScene& ZibSceneMgr::createScene(const SceneInfo& info) {
    ZibSceneMgr* mgr = get();
    if (!mgr) {
        static_cast<SceneMarks&>(sScene) = SceneMarks{};
        sScene.kind = info.kind;
        takePlaceMarks(sScene, info);
        sHasScene = true;
        return sScene;
    }
    if (needRoot(*mgr).child) mgr->deleteCurrentScene();
    ZibScene* scene = mgr->newAndSetCurrentScene(info);
    takePlaceMarks(*scene, info);
    scene->loadResourcesAndWait();
    return *scene;
}

ZibScene& ZibSceneMgr::createScene(int kind) {
    SceneInfo info;
    info.kind = kind;
    return createScene(info);
}

bool ZibSceneMgr::fadeOutCurrentScene(uint32_t frames) {
    if (!root) return false;
    auto* scene = static_cast<ZibScene*>(root->child);
    if (!scene) return true;
    scene->fadeOutFrames = int(frames);
    scene->stopAllSeq(frames);
    return true;
}

bool ZibSceneMgr::fadeOutScene(uint32_t frames) {
    if (ZibSceneMgr* mgr = get()) return mgr->fadeOutCurrentScene(frames);
    if (!sHasScene) return false;
    sScene.fadeOutFrames = int(frames);
    return true;
}

void ZibSceneMgr::deleteScene() {
    if (ZibSceneMgr* mgr = get()) {
        mgr->deleteCurrentScene();
        return;
    }
    sHasScene = false;
}

void ZibSceneMgr::resetForTest() {
    static_cast<SceneMarks&>(sScene) = SceneMarks{};
    sHasScene = true;
}

} // namespace ZSGame
