// The game's sound scenes, one kind per game situation: the global scene of
// the whole run, the plain 2D screens, the world map, the encyclopedia, and
// the scenes of play (field, cave floor, challenge or two-player battle).
// Each says what its creature sounds hear (camera volume, echo, whether a
// sound may start at all), and the scenes of play run the listeners, the
// environment sounds and the boss music's battles.
#pragma once

#include <cstdint>

#include "QSystem/QSupport/QSUPtrList.h"
#include "ZSGame/SeMgr.h"
#include "ZSGame/ZibSceneMgr.h"
#include "ZSM/WorldMapRocket.h"
#include "ZSM/ZibbiChorus.h"
#include "ZSM/ObjMgr.h"
#include "ZSSystem/EnvSe.h"

namespace ZSM {

class Creature;
class CreatureObj;
class EnemyBoss;
class EnvSeNearestSet;
class ObjMgr;
namespace BossBgmFader {
class Mgr;
}

class SceneBase : public ZSGame::ZibScene {
public:
    // Echo of an ordinary scene.
    static constexpr float kDefaultEcho = 0.08f;
    // Camera volume of the scenes without creature sounds.
    static constexpr float kFlatCameraVolume = 0.8f;

    SceneBase(uint8_t waveScene, ZSGame::SceneInfo* description);

    virtual float getCameraVolume(uint8_t listener) = 0;
    virtual ZSSystem::EnvSeMgr* getEnvSeList() { return nullptr; }
    virtual float getEchoLevel() { return kDefaultEcho; }
    virtual bool isDemoScene() { return false; }
    virtual bool isSePlayable(Creature* object, uint32_t id);
    virtual void setCamInfo();
    virtual bool isGameScene() { return false; }
    virtual void pauseOn(ZSSystem::SeqBase::PauseState seqMode, ZSSystem::EnvSeBase::StartMode envMode);
    virtual void pauseOff();
    virtual void onDemoStart() {}
    virtual void onDemoEnd() {}

    SceneBase* asGameSoundScene() override { return this; }

    ZSGame::SceneInfo& getInfo();
    // The global scene's stream slot, and a stream played on it.
    ZSSystem::StreamBgm& getStreamSeq();
    void playStream(uint32_t streamId);
};

class Scene_Global : public SceneBase {
public:
    using SceneBase::SceneBase;
    // The music lists end with the run.
    ~Scene_Global() override;
    float getCameraVolume(uint8_t) override { return 0.0f; }
    bool isSePlayable(Creature* object, uint32_t id) override;
};

class Scene_NoObjects : public SceneBase {
public:
    using SceneBase::SceneBase;
    float getCameraVolume(uint8_t) override { return kFlatCameraVolume; }
};

class Scene_WorldMap : public Scene_NoObjects {
public:
    Scene_WorldMap(uint8_t waveScene, ZSGame::SceneInfo* description);
    // The scene owns its rocket: made and deleted with it.
    ~Scene_WorldMap() override;
    WorldMapRocket* rocket;
};

// The scene a cutscene hangs below the current game scene while it plays:
// as the end scene it decides which creature sounds are heard, those of the
// creatures that take part in the cutscene; a sound of no creature only
// sounds in the take-off's cutscene, whose ship keeps its engine running.
class Scene_Demo : public SceneBase {
public:
    using SceneBase::SceneBase;
    float getCameraVolume(uint8_t) override { return kFlatCameraVolume; }
    bool isDemoScene() override { return true; }
    bool isSePlayable(Creature* object, uint32_t id) override;

    uint8_t takeoff = 0;
};

class Scene_Objects : public SceneBase {
public:
    static constexpr int32_t kNotStarted = int32_t(0xF0000000u);

    Scene_Objects(uint8_t waveScene, ZSGame::SceneInfo* description);
    ~Scene_Objects() override;
    void exec() override;
    void startMainSeq() override;
    float getCameraVolume(uint8_t listener) override { return cameraMgr->getFactor(listener); }
    bool isSePlayable(Creature*, uint32_t) override { return started != 0; }
    virtual void startObjectSounds();
    // The last-floor banner's hook: a scene whose object sounds are still
    // held back lets them through from now on, its frame count from 0.
    void resetIdleCounter() { Scene_Objects::startObjectSounds(); }
    // The creature sound object manager steps this scene's objects: the
    // instance must exist. Its destructor detaches the scene again.
    void attachObjMgr();
    void detachObjMgr();

    ZSGame::CameraMgr* cameraMgr;
    ObjMgr* objMgr = nullptr;
    uint8_t started = 0;
    int32_t objectFrames = kNotStarted;

private:
    void updateListenerCameras();
};

class Scene_Zukan : public Scene_Objects {
public:
    using Scene_Objects::Scene_Objects;
    float getCameraVolume(uint8_t) override { return kFlatCameraVolume; }
    // Only the categories the encyclopedia's creatures use.
    bool isSePlayable(Creature* object, uint32_t id) override;
};

class Scene_Game : public Scene_Objects {
public:
    static constexpr int32_t kNotCounting = -1;

