// The sound scene tree: a chain of scenes from the global root scene down
// through the current game scene, each owning its sequences, its wave data
// and at most one child. A live-scene registry of 64 slots records every
// scene that exists, so that a parent never follows a link into freed memory.
#pragma once

#include <cstdint>

#include "QSystem/QSupport/QSUPtrList.h"
#include "ZSGame/SceneInfo.h"
#include "pc_port/bramlow_stubs/os_mutex.h"

namespace ZSM {
class Scene_Game;
}

class QAISound;
class QASTrack;

namespace ZSSystem {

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

// What a scene holds of a sequence: its frame, its start and stop, its
// loads and the sound it plays. The sequence kinds derive from it.
class SeqBase {
public:
    SeqBase() : link(this) {}
    virtual ~SeqBase() = default;
    SeqBase(const SeqBase&) = delete;
    SeqBase& operator=(const SeqBase&) = delete;

    virtual void exec() = 0;
    virtual void execDirector() {}
    virtual void startSeq() = 0;
    virtual void stopSeq(uint32_t fadeFrames) = 0;
    // Adds one to the counter for each load it starts.
    virtual void loadResource(LoadCounter& loads) = 0;
    virtual bool isPlaying() = 0;
    // The sound playing now, or null.
    virtual QAISound* sound() = 0;
    // Whether the track is the current sound's root track or one of its
    // sub-tracks.
    virtual bool ownsTrack(const QASTrack* track) = 0;
    // The root track recorded when it started.
    virtual const QASTrack* rootTrack() = 0;

    QSULink<SeqBase> link;
};

// A scene's sequences, in the order they were appended; deleting it deletes
// them.
class SeqMgr : public QSUList<SeqBase> {
public:
    explicit SeqMgr(Scene* owner) : scene(owner) {}
    ~SeqMgr();
    SeqMgr(const SeqMgr&) = delete;
    SeqMgr& operator=(const SeqMgr&) = delete;

    void exec();
    // Index 0 is the first appended; null beyond the count.
    SeqBase* at(uint32_t index) const;
    SeqBase* findByTrack(const QASTrack* track) const;
    SeqBase* findByRootTrack(const QASTrack* track) const;
    bool anyPlaying() const;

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

    // The game's own scene making is not built on the tree yet: a new scene
    // is only remembered and its start counted, the ends counted.
    void createNewScene(const ZSGame::SceneInfo& info) {
        lastScene = info;
        ++createdScenes;
    }
    void startCurrentScene() { ++startedScenes; }
    ZSGame::SceneInfo lastScene;
    int createdScenes = 0;
    int startedScenes = 0;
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
