// The sound interface the system layer drives, over the sound-system object
// and the game's scene manager.
#include <cstdio>

#include "QSystem/QAudio/QAIBasic.h"
#include "QSystem/QAudio/QAISound.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "QSystem/QKernel/QKRSolidHeap.h"
#include "QSystem/QUtility/QUTException.h"
#include "ZSM/ObjMgr.h"
#include "ZSM/ObjCalc.h"
#include "ZSM/SceneCtrl.h"
#include "ZSM/SceneMgr.h"
#include "ZSM/Scenes.h"
#include "ZSM/WorldMapRocket.h"
#include "ZSM/SeHelpers.h"
#include "ZSM/SeSound.h"
#include "ZSSystem/Scene.h"
#include "ZSSystem/SysIF.h"
#include "hooks/sound.h"

namespace {

// The root scene's stream, which the boot's greeting plays on.
constexpr uint32_t kSoundSysIFRootStreamIndex = 1;
constexpr uint32_t kSoundSysIFAllFree = 0xFFFFFFFFu;

// Null when the manager, its root or the root's child is absent; the callers below take null as
// nothing to act on.
ZSSystem::Scene* currentScene() {
    ZSGame::ZibSceneMgr* mgr = ZSGame::ZibSceneMgr::get();
    return mgr && mgr->root ? mgr->root->child : nullptr;
}

// Asks for less than currentScene: the root alone is enough, since the jingles play there even
// when no child scene exists.
bool globalSceneExists() {
    ZSGame::ZibSceneMgr* mgr = ZSGame::ZibSceneMgr::get();
    return mgr && mgr->root;
}

// A negative index is refused before the conversion, which would turn -1 into 4294967295.
ZSSystem::SeqBase* currentSeq(int index) {
    ZSSystem::Scene* scene = currentScene();
    return scene && index >= 0 ? scene->seqMgr.getSeq(uint32_t(index)) : nullptr;
}

// The return type is deduced, so this body must stay above its callers. The cast gives null both
// for an empty slot and for a sequence that is not a stream.
auto* rootStream() {
    ZSGame::ZibSceneMgr* mgr = ZSGame::ZibSceneMgr::get();
    ZSSystem::SeqBase* seq = mgr && mgr->root ? mgr->root->seqMgr.getSeq(kSoundSysIFRootStreamIndex) : nullptr;
    return dynamic_cast<ZSSystem::StreamBgm*>(seq);
}

// The global scene on a solid heap of its own, shrunk to what it holds.
void makeGlobalScene(ZSGame::ZibSceneMgr& mgr) {
    // The caller's heap is remembered so it can be made current again. In between, the new heap is
    // current and takes what the scene allocates from the current heap; if it could not be
    // created, the scene is built on the caller's heap instead.
    QKRHeap* entry = QKRHeap::getCurrentHeap();
    QKRSolidHeap* heap = QKRSolidHeap::create(kSoundSysIFAllFree, entry, false);
    if (heap) heap->becomeCurrentHeap();
    mgr.newAndSetGlobalScene();
    if (entry) entry->becomeCurrentHeap();
    // Shrinking comes last, when the scene is built and the heap's final content is known.
    if (heap) heap->adjustSize();
    // The bank manager loads no waves at start-up: the root's group, which
    // the system sounds play, and the effect sequence, which starts itself
    // as its data arrives, are loaded by the system's second load job
    // (zs_load_current_scene_resources) and kept for the run.
}

} // namespace

bool zs_sound_system_exists() { return ZSSystem::SysIF::get() != nullptr; }

void zs_load_current_scene_resources() {
    ZSGame::ZibSceneMgr* mgr = ZSGame::ZibSceneMgr::get();
    ZSSystem::Scene* scene = currentScene();
    // Before any child scene exists the root's own resources are loaded; with neither, the program
    // stops.
    if (!scene && mgr) scene = mgr->root;
    if (!scene) QUTException::panic("src/plugProjectFenmoreU/soundSysIF", __LINE__, "no current sound scene\n");
    scene->loadResourcesAndWait();
}

const char* zs_sound_data_fault(const void* initData, std::uint32_t size) {
    return QAIBasic::findInitDataFault(initData, size, QAIBasic::InitDataNeeds::SoundAndStreamTables);
}

