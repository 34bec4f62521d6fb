// The game's sound scenes: what each kind makes with itself, does as it
// starts, runs a frame, pauses and ends, and how it answers the creature
// sounds' questions.
#include <atomic>
#include <cstdio>
#include <cstring>

#include "QSystem/QAudio/QAIObject.h"
#include "QSystem/QAudio/QAISoundTable.h"
#include "QSystem/QUtility/QUTException.h"
#include "ZSM/BossSeq.h"
#include "ZSM/EnemySound.h"
#include "ZSM/Director.h"
#include "ZSM/EnvSeNearestSet.h"
#include "ZSM/EnvSeSetup.h"
#include "ZSM/ObjCalc.h"
#include "ZSM/ActorSound.h"
#include "ZSM/ObjMgr.h"
#include "ZSM/Scenes.h"
#include "ZSM/SoundSingletons.h"
#include "ZSSystem/SeqDataList.h"
#include "ZSSystem/hooks/game.h"

namespace {

constexpr const char* kZSMainSide_SceneSource = "src/plugProjectFenmoreU/ZSMainSide_Scene";
constexpr const char* kZSMainSide_SceneHeader = "include/ZSSystem/ZSMainSide_Scene";
constexpr const char* kZSMainSide_SceneSceneHeader = "include/ZSSystem/ZSScene";
constexpr const char* kZSMainSide_SceneGameHeader = "include/ZSSystem/ZSGame";
constexpr const char* kZSMainSide_SceneCommonHeader = "include/ZSSystem/ZSCommon";
constexpr const char* kZSMainSide_SceneSysIFHeader = "include/ZSSystem/ZSSystemIF";
constexpr const char* kZSMainSide_SceneAssert = "Z2Assert";

// The message goes through "%s", so a percent sign in it is not taken for a format.
[[noreturn]] void sceneStop(const char* file, int line, const char* message = kZSMainSide_SceneAssert) {
    QUTException::panic(file, line, "%s", message);
}
void sceneNeed(bool ok, int line) {
    if (!ok) sceneStop(kZSMainSide_SceneSource, line);
}
template <typename T>
T& needInstance(T* instance) {
    if (!instance) sceneStop(kZSMainSide_SceneCommonHeader, 137);
    return *instance;
}

// Each volume slot belongs to one user: the fader, the camera mode and the key music. A new factor
// needs a slot of its own, or it would overwrite one of these. Env_Pollutin::play also reads slot
// 0.
constexpr uint32_t kFaderVolumeSlot = 0;
constexpr uint32_t kModeVolumeSlot = 5;
constexpr uint32_t kModeVolumeFrames = 5;
constexpr uint32_t kKeyMusicVolumeSlot = 2;
constexpr int32_t kBossStartHold = 180;
constexpr uint32_t kBossStopFrames = 40;
constexpr float kIdleVoiceChance = 0.3f;
constexpr float kDipReleaseSeconds = 1.0f;
// The sounds a pause and a cutscene's start stop on the captains and the
// Zibbis: the captains' held loops, the Zibbis' voices.
constexpr uint32_t kCaptainLoops[] = {10347, 10242};
constexpr uint32_t kZibbiLoops[] = {10366, 10367, 10368, 10369, 10370, 10371, 10372, 10373, 10374};

// Kept outside the scenes, so a count begun in one game scene carries on in the next until a frame
// without dipped music clears it.
float g_vrDipSeconds = 0.0f;
std::atomic<bool> g_unknownGroundLogged{false};

// The id's kind must be an effect's: the other three stop the program.
void needEffectId(uint32_t id) {
    switch (QAISoundId::kindOf(id)) {
    case QAISoundId::kNone: sceneStop(kZSMainSide_SceneSysIFHeader, 37);
    case QAISoundId::kSequence: sceneStop(kZSMainSide_SceneSysIFHeader, 31);
    case QAISoundId::kStream: sceneStop(kZSMainSide_SceneSysIFHeader, 35);
    default: break;
    }
}

ZSSystem::SceneMgr& needSceneMgr() {
    if (!ZSSystem::sceneMgr) sceneStop(kZSMainSide_SceneGameHeader, 467);
    return *ZSSystem::sceneMgr;
}

ZSSystem::Scene& needRoot() {
    ZSSystem::SceneMgr& mgr = needSceneMgr();
    if (!mgr.root) sceneStop(kZSMainSide_SceneSceneHeader, 199);
    return *mgr.root;
}

// The current game scene's boss music, or null.
ZSSystem::JumpBgmSeq* currentBossSeq() {
    ZSSystem::Scene* current = needRoot().child;
    // A missing manager or root stops the program in needRoot, while a root without a child simply
    // gives null.
    return current ? static_cast<ZSSystem::JumpBgmSeq*>(ZSGame::getBossSeq(*current)) : nullptr;
}

// The next link is read before the step, so a step may take its own sequence out of the list, but
// not the one after it.
template <typename F>
void forEachSeq(ZSSystem::SeqMgr& seqs, F&& step) {
    for (QSULink<ZSSystem::SeqBase>* link = seqs.getFirst(); link;) {
        QSULink<ZSSystem::SeqBase>* next = link->getNext();
        step(*link->getObject());
        link = next;
    }
}

// A sequence that has no sound yet is passed over and the value is not kept for later, so callers
// start the sequence first and set its volume afterwards.
void setSeqVolume(ZSSystem::SeqBase& seq, float value, uint32_t frames, uint32_t slot) {
    if (QAISound* sound = seq.sound()) sound->setVolume(value, frames, uint8_t(slot));
}

// Muted, and with no release already reserved. A music whose return is under way is not counted.
bool isDippedForCutscene(ZSSystem::SeqBase& seq) {
    return seq.pauseState == ZSSystem::SeqBase::kMuted && seq.pauseOffReservation.frames == 0;
}

// Whether the current music's director of a role exists and is on; none
// while no scene of play sounds.
bool sceneMusicDirectorOn(ZSSystem::DirectorBase* (*find)()) {
    // Tested before find runs, so the lookup is not made without a current scene.
    if (!ZSSystem::sceneMgr || !ZSSystem::sceneMgr->root || !ZSSystem::sceneMgr->root->child) return false;
    ZSSystem::DirectorBase* director = find();
    return director && director->isOn();
}

} // namespace

