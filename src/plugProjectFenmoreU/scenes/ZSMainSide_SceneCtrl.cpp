// The sound scenes' control operations: the global scene's stream slot and
// effect sequence, a menu's pause of the current scene, the result stream,
// the day's end on the game scene (sunset fade, hurry-up ambient swap), the
// cave's pair sounds and play count, and the small layer and range helpers.
#include "ZSM/SceneCtrl.h"

#include "QSystem/QAudio/QAISound.h"
#include "QSystem/QUtility/QUTException.h"
#include "ZSM/Director.h"
#include "ZSM/Scenes.h"
#include "ZSSystem/DirectedSeq.h"
#include "ZSSystem/Scene.h"
#include "ZSSystem/SysIF.h"

namespace {

constexpr const char* kZSMainSide_SceneCtrlSource = "src/plugProjectFenmoreU/ZSMainSide_Scene";
constexpr const char* kZSMainSide_SceneCtrlHeader = "include/ZSSystem/ZSMainSide_Scene";
constexpr const char* kZSMainSide_SceneCtrlGameHeader = "include/ZSSystem/ZSGame";
constexpr const char* kZSMainSide_SceneCtrlSceneHeader = "include/ZSSystem/ZSScene";
constexpr const char* kZSMainSide_SceneCtrlAssert = "Z2Assert";

constexpr uint32_t kSubSeqStopFrames = 30;
constexpr uint32_t kResultStreamId = 0xC0011016u;
constexpr uint32_t kResultStopFrames = 2;
constexpr uint32_t kSunsetStopFrames = 60;
// Volume slots: the game's faders, the day's end.
constexpr uint8_t kFaderSlot = 0;
// On the music, muteSceneMainBgm and fadeForSunset both write this slot; on the ambient list,
// fadeForSunset and enterHurryUp do. A later call therefore replaces the level an earlier one
// left.
constexpr uint8_t kDayEndSlot = 2;
// The cave floor's ambient pair, and the system sounds that sweep.
constexpr uint32_t kPairEnvSe[] = {12409, 12410};
constexpr uint32_t kPairSeLeft = 14461;
constexpr uint32_t kPairSeRight = 14462;
constexpr uint32_t kPairSeMoveFrames = 80;
constexpr int32_t kPairSeWaitFrames = 10;
// Keeps the low 28 bits, so whatever sits in the top four doesn't count as frames: 0x10000005
// reads as 5.
constexpr int32_t kObjectFramesMask = 0x0FFFFFFF;
constexpr float kFarmSoundRange = 300.0f;

// Callers dereference the checked pointer right after, so they rely on panic not returning. The
// message goes through "%s", so a percent sign in it is harmless.
void ctrlNeed(bool ok, const char* file, int line, const char* message = kZSMainSide_SceneCtrlAssert) {
    if (!ok) QUTException::panic(file, line, "%s", message);
}

ZSSystem::SceneMgr& ctrlSceneMgr() {
    ctrlNeed(ZSSystem::sceneMgr != nullptr, kZSMainSide_SceneCtrlGameHeader, 467);
    return *ZSSystem::sceneMgr;
}

// The global scene is the tree's root.
ZSM::SceneBase& ctrlGlobalScene() {
    ZSSystem::SceneMgr& mgr = ctrlSceneMgr();
    ctrlNeed(mgr.root != nullptr, kZSMainSide_SceneCtrlSceneHeader, 199);
    ZSM::SceneBase* scene = mgr.root->asGameSoundScene();
    ctrlNeed(scene != nullptr, kZSMainSide_SceneCtrlSceneHeader, 199);
    return *scene;
}

// The current scene is the root's child. No child and a child that isn't a sound scene end in the
// same panic, so don't call this between scenes.
ZSM::SceneBase& ctrlCurrentScene() {
    ZSSystem::SceneMgr& mgr = ctrlSceneMgr();
    ctrlNeed(mgr.root != nullptr, kZSMainSide_SceneCtrlSceneHeader, 207);
    ZSSystem::Scene* child = mgr.root->child;
    ZSM::SceneBase* scene = child ? child->asGameSoundScene() : nullptr;
    ctrlNeed(scene != nullptr, kZSMainSide_SceneCtrlSceneHeader, 209, "get sound scene at\ninvalid timming\n");
    return *scene;
}

// The global effect sequence, "se.bms", is the global scene's first.
QAISound* globalSeSound() {
    ZSSystem::SeqBase* se = ctrlGlobalScene().seqMgr.getFirstSeq();
    return se ? se->sound() : nullptr;
}

// With no sequence or no sound the value is dropped, not kept for later: muting before the
// sequence sounds does nothing.
void setGlobalSeVolume(float value) {
    if (QAISound* sound = globalSeSound()) sound->setVolume(value, 0, kFaderSlot);
}

void ctrlSeqSlot(ZSSystem::SeqBase& seq, float value, uint32_t frames, uint8_t slot) {
    if (QAISound* sound = seq.sound()) sound->setVolume(value, frames, slot);
}

// `pan` is where the sound ends up after 80 frames, not where it starts. If no sound started,
// there is nothing to move.
void sweepPairSe(uint32_t id, float pan) {
    QAISound* sound = ZSSystem::SysIF::playSystemSe(id, 0);
    if (!sound) return;
    sound->setPan(pan, kPairSeMoveFrames, kFaderSlot);
    sound->setSurround(1.0f, kPairSeMoveFrames, kFaderSlot);
}

} // namespace

