// The game's answers to the headset's sound levels, put into their table
// when the game program starts: the common save data's volume bytes and
// setters, the sound system's own volumes, its current scene and system
// sounds, the audio library's track parents and effects root, and the
// volume test's lines of the scene tree. The game program keeps this unit
// whole; tests, which link the module alone, keep the stand-ins. Each call
// into the game runs on the game's heaps, as the VR layer works on the C
// heap.
#include <cstdint>
#include <cstdio>

#include "Game/PlayData/CommonSaveData.h"
#include "Game/Movie/MoviePlayer.h"
#include "QSystem/QAudio/QAISeManager.h"
#include "QSystem/QAudio/QAISound.h"
#include "QSystem/QAudio/QASTrack.h"
#include "System.h"
#include "ZSSystem/Scene.h"
#include "ZSSystem/Seq.h"
#include "ZSSystem/SysIF.h"
#include "pc_port/bramlow_stubs/os/host_heap_flag.h"
#include "pc_port/vr_view/vr_sound.h"

namespace {

Game::CommonSaveData* saveData() { return sys ? sys->getCommonSaveData() : nullptr; }

bool volumeBytes(uint8_t* music, uint8_t* effects) {
    const Game::CommonSaveData* data = saveData();
    if (!data) return false;
    *music = data->bgmVolume;
    *effects = data->seVolume;
    return true;
}

// The save data's setter also moves the sound system's volume.
void setVolume(bool effects, float value) {
    Game::CommonSaveData* data = saveData();
    if (!data) return;
    PcGameHeapScope heaps;
    if (effects)
        data->setSeVolume(value);
    else
        data->setBgmVolume(value);
}

bool systemVolumes(float* music, float* effects) {
    const ZSSystem::SysIF* sound = ZSSystem::SysIF::get();
    if (!sound) return false;
    *music = sound->bgmVolume;
    *effects = sound->seVolume;
    return true;
}

// The current scene is the one below the global root scene: a section's or
// a screen's.
ZSSystem::Scene* currentScene() {
    const ZSSystem::SceneMgr* mgr = ZSSystem::SysIF::get() ? ZSSystem::sceneMgr : nullptr;
    return mgr && mgr->root ? mgr->root->child : nullptr;
}

bool sceneExists() { return currentScene() != nullptr; }

void holdSystemVolumes() {
    ZSSystem::SysIF* sound = ZSSystem::SysIF::get();
    if (!sound) return;
    PcGameHeapScope heaps;
    sound->setBgmVolume(1.0f);
    sound->setSeVolume(1.0f);
}

bool playSystemSe(uint32_t id) {
    if (!ZSSystem::SysIF::get()) return false;
    PcGameHeapScope heaps;
    ZSSystem::SysIF::playSystemSe(id, 0);
    return true;
}

// The volume test's lines: the global scene and the two below it, one line
// per sequence of each. The scene keeps no cast number of its own: the line
// gives the count of sequences the scene holds (its cast) in its place.
constexpr int kLoggedScenes = 3;
constexpr uint8_t kConfigVolumeSlot = ZSSystem::SysIF::kSlotUserVolume;
constexpr uint8_t kDemoVolumeSlot = 2;
constexpr float kNoHandleVolume = -9.0f;

void logScene(int number, const ZSSystem::Scene& scene) {
    const int cast = int(scene.seqMgr.getNumLinks());
    int position = 0;
    for (QSULink<ZSSystem::SeqBase>* link = scene.seqMgr.getFirst(); link; link = link->getNext(), ++position) {
        ZSSystem::SeqBase* seq = link->getObject();
        QAISound* handle = seq->sound();
        const float config = handle ? handle->getVolume(kConfigVolumeSlot) : kNoHandleVolume;
        const float demo = handle ? handle->getVolume(kDemoVolumeSlot) : kNoHandleVolume;
        std::printf("[VR] volume test:   scene %d seq %d cast %d type %u handle %p vol(config) %.2f vol(demo) %.2f%c",
                    number, position, cast, unsigned(seq->getSeqType()), static_cast<void*>(handle), double(config),
                    double(demo), '\n');
    }
}

// Asked once a current scene is known to exist.
void logScenes() {
    const ZSSystem::SceneMgr* mgr = ZSSystem::sceneMgr;
    const ZSSystem::Scene* scene = mgr ? mgr->root : nullptr;
    for (int number = 0; scene && number < kLoggedScenes; ++number, scene = scene->child) logScene(number, *scene);
}

// The folder of the movie the section's player plays; none between movies.
const char* playingCutscene() {
    const Game::MoviePlayer* player = Game::moviePlayer;
    return Game::moviePlays() && player->config ? player->config->folder : nullptr;
}

const bool g_soundCallsInstalled = [] {
    SoundCalls c{};
    c.volumeBytes = volumeBytes;
    c.setVolume = setVolume;
    c.systemVolumes = systemVolumes;
    c.sceneExists = sceneExists;
    c.holdSystemVolumes = holdSystemVolumes;
    c.playSystemSe = playSystemSe;
    c.parentTrack = QASTrack::parentOf;
    c.isEffectsRoot = QAISeManager::isEffectsRoot;
    c.logScenes = logScenes;
    c.playingCutscene = playingCutscene;
    bw_view_set_sound_calls(&c);
    return true;
}();

} // namespace