namespace ZSM {

// -------------------------------------------------------------- SceneBase

SceneBase::SceneBase(uint8_t waveScene, ZSGame::SceneInfo* description) : ZibScene(waveScene, description) {
    sceneNeed(info != nullptr, 36);
    info->setCamInfo();
}

bool SceneBase::isSePlayable(Creature*, uint32_t) { return true; }

void SceneBase::setCamInfo() {
    sceneNeed(info != nullptr, 49);
    info->setCamInfo();
}

// The environment mode is ignored here, since this class has no environment list; Scene_Game
// applies it.
void SceneBase::pauseOn(ZSSystem::SeqBase::PauseState seqMode, ZSSystem::EnvSeBase::StartMode) {
    seqMgr.pauseOnAll(seqMode);
}

void SceneBase::pauseOff() { seqMgr.pauseOffAll(); }

ZSGame::SceneInfo& SceneBase::getInfo() {
    sceneNeed(info != nullptr, 56);
    return *info;
}

// The stream is expected as sequence 1. Its type is tested before the cast, so a scene with
// another order of sequences stops here.
ZSSystem::StreamBgm& SceneBase::getStreamSeq() {
    ZSSystem::SeqBase* seq = seqMgr.getSeq(1);
    sceneNeed(seq != nullptr, 114);
    sceneNeed(seq->getSeqType() == ZSSystem::SeqBase::kStream, 115);
    return *static_cast<ZSSystem::StreamBgm*>(seq);
}

void SceneBase::playStream(uint32_t streamId) {
    ZSSystem::StreamBgm& stream = getStreamSeq();
    stream.setStreamId(streamId);
    stream.startSeq();
}

// ------------------------------------------------------ global, 2D scenes

Scene_Global::~Scene_Global() {
    delete ZSSystem::StreamDataList::getInstance();
    delete ZSSystem::SeqDataList::getInstance();
}

bool Scene_Global::isSePlayable(Creature*, uint32_t) { sceneStop(kZSMainSide_SceneHeader, 63); }

Scene_WorldMap::Scene_WorldMap(uint8_t waveScene, ZSGame::SceneInfo* description)
    : Scene_NoObjects(waveScene, description), rocket(new WorldMapRocket) {}

Scene_WorldMap::~Scene_WorldMap() { delete rocket; }

bool Scene_Demo::isSePlayable(Creature* object, uint32_t) {
    // A request without a creature is answered by the takeoff flag alone. A creature must have an
    // owner that takes part in the movie.
    if (!object) return takeoff != 0;
    return object->owner && zs_game_creature_in_movie(object->owner);
}

// --------------------------------------------------------- object scenes

Scene_Objects::Scene_Objects(uint8_t waveScene, ZSGame::SceneInfo* description)
    : SceneBase(waveScene, description), cameraMgr(new ZSGame::CameraMgr) {
    // One listener calculation at a time: a scene that ends deletes its own.
    delete ObjCalcBase::getInstance();
    // The new object is not stored here: it is reached, and later deleted, through
    // ObjCalcBase::getInstance. The two kinds choose the listener differently, so this flag
    // settles it for the whole scene.
    if (info->getFlag(ZSGame::SceneInfo::kFlagTwoPlayers))
        new ObjCalc_2PGame;
    else
        new ObjCalc_SingleGame;
    // The manager may not exist yet when the scene is made; attachObjMgr is then still to be
    // called, and pauseOn and onDemoStart stop the program without it.
    if (ZSM::objMgr) attachObjMgr();
}

// The section that made the manager deletes it (its creatures' objects are
// in its list): the scene only lets go of it.
Scene_Objects::~Scene_Objects() {
    delete ObjCalcBase::getInstance();
    delete cameraMgr;
    detachObjMgr();
}

void Scene_Objects::attachObjMgr() {
    if (!ZSM::objMgr) QUTException::panic(kZSMainSide_SceneCommonHeader, 137, "Z2Assert");
    objMgr = ZSM::objMgr;
    objMgr->objectsScene = this;
}

void Scene_Objects::detachObjMgr() {
    if (!objMgr) return;
    // Another scene may have attached itself in the meantime, and its claim must stay.
    if (objMgr->objectsScene == this) objMgr->objectsScene = nullptr;
    objMgr = nullptr;
}

void Scene_Objects::startObjectSounds() {
    // Only the first call counts. Later ones leave objectFrames running, so several start paths
    // may call this without setting the count back.
    if (objectFrames != kNotStarted) return;
    started = 1;
    objectFrames = 0;
}

void Scene_Objects::startMainSeq() {
    SceneBase::startMainSeq();
    startObjectSounds();
}

void Scene_Objects::updateListenerCameras() {
    for (int i = 0; i < info->cameraCount && i < ZSGame::CameraMgr::kListeners; ++i) {
        float distance = 0.0f;
        bool special = false;
        // A camera that gives no answer keeps the distance and special flag of its last update.
        if (!zs_game_listener_camera(i, &distance, &special)) continue;
        cameraMgr->update(i, distance);
        cameraMgr->special[i] = special ? 1 : 0;
    }
}

// The cameras are updated before the sequences and the objects run, so both work with this frame's
// distances.
void Scene_Objects::exec() {
    if (objectFrames != kNotStarted) ++objectFrames;
    updateListenerCameras();
    SceneBase::exec();
    if (objMgr) objMgr->exec();
}

bool Scene_Zukan::isSePlayable(Creature*, uint32_t id) {
    needEffectId(id);
    // The category is bits 12 to 15 of the id. For 10347 the shift gives 2, which is not among the
    // allowed three, so that sound is refused.
    const uint32_t category = (id >> 12) & 0xF;
    return category == 1 || category == 3 || category == 5;
}

// ----------------------------------------------------------- game scenes

Scene_Game::Scene_Game(uint8_t waveScene, ZSGame::SceneInfo* description)
    : Scene_Objects(waveScene, description), chorus(new ZibbiChorus) {
    if (ZSSystem::sceneMgr) ZSSystem::sceneMgr->gameScene = this;
}

Scene_Game::~Scene_Game() {
    // A newer game scene may already have registered itself. Only the scene still registered
    // clears the pointer and the shared counter.
    if (ZSSystem::sceneMgr && ZSSystem::sceneMgr->gameScene == this) {
        ZSSystem::sceneMgr->gameScene = nullptr;
        ZSSystem::sceneMgr->sceneFrame = 0;
    }
    // The fader belongs to the stage, which ends with its scene.
    delete BossBgmFader::mgr;
    // anyBossFighting and needInstance read this pointer, so it must not be left pointing at the
    // deleted fader.
    BossBgmFader::mgr = nullptr;
    if (envSeList) envSeList->setStartModeAll(ZSSystem::EnvSeBase::StartMode::None);
    while (QSULink<EnemyBoss>* link = bossList.getFirst()) bossList.remove(link);
    // The nearest set was built on the environment list, so it goes before the list does. The
    // sounds are released in between, while the list can still be walked.
    delete extraEnv;
    releaseEnvSounds();
    delete envSeList;
    delete chorus;
}

// The environment sounds still playing are stopped and let go of before
// the list goes: the library must not write the handle slot of a sound
// that is gone.
void Scene_Game::releaseEnvSounds() {
    if (!envSeList) return;
    for (QSULink<ZSSystem::EnvSeBase>* link = envSeList->list.getFirst(); link; link = link->getNext()) {
        QAISound* sound = link->getObject()->handle;
        if (!sound) continue;
        // The sound is stopped first, then made to let go of its holder, and only then is the
        // handle cleared.
        sound->stop(0);
        sound->releaseHolder();
        link->getObject()->handle = nullptr;
    }
}

void Scene_Game::setEnvSeList(ZSSystem::EnvSeMgr* list) {
    sceneNeed(list != nullptr, 589);
    envSeList = list;
}

void Scene_Game::addEndingBoss(EnemyBoss* boss) {
    // A boss already in this list is left where it is, so adding it twice does no harm.
    if (boss->sceneLink.getSupervisor() == &bossList) return;
    bossList.append(&boss->sceneLink);
}

// A step may end a boss's battle and take it out of the list.
void Scene_Game::stepEndingBosses() {
    for (QSULink<EnemyBoss>* link = bossList.getFirst(); link;) {
        // Read before the step, because the current link may be gone afterwards.
        QSULink<EnemyBoss>* next = link->getNext();
        link->getObject()->stepBattleCount();
        link = next;
    }
}

// No fader for the first day, nor for the special cave's ordinary floors.
void Scene_Game::decideFader(bool keep) {
    const ZSGame::SceneInfo& description = getInfo();
    bool none = description.kind == ZSGame::ZibSceneMgr::kFirstDay;
    if (description.isCaveFloor() && description.kind == ZSGame::ZibSceneMgr::kYakushima) {
        const auto& caveFloor = static_cast<const ZSGame::CaveFloorInfo&>(description);
        // In cave 3 of this kind only the boss floors go on to the fader; the ordinary ones leave
        // with none.
        none = none || (caveFloor.getCaveNo() == 3 && !caveFloor.isBossFloor());
    }
    if (none) return;
    // The fader must already exist here, even when keep is false and the scene does not take it.
    BossBgmFader::Mgr& instance = needInstance(BossBgmFader::mgr);
    if (keep) fader = &instance;
}

void Scene_Game::afterConstruct() {
    needSceneMgr();
    setupEnvSe(*this);
    decideFader(true);
}

// The nearest set is updated before the environment list, whose placed sounds ask it whether they
// belong to it. The frame counter is shared only after it has been raised, so the manager and the
// scene hold the same number.
void Scene_Game::exec() {
    chorus->exec();
    if (fader) fader->exec();
    if (extraEnv) extraEnv->update();
    if (envSeList) envSeList->exec();
    Scene_Objects::exec();
    if (frameCount != kNotCounting) ++frameCount;
    shareFrameCount();
    stepEndingBosses();
    applyModeFactor();
    releaseDippedMusic();
}

// The stage's objects read the playing game scene's counter through the
// manager (the ship's hum rises with it), so it is kept there too.
void Scene_Game::shareFrameCount() {
    if (ZSSystem::sceneMgr && ZSSystem::sceneMgr->gameScene == this) ZSSystem::sceneMgr->sceneFrame = frameCount;
}

void Scene_Game::applyModeFactor() {
    ObjCalcBase& calc = needInstance(ObjCalcBase::getInstance());
    // With two players there is no single listener to take a factor from, so the music keeps its
    // level.
    if (!calc.isSinglePlayer()) return;
    const uint8_t listener = static_cast<ObjCalc_SingleGame&>(calc).playerNo;
    sceneNeed(listener <= 1, 508);
    const float v = cameraMgr->getModeFactor(listener);
    // The factor may be 1 but not 0, so the camera mode can soften the music but not silence it. A
    // NaN fails the test as well.
    sceneNeed(v > 0.0f && v <= 1.0f, 510);
    forEachSeq(seqMgr, [v](ZSSystem::SeqBase& seq) { setSeqVolume(seq, v, kModeVolumeFrames, kModeVolumeSlot); });
}

// A music a cutscene left muted comes back a second after the last one.
void Scene_Game::releaseDippedMusic() {
    bool dipped = false;
    // While a movie runs nothing counts as dipped, which also clears the timer below. The second
    // is therefore measured from the end of the last movie.
    if (zs_game_movie_state() == 0)
        forEachSeq(seqMgr, [&dipped](ZSSystem::SeqBase& seq) { dipped = dipped || isDippedForCutscene(seq); });
    if (!dipped) {
        g_vrDipSeconds = 0.0f;
        return;
    }
    g_vrDipSeconds += zs_game_frame_seconds();
    // At 60 frames a second this lets the music back after about 60 frames. The timer is shared: a
    // sequence that dips later than another is released together with it.
    if (g_vrDipSeconds < kDipReleaseSeconds) return;
    g_vrDipSeconds = 0.0f;
    forEachSeq(seqMgr, [](ZSSystem::SeqBase& seq) {
        if (!isDippedForCutscene(seq)) return;
        std::printf("[VR audio] music: %s was still dipped for a cutscene 1 s after the last one ended - let back\n",
                    seq.name ? seq.name : "a stream");
        std::fflush(stdout);
        seq.pauseOff();
    });
}

void Scene_Game::startMusic() {
    // Without a fader the base class starts the music. With one, all sequences start together and
    // those after the first are held at volume 0 in the fader's slot, so they already run when
    // they are to be heard.
    if (!fader) {
        SceneBase::startMainSeq();
        return;
    }
    bool first = true;
    forEachSeq(seqMgr, [&first](ZSSystem::SeqBase& seq) {
        seq.startSeq();
        if (!first) setSeqVolume(seq, 0.0f, 0, kFaderVolumeSlot);
        first = false;
    });
}

void Scene_Game::startMainSeq() {
    startMusic();
    startObjectSounds();
    if (envSeList) envSeList->onAll();
    frameCount = 0;
    // Shared at once, or the manager would hold the old count until the next exec.
    shareFrameCount();
}

// No music: the first day's comes with its cutscenes.
ZSSystem::EnvSeMgr* Scene_Game::startFirstDay() {
    startObjectSounds();
    frameCount = 0;
    shareFrameCount();
    // The environment sounds are not switched on here. The caller gets the list, which is null if
    // the scene has none.
    return envSeList;
}

void Scene_Game::stopMainSeq(uint32_t fadeFrames) {
    if (fader)
        forEachSeq(seqMgr, [fadeFrames](ZSSystem::SeqBase& seq) { seq.stopSeq(fadeFrames); });
    else
        SceneBase::stopMainSeq(fadeFrames);
    if (envSeList) envSeList->offAll();
}

void Scene_Game::stopAllSeq(uint32_t fadeFrames) {
    if (envSeList) envSeList->offAll();
    SceneBase::stopAllSeq(fadeFrames);
}

void Scene_Game::pauseOn(ZSSystem::SeqBase::PauseState seqMode, ZSSystem::EnvSeBase::StartMode envMode) {
    seqMgr.pauseOnAll(seqMode);
    if (envSeList) {
        envSeList->setStartModeAll(envMode);
        // Cancels a restart reserved by an earlier pauseOff, which could otherwise bring the
        // environment sounds back in the middle of the new pause.
        envSeList->restartCountdown = 0;
    }
    sceneNeed(objMgr != nullptr, 657);
    stopCaptainLoops();
    stopHeldVoices();
    stopZibbiLoops();
}

void Scene_Game::resetSeqState() {
    ZibScene::resetSeqState();
    if (envSeList) envSeList->restartCountdown = 0;
}

void Scene_Game::pauseOff() {
    seqMgr.pauseOffAll();
    // The music resumes at once, but the environment sounds only get a restart reserved.
    if (envSeList) envSeList->reserveRestart();
}

// Silences the same loops and voices as pauseOn, but leaves the music and the environment list
// alone.
void Scene_Game::onDemoStart() {
    sceneNeed(objMgr != nullptr, 706);
    stopCaptainLoops();
    stopHeldVoices();
    stopZibbiLoops();
}

// The captains' and the living Zibbis' objects, from the game's own
// managers; each kind is told by its cast type.
template <class F>
void Scene_Game::forEachOfCast(Creature::CastType cast, F&& step) {
    // The hook takes a plain function and a context pointer, so a lambda with captures cannot be
    // passed. The cast type and the step travel in this struct instead, which lives on the stack
    // and is valid only during the call.
    struct Visit {
        Creature::CastType cast;
        F& step;
    } visit{cast, step};
    zs_game_visit_actor_sounds(
        [](Creature& object, void* context) {
            auto& v = *static_cast<Visit*>(context);
            if (object.getCastType() == v.cast) v.step(object);
        },
        &visit);
}

void Scene_Game::stopCaptainLoops() {
    forEachOfCast(Creature::CastType::Navi, [](Creature& captain) {
        for (uint32_t id : kCaptainLoopIds) captain.getSoundObject().stopById(id, 0);
    });
}

void Scene_Game::stopHeldVoices() {
    // The cast to Navi relies on the cast type having been tested in forEachOfCast.
    forEachOfCast(Creature::CastType::Navi, [](Creature& captain) { static_cast<Navi&>(captain).stopHeldVoice(); });
}

void Scene_Game::stopZibbiLoops() {
    forEachOfCast(Creature::CastType::Zibbi, [](Creature& zibbi) {
        for (uint32_t id = kZibbiLoopFirst; id <= kZibbiLoopLast; ++id) zibbi.getSoundObject().stopById(id, 0);
    });
}

void Scene_Game::bossBattleStart(EnemyBoss* boss, int16_t part) {
    needRoot();
    if (!currentBossSeq()) return;
    // A boss already faded in keeps the part the fader gave it.
    if (fader && fader->proc.state != BossBgmFader::kIdle) return;
    // A null boss asks for no part, but the fader is still told that a battle has begun.
    if (boss) boss->requestBossBgm(part);
    if (fader) fader->battleStarted = 1;
}

bool Scene_Game::anyBossFighting() const {
    const BossBgmFader::Mgr* instance = BossBgmFader::mgr;
    if (!instance) return false;
    // Looks through the bosses the fader knows, not the scene's own bossList. Without a fader no
    // boss counts as fighting.
    for (QSULink<EnemyBoss>* link = instance->proc.getFirst(); link; link = link->getNext())
        if (link->getObject()->battleActive) return true;
    return false;
}

// The ending boss asks for part 1 while the music is in section 2 or 8.
bool Scene_Game::bossPartRule(EnemyBoss* boss) {
    ZSSystem::JumpBgmSeq* music = currentBossSeq();
    if (!music) return false;
    const int32_t section = music->port.lastTaken;
    if ((section == 2 || section == 8) && boss) boss->requestBossBgm(1);
    // True says only that there is a boss music, not that a part was asked for.
    return true;
}

void Scene_Game::bossBattleEnd(EnemyBoss* boss) {
    needInstance(BossBgmFader::mgr);
    // Asked while the battle is ending: the boss itself still counts for as long as its
    // battleActive is set. If no boss fights any more, no part is requested.
    if (!anyBossFighting()) return;
    bossPartRule(boss);
}

bool Scene_Game::isIdleVoiceAllowed() {
    // The draw comes first and refuses at 0.3 and above: 0.25 goes on to the other tests, 0.3 does
    // not.
    if (QAInter::getRandom() >= kIdleVoiceChance) return false;
    if (sceneMusicDirectorOn(findBattleDirector) || sceneMusicDirectorOn(findPresenceDirector)) return false;
    ZSSystem::JumpBgmSeq* music = currentBossSeq();
    // A boss music that is present allows idle voices only in section 0.
    return !music || music->port.lastTaken == 0;
}

void Scene_Ground::exec() {
    Scene_Game::exec();
    if (playCount != kNotCounting) ++playCount;
}

// ----------------------------------------------------------- cave scenes

// The value comes from the floor's parameter file: one the table does not
// know is told once and heard as an ordinary scene, not a stop.
float Scene_Cave::echoOfMapValue(int32_t mapValue) {
    if (mapValue >= 0 && mapValue <= 3) return 1.0f;
    if (mapValue == 4 || mapValue == 5) return 0.0f;
    // The exchange returns the old value, so only the first caller prints, even with several
    // threads. The message comes once in a run, not once for each floor.
    if (!g_unknownGroundLogged.exchange(true, std::memory_order_relaxed))
        std::printf("[ZSScene] cave floor ground %d is none of 0-5: heard with the ordinary echo\n", int(mapValue));
    return kDefaultEcho;
}

Scene_Cave::Scene_Cave(uint8_t waveScene, ZSGame::SceneInfo* description)
    : Scene_Game(waveScene, description),
      echoLevel(echoOfMapValue(getInfo().isCaveFloor() ? static_cast<ZSGame::CaveFloorInfo&>(getInfo()).mapValue : 0)) {
}

bool Scene_Cave::isBossFloor() { return getInfo().isCaveFloor() && getInfo().isBossFloor(); }

// A boss floor's music is driven by its boss's battle alone.
void Scene_Cave::afterConstruct() {
    if (!isBossFloor()) {
        Scene_Game::afterConstruct();
        return;
    }
    needSceneMgr();
    setupEnvSe(*this);
    // Checks that the fader exists but does not keep it. The scene's fader is not set here, so
    // exec does not run it on a boss floor.
    decideFader(false);
}

void Scene_Cave::exec() {
    Scene_Game::exec();
    if (playCount != kNotCounting) ++playCount;
}

// Starts everything except the music, which waits for bossBattleStart. The frame counter is left
// as it is.
void Scene_Cave::startBossFloor() {
    if (envSeList) envSeList->onAll();
    startObjectSounds();
}

void Scene_Cave::startMainSeq() {
    if (isBossFloor())
        startBossFloor();
    else
        Scene_Game::startMainSeq();
}

void Scene_Cave::bossBattleStart(EnemyBoss* boss, int16_t part) {
    if (!isBossFloor()) {
        Scene_Game::bossBattleStart(boss, part);
        return;
    }
    // Only the first battle on the floor starts the music; further bosses must not make it jump
    // back to the beginning of a part.
    if (bossMusicStarted) return;
    if (ZSSystem::JumpBgmSeq* music = currentBossSeq()) {
        music->startSeqWithJump(part);
        music->setRequestHold(kBossStartHold);
    }
    bossMusicStarted = 1;
}

void Scene_Cave::bossBattleEnd(EnemyBoss* boss) {
    if (!isBossFloor()) {
        Scene_Game::bossBattleEnd(boss);
        return;
    }
    needInstance(BossBgmFader::mgr);
    ZSSystem::JumpBgmSeq* music = currentBossSeq();
    if (!music) return;
    // Unlike in an ordinary scene, the end of the last battle fades the music out, over 40 frames.
    // While another boss fights on, the music stays and only the part rule is applied.
    if (!anyBossFighting()) {
        music->stopSeq(kBossStopFrames);
        return;
    }
    bossPartRule(boss);
}

bool Scene_Cave::isIdleVoiceAllowed() { return !isBossFloor() && Scene_Game::isIdleVoiceAllowed(); }

void Scene_Challenge::startMainSeq() {
    Scene_Cave::startMainSeq();
    if (getInfo().kind != ZSGame::ZibSceneMgr::kChallenge) return;
    // The challenge carries a third sequence, which must have its data loaded before it starts. It
    // runs silently from the beginning, held at 0 in a slot of its own; the volume comes after the
    // start because a sequence without a sound would be passed over.
    ZSSystem::SeqBase* key = seqMgr.getSeq(2);
    sceneNeed(key != nullptr, 1162);
    sceneNeed(key->heap != nullptr, 1165);
    key->startSeq();
    setSeqVolume(*key, 0.0f, 0, kKeyMusicVolumeSlot);
}

// Neither the boss music nor the boss floor is considered here, unlike in the two base classes.
bool Scene_Challenge::isIdleVoiceAllowed() {
    if (QAInter::getRandom() >= kIdleVoiceChance) return false;
    return !sceneMusicDirectorOn(findBattleDirector) && !sceneMusicDirectorOn(findPresenceDirector);
}

// ------------------------------------------------------------ the lookups

Scene_Game* currentGameScene() {
    // A silent run makes no scene manager: nothing to answer.
    if (!ZSSystem::sceneMgr) return nullptr;
    ZSSystem::Scene* current = needRoot().child;
    SceneBase* scene = current ? current->asGameSoundScene() : nullptr;
    // Null for scenes of other kinds as well, so callers must test the result.
    return scene && scene->isGameScene() ? static_cast<Scene_Game*>(scene) : nullptr;
}

WorldMapRocket* getWorldMapRocket() {
    if (!ZSSystem::sceneMgr) return nullptr;
    ZSSystem::Scene* current = needRoot().child;
    SceneBase* scene = current ? current->asGameSoundScene() : nullptr;
    // A null scene gives null here too, so one test below covers both a missing scene and one of
    // another type.
    auto* map = dynamic_cast<Scene_WorldMap*>(scene);
    return map ? map->rocket : nullptr;
}

SceneBase* endSceneBase() {
    ZSSystem::SceneMgr* mgr = ZSSystem::sceneMgr;
    return mgr && mgr->endScene ? mgr->endScene->asGameSoundScene() : nullptr;
}

float vrDipSecondsForTests() { return g_vrDipSeconds; }
void resetVrDipForTests() { g_vrDipSeconds = 0.0f; }

} // namespace ZSM

namespace ZSGame {

bool ZibSceneMgr::isIdleVoiceAllowed() {
    // With no scene manager object the answer comes from the separately held scene state: it must
    // be set and calm.
    if (!get()) return sHasScene && sScene.calm;
    ZSM::Scene_Game* scene = ZSM::currentGameScene();
    return scene && scene->isIdleVoiceAllowed();
}

} // namespace ZSGame