bool zs_create_sound_system(QKRHeap* heap, void* initData, std::uint32_t size, const char* name) {
    ZSM::Factory factory;
    factory.parentHeap = heap;
    factory.driverSize = ZSM::Factory::kDriverSize;
    factory.soundData = initData;
    factory.soundDataSize = size;
    factory.soundDataName = name;
    // Effects must be made as SeSound: SoundHandle::setDistance passes its distances on only to a
    // sound of that class. The factory's fields are all filled in before newSoundSystem runs.
    factory.effectHook = &ZSM::SeSound::create;
    factory.newSoundSystem();
    // Success is judged by whether a scene manager now exists; without one no global scene is made
    // and the caller gets false.
    ZSGame::ZibSceneMgr* mgr = ZSGame::ZibSceneMgr::get();
    if (!mgr) return false;
    std::printf("[PC Port] Audio: ZSM/QAI sound system created\n");
    makeGlobalScene(*mgr);
    return true;
}

void zs_sound_frame() {
    if (ZSSystem::SysIF* sys = ZSSystem::SysIF::get()) sys->exec();
}

void zs_stop_all_sound() {
    if (ZSSystem::SysIF* sys = ZSSystem::SysIF::get()) sys->stopAllSound();
}

bool zs_sound_reset_done() {
    const ZSSystem::SysIF* sys = ZSSystem::SysIF::get();
    // With no sound system there is nothing to shut down, so the answer is true and a caller
    // waiting for it does not wait forever.
    return !sys || sys->getShutdownState() == 2;
}

void zs_play_system_se(std::uint32_t id) { ZSSystem::SysIF::playSystemSe(id, 0); }

void zs_start_se_at(std::uint32_t id, const float* position) {
    // The cast needs position to point at three floats in a row: x, y, z.
    ZSM::startSeAt(id, reinterpret_cast<const pc_vec3*>(position));
}

void zs_sensor_beat(float nearness) { ZSM::startSensorBeep(nearness); }

void zs_sensor_state_beeps(int state, float flashRatio) {
    // States outside 0..255 are dropped before the narrowing, which would turn 256 into 0 and -1
    // into 255.
    if (state >= 0 && state <= 0xFF) ZSM::startSensorTick(uint8_t(state), flashRatio);
}

// The handle is the address of the caller's own pointer, used as a QAISound slot. It should
// outlive the held sound, and the same address goes to zs_stop_held_se.
void zs_hold_system_se(std::uint32_t id, void** handle) {
    ZSSystem::SysIF::startSystemSe(id, reinterpret_cast<QAISound**>(handle), 0);
}

void zs_stop_held_se(void** handle) {
    // The handle itself must not be null, though the slot may be empty. The sound is copied out
    // first, so stop and releaseHolder act on the same object whatever becomes of the slot.
    QAISound* sound = *reinterpret_cast<QAISound**>(handle);
    if (!sound) return;
    sound->stop(0);
    sound->releaseHolder();
}

void zs_set_bgm_volume(float volume) {
    if (ZSSystem::SysIF* sys = ZSSystem::SysIF::get()) sys->setBgmVolume(volume);
}

void zs_set_se_volume(float volume) {
    if (ZSSystem::SysIF* sys = ZSSystem::SysIF::get()) sys->setSeVolume(volume);
}

float zs_music_volume() {
    const ZSSystem::SysIF* sys = ZSSystem::SysIF::get();
    // A silent run reports full volume.
    return sys ? sys->bgmVolume : 1.0f;
}

bool zs_boot_stream_busy() {
    ZSSystem::StreamBgm* stream = rootStream();
    // No root stream counts as not busy, so a boot without sound is not held up by its greeting.
    return stream && stream->isPlaying();
}

void zs_boot_start_stream(std::uint32_t id) {
    if (ZSSystem::StreamBgm* stream = rootStream()) {
        // The id is set before startSeq so that the start uses this stream and not an earlier one.
        stream->setStreamId(id);
        stream->startSeq();
    }
}

bool zs_fade_out_current_scene(std::uint16_t frames) { return ZSGame::ZibSceneMgr::fadeOutScene(frames); }

void zs_create_game_scene(int kind) {
    if (ZSGame::ZibSceneMgr::get()) ZSGame::ZibSceneMgr::createScene(kind);
}

void zs_start_scene_bgm() {
    if (ZSSystem::Scene* scene = currentScene()) scene->startMainSeq();
}

