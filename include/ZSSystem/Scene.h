// The sound scene tree: a chain of scenes from the global root scene down
// through the current game scene, each owning its sequences, its wave data
// and at most one child. A live-scene registry of 64 slots records every
// scene that exists, so that a parent never follows a link into freed memory.
#pragma once

#include <cstdint>

#include "QSystem/QSupport/QSUPtrList.h"
#include "ZSGame/SceneInfo.h"
#include "ZSSystem/Seq.h"
#include "pc_port/bramlow_stubs/os/os_mutex.h"

namespace ZSM {
class Scene_Game;
class SceneBase;
} // namespace ZSM

class QASTrack;

namespace ZSSystem {

class EnvSeMgr;
class Scene;
class WaveLoader;

// Loads in flight: whoever starts an asynchronous load adds one, its
// completion takes one away, both under the mutex.
class LoadCounter {
public:
    LoadCounter();
    void add();
    void done();
    int count();

private:
    pc_os_mutex_record mutex{};
    int loads = 0;
};

// A scene's sequences, in the order they were appended; deleting it deletes
// them.
class SeqMgr : public QSUList<SeqBase> {
public:
    explicit SeqMgr(Scene* owner) : scene(owner) {}
    ~SeqMgr();
    SeqMgr(const SeqMgr&) = delete;
    SeqMgr& operator=(const SeqMgr&) = delete;

    // Each sequence's frame, then the directors of those with a sound.
    void execAll();
    // Index 0 is the first appended; null beyond the count.
    SeqBase* getSeq(uint32_t index) const;
    SeqBase* getFirstSeq() const { return getSeq(0); }
    SeqBase* findSeqByTrack(const QASTrack* track) const;
    SeqBase* findSeqByRootTrack(const QASTrack* track) const;
    bool isAnyPlaying() const;
    void stopAll(uint32_t fadeFrames);
    void loadAll(LoadCounter* loads);
    void pauseOnAll(SeqBase::PauseState state);
    void pauseOffAll();
    // Every sequence's pause released at the next frame, or not.
    void reservePauseOffAll();
    void cancelPauseOffAll();

    Scene* scene;
};

class Scene {
public:
    static constexpr uint8_t kNoWaveScene = 255;

    explicit Scene(uint8_t waveScene);
    virtual void afterConstruct() {}
    virtual ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    virtual void loadResources(LoadCounter& loads);
    virtual void loadResourcesAndWait();
    virtual void exec();
    virtual void startMainSeq();
    virtual void stopMainSeq(uint32_t fadeFrames);
    virtual void stopAllSeq(uint32_t fadeFrames);
    // The game's own sound scenes answer themselves: every effect asks its
    // end scene this, so it is one call rather than a cast.
    virtual ZSM::SceneBase* asGameSoundScene() { return nullptr; }

    void appendSeq(SeqBase* seq);
    void adoptChild(Scene* newChild);
    void adaptTo(Scene** slot);
    void detachFromParent();

    Scene* child = nullptr;
    WaveLoader* waveLoader = nullptr;
    Scene** adaptSlot = nullptr;
    SeqMgr seqMgr;
};

class SceneMgr {
public:
    SceneMgr() = default;
    virtual ~SceneMgr() = default;
    SceneMgr(const SceneMgr&) = delete;
    SceneMgr& operator=(const SceneMgr&) = delete;

    virtual void exec();

    void refreshEndScene();
    SeqBase* findSeqByTrack(const QASTrack* track) const;
    SeqBase* findSeqByRootTrack(const QASTrack* track) const;
    // Stops every sequence of the scene and its descendants, runs sound
    // frames until they are silent, then detaches and deletes them.
    void deleteScene(Scene* scene);
    void deleteCurrentScene();

    Scene* root = nullptr;
    Scene* endScene = nullptr;

    // Counted for the sections' tests of their ends.
    int deletedScenes = 0;
    // The playing game scene; null while none is made.
    ZSM::Scene_Game* gameScene = nullptr;
    // The current game scene's frame counter.
    int sceneFrame = 0;
};

// The scene manager the sound system runs; null until the sound system
// makes it.
extern SceneMgr* sceneMgr;

// Whether a scene is in the live-scene registry (its address only is
// compared). The lookup and removal by block are the kernel's hooks
// (include/QSystem/QKernel/hooks/sound.h).
bool isLiveScene(const Scene* scene);
// The registry's slots (null when empty or out of range), and the removal of
// one scene from it.
inline constexpr int kLiveSceneSlotCount = 64;
Scene* liveSceneInSlot(int slot);
void forgetLiveScene(const Scene* scene);
// Test-only: every slot empty, the log switch read again.
void resetLiveScenesForTests();

} // namespace ZSSystem