namespace ZSM {

// ------------------------------------------------ the global scene's slots

void playSceneSubSeq(uint32_t streamId) {
    ctrlSceneMgr();
    ctrlGlobalScene().playStream(streamId);
}

void stopSceneSubSeq() {
    ctrlSceneMgr();
    ctrlGlobalScene().getStreamSeq().stopSeq(kSubSeqStopFrames);
}

void muteGlobalSeSeq() { setGlobalSeVolume(0.0f); }
void unmuteGlobalSeSeq() { setGlobalSeVolume(1.0f); }

void muteSceneMainBgm() {
    if (ZSSystem::SeqBase* music = ctrlCurrentScene().seqMgr.getFirstSeq()) ctrlSeqSlot(*music, 0.0f, 0, kDayEndSlot);
}

// ------------------------------------------------------ the current scene

void scenePauseOn() {
    SceneBase& scene = ctrlCurrentScene();
    scene.pauseOn(ZSSystem::SeqBase::kDipped, ZSSystem::EnvSeBase::StartMode::Direct);
    // Every captain's held voice, also where the scene keeps no objects.
    if (scene.isGameScene()) static_cast<Scene_Game&>(scene).stopHeldVoices();
}

void scenePauseOff() { ctrlCurrentScene().pauseOff(); }

// The stream belongs to the global scene, so stopping the current scene's sequences doesn't touch
// it. The global effects are left muted; unmuteGlobalSeSeq brings them back.
void playResultStream() {
    ctrlGlobalScene().playStream(kResultStreamId);
    SceneBase& scene = ctrlCurrentScene();
    ctrlNeed(scene.isGameScene(), kZSMainSide_SceneCtrlHeader, 375);
    scene.stopAllSeq(kResultStopFrames);
    muteGlobalSeSeq();
}

void setVsMarbleDirector(VsMarble which, LayerSwitch on) {
    ctrlSceneMgr();
    ZSSystem::DirectorBase* layer = which == VsMarble::First ? findVsMarbleDirector1() : findVsMarbleDirector2();
    if (!layer) return;
    if (on == LayerSwitch::On)
        layer->turnOn();
    else
        layer->turnOff();
}

float getFarmSoundRange() { return kFarmSoundRange; }

// ------------------------------------------------------- the day's end

void Scene_Game::fadeForSunset(float volume, int32_t frames, int32_t mode) {
    // Music is required in every mode, even one that is neither stop nor fade and so changes
    // nothing.
    ZSSystem::SeqBase* music = seqMgr.getFirstSeq();
    ctrlNeed(music != nullptr, kZSMainSide_SceneCtrlSource, 813);
    // Stopping ignores both volume and frames and takes a fixed 60 frames.
    if (mode == kSunsetStop) {
        stopAllSeq(kSunsetStopFrames);
        return;
    }
    if (mode != kSunsetFade) return;
    // Into silence at the countdown's pace; a level change takes longer.
    const uint32_t span = uint32_t(frames > 0 ? frames : 0);
    // With frames at 60, a volume of 0 is reached in 60 frames and one of 0.5 in 180, while the
    // ambient list below takes 60 either way. A negative count has become a span of 0, not a huge
    // unsigned number.
    ctrlSeqSlot(*music, volume, volume == 0.0f ? span : span * 3, kDayEndSlot);
    if (envSeList) envSeList->setVolumeAll(volume, span, kDayEndSlot);
}

// Several ambient ids share one hurry-up id. No result is itself a key, so mapping twice gives the
// same answer: 16435 becomes 16433, and 16433 falls to the default and stays.
uint32_t Scene_Game::hurryUpEnvSeId(uint32_t id) {
    switch (id) {
    case 16431:
    case 16435:
    case 16437: return 16433;
    case 16432:
    case 16436:
    case 16438: return 16434;
    case 16439:
    case 16443: return 16405;
    case 16440:
    case 16441:
    case 16442:
    case 16444: return 16404;
    default: return id;
    }
}

void Scene_Game::enterHurryUp(uint8_t jumpValue) {
    ZSSystem::SeqBase* music = seqMgr.getFirstSeq();
    ctrlNeed(music != nullptr, kZSMainSide_SceneCtrlSource, 846);
    ctrlNeed(music->getSeqType() == ZSSystem::SeqBase::kJump, kZSMainSide_SceneCtrlSource, 847);
    static_cast<ZSSystem::JumpBgmSeq*>(music)->requestOnFlaggedBeat(int16_t(jumpValue));
    if (!envSeList) return;
    for (QSULink<ZSSystem::EnvSeBase>* link = envSeList->list.getFirst(); link; link = link->getNext())
        link->getObject()->id = hurryUpEnvSeId(link->getObject()->id);
    // The renamed ambient is silenced at once in the day's-end slot; a later fadeForSunset to a
    // volume above 0 raises it again.
    envSeList->setVolumeAll(0.0f, 0, kDayEndSlot);
}

// Neither 16435 nor 16436 is a source here, so a second call changes nothing more. Entries that
// enterHurryUp has already renamed to 16433 no longer match.
void Scene_Game::advanceDirectors() {
    if (!envSeList) return;
    for (QSULink<ZSSystem::EnvSeBase>* link = envSeList->list.getFirst(); link; link = link->getNext()) {
        uint32_t& id = link->getObject()->id;
        if (id == 16431)
            id = 16435;
        else if (id == 16437)
            id = 16436;
    }
}

// ------------------------------------------------------------ the cave

void Scene_Game::clearDirectorMarks() {
    ZSGame::ZibScene::clearDirectorMarks();
    if (envSeList)
        for (uint32_t id : kPairEnvSe) envSeList->offById(id, ZSSystem::IdMatch::Equals);
}

void Scene_Cave::offPairEnvSeAndStartPlayCount() {
    if (envSeList)
        for (uint32_t id : kPairEnvSe) envSeList->offById(id, ZSSystem::IdMatch::Equals);
    // The count goes back to 0 even where there is no ambient list.
    playCount = 0;
}

void Scene_Cave::startPairSePanMove() {
    // The test is strict: at 10 frames nothing plays, at 11 the pair does. Nothing here records
    // that it ran, so the caller must pace it.
    if ((objectFrames & kObjectFramesMask) <= kPairSeWaitFrames) return;
    sweepPairSe(kPairSeLeft, 1.0f);
    sweepPairSe(kPairSeRight, 0.0f);
}

} // namespace ZSM