    Scene_Game(uint8_t waveScene, ZSGame::SceneInfo* description);
    ~Scene_Game() override;
    void afterConstruct() override;
    void exec() override;
    void startMainSeq() override;
    void stopMainSeq(uint32_t fadeFrames) override;
    void stopAllSeq(uint32_t fadeFrames) override;
    ZSSystem::EnvSeMgr* getEnvSeList() override { return envSeList; }
    bool isGameScene() override { return true; }
    void pauseOn(ZSSystem::SeqBase::PauseState seqMode, ZSSystem::EnvSeBase::StartMode envMode) override;
    void pauseOff() override;
    void onDemoStart() override;
    ZSSystem::EnvSeMgr* startFirstDay() override;

    virtual bool isCave() { return false; }
    virtual void bossBattleStart(EnemyBoss* boss, int16_t part);
    virtual void bossBattleEnd(EnemyBoss* boss);
    virtual bool isBossFloor() { return false; }
    virtual bool isIdleVoiceAllowed();
    virtual bool isPlayCounting() { return false; }
    virtual int32_t getPlayCount() { return kNotCounting; }

    // The day's end: the music's day-end slot moved to `volume` (mode 0;
    // a fade to silence over `frames`, any other over three times that,
    // the environment sounds over `frames`), or every music stopped
    // (mode 1).
    enum SunsetMode : int32_t { kSunsetFade = 0, kSunsetStop = 1 };
    void fadeForSunset(float volume, int32_t frames, int32_t mode);
    // The jump music asked for the hurry-up part; the ambient sounds swap
    // to their hurry-up kinds and fall silent on their day-end slot.
    void enterHurryUp(uint8_t jumpValue);
    // Noon: the ambient sounds of the morning phase (16431, 16437) move on
    // to their afternoon phase (16435, 16436).
    void advanceDirectors();
    // The hurry-up kind of an ambient sound id.
    static uint32_t hurryUpEnvSeId(uint32_t id);
    // The environment builder hands its list over; null stops the program.
    void setEnvSeList(ZSSystem::EnvSeMgr* list);
    // A boss whose battle ends joins the scene's list (once).
    void addEndingBoss(EnemyBoss* boss);
    // The marks the area's last treasure clears: the director marks switch
    // the pair of pollution sounds (12409, 12410) off.
    void clearDirectorMarks() override;
    void resetSeqState() override;

    // The bosses whose battle is ending, stepped once a frame.
    QSUList<EnemyBoss> bossList;
    ZSSystem::EnvSeMgr* envSeList = nullptr;
    int32_t frameCount = kNotCounting;
    BossBgmFader::Mgr* fader = nullptr;
    ZibbiChorus* chorus;
    EnvSeNearestSet* extraEnv = nullptr;

    // The captains' held voice lines stopped.
    void stopHeldVoices();

protected:
    // What a pause or a cutscene stops at once: the captains' two loops,
    // their held voice lines, the Zibbis' nine loops.
    static constexpr uint32_t kCaptainLoopIds[2] = {10347, 10242};
    static constexpr uint32_t kZibbiLoopFirst = 10366, kZibbiLoopLast = 10374;
    template <class F>
    void forEachOfCast(Creature::CastType cast, F&& step);
    void stopCaptainLoops();
    void stopZibbiLoops();
    void decideFader(bool keep);
    void releaseEnvSounds();
    void startMusic();
    void applyModeFactor();
    void shareFrameCount();
    void releaseDippedMusic();
    void stepEndingBosses();
    // The bosses registered with the fader still in battle, and the boss
    // music's last section.
    bool anyBossFighting() const;
    bool bossPartRule(EnemyBoss* boss);
};

class Scene_Ground : public Scene_Game {
public:
    using Scene_Game::Scene_Game;
    void exec() override;
    bool isPlayCounting() override { return playCount != kNotCounting; }
    int32_t getPlayCount() override { return playCount; }
    void startPlayCount() { playCount = 0; }

    int32_t playCount = kNotCounting;
};

class Scene_Cave : public Scene_Game {
public:
    Scene_Cave(uint8_t waveScene, ZSGame::SceneInfo* description);
    void afterConstruct() override;
    void exec() override;
    void startMainSeq() override;
    float getEchoLevel() override { return echoLevel; }
    bool isCave() override { return true; }
    void bossBattleStart(EnemyBoss* boss, int16_t part) override;
    void bossBattleEnd(EnemyBoss* boss) override;
    bool isBossFloor() override;
    bool isIdleVoiceAllowed() override;
    bool isPlayCounting() override { return playCount != kNotCounting; }
    int32_t getPlayCount() override { return playCount; }
    // The floor's pair of ambient sounds off, and the play count started.
    void offPairEnvSeAndStartPlayCount();
    // The pair of system sounds that sweep left and right into the
    // surround, once the object sounds have run for more than 10 frames.
    void startPairSePanMove();

    // The echo of a floor's ground material (its map value 0 to 5).
    static float echoOfMapValue(int32_t mapValue);

    uint8_t bossMusicStarted = 0;
    float echoLevel;
    int32_t playCount = kNotCounting;

protected:
    void startBossFloor();
};

class Scene_Challenge : public Scene_Cave {
public:
    using Scene_Cave::Scene_Cave;
    void startMainSeq() override;
    bool isIdleVoiceAllowed() override;
};

// The game scene below the root as the scenes of play see it: null in a
// silent run (no scene manager) or when the current scene is not one; with
// a manager its root must exist.
Scene_Game* currentGameScene();
// The end scene as a scene of this layer, or null.
SceneBase* endSceneBase();

// The music-dip release's time, for tests.
float vrDipSecondsForTests();
void resetVrDipForTests();

} // namespace ZSM