void zs_delete_current_scene() {
    if (ZSGame::ZibSceneMgr* mgr = ZSGame::ZibSceneMgr::get()) mgr->deleteCurrentScene();
}

void zs_seq_start(int index) {
    if (ZSSystem::SeqBase* seq = currentSeq(index)) seq->startSeq();
}

void zs_seq_stop(int index, int fadeFrames) {
    // A negative fade becomes 0 before the unsigned conversion: -1 would otherwise ask for
    // 4294967295 frames, while 30 stays 30.
    if (ZSSystem::SeqBase* seq = currentSeq(index)) seq->stopSeq(uint32_t(fadeFrames > 0 ? fadeFrames : 0));
}

// The screens' jingles play in the global scene's stream slot; the movie
// player stops that same slot, so a jingle never outlives its screen.
void zs_play_scene_sub_seq(std::uint32_t part) {
    if (globalSceneExists()) ZSM::playSceneSubSeq(part);
}
void zs_stop_scene_sub_seq() {
    if (globalSceneExists()) ZSM::stopSceneSubSeq();
}
void zs_reset_scene_idle_counter() {
    // Only a scene of play has this counter, so other scenes and a silent run skip the call.
    if (ZSM::Scene_Game* scene = ZSM::currentGameScene()) scene->resetIdleCounter();
}
void zs_stop_all_seq(int fadeFrames) {
    // The fade is clamped at 0 as in zs_seq_stop.
    if (ZSSystem::Scene* scene = currentScene()) scene->stopAllSeq(uint32_t(fadeFrames > 0 ? fadeFrames : 0));
}
void zs_mute_scene_main_bgm() {
    if (currentScene()) ZSM::muteSceneMainBgm();
}
void zs_advance_game_scene_directors() {
    if (ZSM::Scene_Game* scene = ZSM::currentGameScene()) scene->advanceDirectors();
}
void zs_pause_scene_seqs(int state) {
    // The number is cast without a check, so callers must pass a value of PauseState.
    if (ZSSystem::Scene* scene = currentScene()) scene->seqMgr.pauseOnAll(ZSSystem::SeqBase::PauseState(state));
}
void zs_select_movie_sound_parm(int row) { ZSM::CreaturePrm::runInstance().selectMovieCurve(row); }
void zs_create_obj_mgr() {
    // One manager at a time: a second create without zs_delete_obj_mgr in between stops the
    // program.
    if (ZSM::objMgr) QUTException::panic("include/ZSSystem/ZSCommon", 118, "Z2Assert");
    ZSM::objMgr = new ZSM::ObjMgr();
}
void zs_delete_obj_mgr() {
    // The pointer must still be set while the destructor runs: ObjMgr compares it with itself to
    // know it is the game's manager, and only then clears EnemyBigBoss::instance. Deleting when
    // none exists does nothing.
    delete ZSM::objMgr;
    ZSM::objMgr = nullptr;
}

// The surface HUD's day-end countdown steers the current game scene's
// music; with none (a silent run, a 2D scene) its music steps are skipped.
bool zs_game_scene_exists() { return ZSM::currentGameScene() != nullptr; }
void zs_change_main_bgm_volume(float volume, int frames, int mode) {
    if (ZSM::Scene_Game* scene = ZSM::currentGameScene()) scene->fadeForSunset(volume, frames, mode);
}
void zs_scene_pause_on() {
    // Tests the scene manager only, not the current scene, so the call goes through even when the
    // root has no child.
    if (ZSSystem::sceneMgr) ZSM::scenePauseOn();
}
void zs_scene_pause_off() {
    if (ZSSystem::sceneMgr) ZSM::scenePauseOff();
}
void zs_switch_jump_bgm(int part) {
    // The part is cut to 8 bits, so it must lie in 0..255; 256 would arrive as 0.
    if (ZSM::Scene_Game* scene = ZSM::currentGameScene()) scene->enterHurryUp(uint8_t(part));
}
void zs_world_map_rocket_update(float x, float y) {
    // Without a world map rocket the position is dropped, not kept for a later one.
    if (ZSM::WorldMapRocket* rocket = ZSM::getWorldMapRocket()) rocket->update(x, y);
}
void zs_world_map_rocket_mode(int mode) {
    if (ZSM::WorldMapRocket* rocket = ZSM::getWorldMapRocket()) rocket->setState(mode);
}
