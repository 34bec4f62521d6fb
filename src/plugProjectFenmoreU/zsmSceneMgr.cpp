// The game side's scene manager: the class of each music and the scene kind
// of each description. The director managers are not made yet: every music
// runs without directors.
#include "ZSM/SceneMgr.h"

#include <cstring>

#include "QSystem/QUtility/QUTException.h"
#include "ZSM/BossSeq.h"
#include "ZSM/Scenes.h"
#include "ZSSystem/DirectedSeq.h"

namespace {

constexpr const char* kZsmSceneMgrSource = "src/plugProjectFenmoreU/ZSMainSide_Factory";

// Runs init on a newly made music before a caller gets it, and returns it as the base type. The
// pointer passes through unchanged, so the caller takes over the object.
template <typename Music>
ZSSystem::SeqBase* initialised(Music* music) {
    music->init();
    return music;
}

// Made, then given the step that only some kinds have.
template <typename Scene>
ZSGame::ZibScene* constructed(uint8_t waveScene, ZSGame::SceneInfo* info) {
    return new Scene(waveScene, info);
}
// Unlike constructed, this calls afterConstruct once the whole scene is built, so that step can
// rely on a finished object.
template <typename Scene>
ZSGame::ZibScene* afterConstructed(uint8_t waveScene, ZSGame::SceneInfo* info) {
    auto* scene = new Scene(waveScene, info);
    scene->afterConstruct();
    return scene;
}

} // namespace

namespace ZSM {

ZSSystem::SeqBase* SceneMgr::newMainBgm(const char* name, const QAISoundInfo& info) {
    return initialised(new ZSSystem::JumpBgmSeq(name, info, nullptr));
}

// Chooses the class by the exact file name, and a name outside these three stops the program, so a
// new battle track needs its own branch. The music comes back without init; newBattleBgm adds that
// step.
ZSSystem::SeqBase* SceneMgr::battleMusicFor(const char* name, const QAISoundInfo& info) {
    if (std::strcmp(name, "m_boss.bms") == 0) return new MiddleBossSeq(name, info, nullptr);
    if (std::strcmp(name, "l_boss.bms") == 0) return new BigBossSeq(name, info, nullptr);
    if (std::strcmp(name, "battle_t.bms") == 0) return new ZSSystem::DirectedBgm(name, info, nullptr);
    QUTException::panic(kZsmSceneMgrSource, 403, "Z2Assert");
}

ZSSystem::SeqBase* SceneMgr::newBattleBgm(const char* name, const QAISoundInfo& info) {
    return initialised(battleMusicFor(name, info));
}

// The first name and the last pointer are ignored: the music is built from the second name alone,
// as a plain sequence.
ZSSystem::SeqBase* SceneMgr::newAutoBgm(const char*, const char* name, const QAISoundInfo& info, void*) {
    return newPlainSeq(name, info);
}

// The order of the tests decides. A challenge or battle that is also a cave floor gives Challenge,
// and a kForest description that is a cave floor gives Cave, because the switch is reached only
// when both earlier tests fail.
SceneMgr::SceneKind SceneMgr::sceneKindOf(const ZSGame::SceneInfo& info) {
    if (info.kind == kChallenge || info.kind == kBattle) return SceneKind::Challenge;
    if (info.isCaveFloor()) return SceneKind::Cave;
    switch (info.kind) {
    case kGlobal: return SceneKind::Global;
    case kTutorial:
    case kForest:
    case kYakushima:
    case kLast:
    case kFirstDay: return SceneKind::Ground;
    case kWorldMap:
    case kWorldMapIntro: return SceneKind::WorldMap;
    case kEncyclopedia: return SceneKind::Zukan;
    // A kind without a case of its own ends here, so it still gets a scene.
    default: return SceneKind::NoObjects;
    }
}

// The info is read at once and must not be null.
ZSGame::ZibScene* SceneMgr::newGameScene(uint8_t waveScene, ZSGame::SceneInfo* info) {
    switch (sceneKindOf(*info)) {
    case SceneKind::Challenge: return afterConstructed<Scene_Challenge>(waveScene, info);
    case SceneKind::Cave: return afterConstructed<Scene_Cave>(waveScene, info);
    case SceneKind::Global: return afterConstructed<Scene_Global>(waveScene, info);
    case SceneKind::Ground: return afterConstructed<Scene_Ground>(waveScene, info);
    case SceneKind::WorldMap: return afterConstructed<Scene_WorldMap>(waveScene, info);
    // This kind and NoObjects are built without the afterConstruct step.
    case SceneKind::Zukan: return constructed<Scene_Zukan>(waveScene, info);
    case SceneKind::NoObjects: break;
    }
    return constructed<Scene_NoObjects>(waveScene, info);
}

ZSGame::ZibSceneMgr* Factory::newSceneMgr() { return new SceneMgr; }

} // namespace ZSM
