// The game side's scene manager: the class of each music with its director
// manager (a scene music's laid out by its track map) and the scene kind of
// each description; the automatic music gets its arranger too.
#include "ZSM/SceneMgr.h"

#include <cstring>

#include "QSystem/QUtility/QUTException.h"
#include "ZSAutoBgm/ZSAutoBgm.h"
#include "ZSM/BossSeq.h"
#include "ZSM/EnemySound.h"
#include "ZSM/DirectorMgr.h"
#include "ZSM/Scenes.h"
#include "ZSSystem/DirectedSeq.h"

namespace {

constexpr const char* kZsmSceneMgrSource = "src/plugProjectFenmoreU/ZSMainSide_Factory";
// How often the small squad's arranger drops a phrase.
constexpr float kAvoidProbability = 0.6f;

// Made, then given the step that only some kinds have.
template <typename Scene>
ZSGame::ZibScene* constructed(uint8_t waveScene, ZSGame::SceneInfo* info) {
    // For kinds without an afterConstruct member: calling the other template with one of them
    // would not compile.
    return new Scene(waveScene, info);
}
// The extra step runs once the constructor has returned, so it works on a complete Scene rather
// than on a base still being built.
template <typename Scene>
ZSGame::ZibScene* afterConstructed(uint8_t waveScene, ZSGame::SceneInfo* info) {
    auto* scene = new Scene(waveScene, info);
    scene->afterConstruct();
    return scene;
}

} // namespace

namespace ZSM {

ZSSystem::SeqBase* SceneMgr::newMainBgm(const char* name, const QAISoundInfo& info) {
    // The null first argument means this music follows no other director manager; newAutoBgm
    // passes its parent's there.
    auto* directors = new DirectorMgr_Scene(nullptr, DirectorMgr_Scene::kDirectors);
    auto* music = new ZSSystem::JumpBgmSeq(name, info, directors);
    music->init();
    // The track map has to be loaded before buildDirectors, because the directors are laid out
    // from it.
    loadTrackMap(directors, music);
    directors->buildDirectors(music);
    return music;
}

// Passes null directors. Neither form calls init or buildDirectors, so that is left to the caller,
// as newBattleBgm shows.
ZSSystem::SeqBase* SceneMgr::battleMusicFor(const char* name, const QAISoundInfo& info) {
    return battleMusicFor(name, info, nullptr);
}

ZSSystem::SeqBase* SceneMgr::battleMusicFor(const char* name, const QAISoundInfo& info,
                                            ZSSystem::DirectorMgrBase* directors) {
    // Names are compared whole and case-sensitively; one that matches none of the three stops the
    // program at the panic below.
    if (std::strcmp(name, "m_boss.bms") == 0) return new MiddleBossSeq(name, info, directors);
    if (std::strcmp(name, "l_boss.bms") == 0) return new BigBossSeq(name, info, directors);
    if (std::strcmp(name, "battle_t.bms") == 0) return new ZSSystem::DirectedBgm(name, info, directors);
    QUTException::panic(kZsmSceneMgrSource, 403, "Z2Assert");
}

ZSSystem::SeqBase* SceneMgr::newBattleBgm(const char* name, const QAISoundInfo& info) {
    // Stays null for an unknown name, but battleMusicFor then panics before buildDirectors would
    // use it. A name added there needs a director manager chosen here as well.
    ZSSystem::DirectorMgrBase* directors = nullptr;
    if (std::strcmp(name, "battle_t.bms") == 0)
        directors = new DirectorMgr_2PBattle;
    else if (std::strcmp(name, "m_boss.bms") == 0 || std::strcmp(name, "l_boss.bms") == 0)
        directors = new DirectorMgr_Battle;
    // The cast is not checked at run time: every class battleMusicFor returns must derive from
    // DirectedBgm.
    auto* music = static_cast<ZSSystem::DirectedBgm*>(battleMusicFor(name, info, directors));
    music->init();
    directors->buildDirectors(music);
    return music;
}

// The parent, when given, is the director manager of the music this one
// follows (the key jingle follows the floor's music).
ZSSystem::SeqBase* SceneMgr::newAutoBgm(const char* conductor, const char* name, const QAISoundInfo& info,
                                        void* parentDirectors) {
    // The void pointer must have been made from a DirectorMgrBase pointer, or the static_cast
    // gives a wrong address. A null parent, or one that is not a DirectorMgr_Scene, leaves master
    // null.
    auto* master = dynamic_cast<DirectorMgr_Scene*>(static_cast<ZSSystem::DirectorMgrBase*>(parentDirectors));
    auto* directors = new DirectorMgr_Scene_AutoBgm(master, DirectorMgr_Scene::kDirectors);
    auto* music = new ZSAutoBgm::AutoBgm(conductor, name, info, directors);
    music->init();
    loadTrackMap(directors, music);
    directors->buildDirectors(music);
    music->arranger.append(new ZSAutoBgm::MeloArr_RandomAvoid("乱数位置Avoid", 1, 0, kAvoidProbability));
    return music;
}

SceneMgr::SceneKind SceneMgr::sceneKindOf(const ZSGame::SceneInfo& info) {
    // The order of the tests decides: a challenge or battle stays Challenge even on a cave floor,
    // and a kForest description that is a cave floor becomes Cave, not Ground.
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
    default: return SceneKind::NoObjects;
    }
}

// The description is read to choose the class and then handed to the new scene, so info must not
// be null.
ZSGame::ZibScene* SceneMgr::newGameScene(uint8_t waveScene, ZSGame::SceneInfo* info) {
    switch (sceneKindOf(*info)) {
    case SceneKind::Challenge: return afterConstructed<Scene_Challenge>(waveScene, info);
    case SceneKind::Cave: return afterConstructed<Scene_Cave>(waveScene, info);
    case SceneKind::Global: return afterConstructed<Scene_Global>(waveScene, info);
    case SceneKind::Ground: return afterConstructed<Scene_Ground>(waveScene, info);
    case SceneKind::WorldMap: return afterConstructed<Scene_WorldMap>(waveScene, info);
    case SceneKind::Zukan: return constructed<Scene_Zukan>(waveScene, info);
    case SceneKind::NoObjects: break;
    }
    // Reached by NoObjects, and by any SceneKind value that has no case above.
    return constructed<Scene_NoObjects>(waveScene, info);
}

ZSGame::ZibSceneMgr* Factory::newSceneMgr() { return new SceneMgr; }

// The pointer is cleared when the game's ObjMgr is destroyed, so a boss of a stage already left
// does not count.
bool SceneMgr::isBigBoss() { return EnemyBigBoss::instance != nullptr; }

} // namespace ZSM
