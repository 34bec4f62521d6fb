// The game's sound scene manager: the place where a game section, screen or
// area that begins asks for its sound scene. From the scene's description it
// chooses the music (jump, automatic, plain or streamed), the wave scene,
// the boss music beside it and the extra sequences, has the scene made and
// hangs it below the root scene, which it makes once at start-up with the
// music lists, the effect sequence and one stream.
#pragma once

#include <cstdint>

#include "QSystem/QAudio/QAISoundTable.h"
#include "ZSGame/SceneInfo.h"
#include "ZSSystem/Scene.h"
#include "ZSSystem/DirectedSeq.h"
#include "ZSSystem/Seq.h"

namespace ZSGame {

class ConductorList;

// What the game tells the current scene and reads back of it, kept here
// until the scene kinds of play do something with it.
struct SceneMarks {
    uint8_t fightCount = 0;
    // No battle or danger music: the idle voices may sound (the silent
    // scene's answer; a scene of play answers for itself).
    bool calm = true;
    bool isCave = false;
    bool isDemo = false;
    int mainBgmStarts = 0;
    int firstDayStarts = 0;
    // Cleared once the area holds no treasure; nothing of play reads it.
    bool treasureFlag = true;
    int directorMarkClears = 0;
    // The states' clean-ups of the scene's sequence marks, counted.
    int seqStateResets = 0;
    int fadeOutFrames = 0;
    int stage = 0;
    int floor = 0;
    bool started = false;
    // Director 5, the Zibbi-number director: -1 never told, 0 off, 1 on.
    int numberDirector = -1;
    // The scene's kind (0: the story's, before it says).
    int kind = 0;
    bool twoPlayer = false;
    // The commands sent to the main sequence, the last of them.
    int mainSeqCommands = 0;
    int lastMainSeqCommand = -1;
    void sendMainSeqCommand(int command) {
        ++mainSeqCommands;
        lastMainSeqCommand = command;
    }
    // A cave floor's value of its map: its ground material (0-5), which the
    // cave scene hears as its echo.
    int mapValue = 0;
};

// The game's scene: it owns its copy of the description.
struct ZibScene : public ZSSystem::Scene, public SceneMarks {
    explicit ZibScene(uint8_t waveScene, SceneInfo* description = nullptr)
        : ZSSystem::Scene(waveScene), info(description) {}
    ~ZibScene() override;
    // The first day's start: its music comes with its cutscenes, the
    // creatures' sounds start here; the answer is the environment list
    // whose entries the caller switches on (none here).
    virtual ZSSystem::EnvSeMgr* startFirstDay() { return nullptr; }
    // The first day's start with every environment sound it answers
    // switched on. Their start waits for the day's cutscene to set it;
    // without one they start as its end would start them (a fade-in 31
    // frames later).
    enum class DayCutscene : bool { Plays, None };
    void startFirstDaySounds(DayCutscene cutscene = DayCutscene::Plays);
    // The area's last treasure is in: the scene's director marks are
    // cleared (a scene of play also switches its pair of pollution sounds
    // off), counted.
    virtual void clearDirectorMarks() { ++directorMarkClears; }
    void clearTreasureFlag() { treasureFlag = false; }
    // A state's clean-up: the sequences' pending releases from a cutscene's
    // mute are cancelled (a scene of play also cancels its environment
    // sounds' restart), counted.
    virtual void resetSeqState();
    SceneInfo* info;
};

// The music a cave or challenge floor plays, from its conductor name.
struct CaveBgmInfo {
    const char* sequence = nullptr;
    const char* conductor = nullptr;
    uint8_t waveScene = ZSSystem::Scene::kNoWaveScene;
};
// The floor's conductor name of entry `index`, and the sequence and wave
// scene its beginning names. The "new" family's sequence name lives in one
// buffer that the next lookup overwrites.
CaveBgmInfo getCaveBgmInfo(const ConductorList& list, uint8_t index, uint8_t floor);

class ZibSceneMgr : public ZSSystem::SceneMgr {
public:
    // The scene kinds of a description.
    enum Kind : int {
        kGlobal = 0,
        kTutorial = 1,
        kForest = 2,
        kYakushima = 3,
        kLast = 4,
        kBgmTest = 5,
        kChallenge = 6,
        kBattle = 7,
        kTitle = 8,
        kCaveResult = 9,
        kFileSelect = 10,
        kWorldMap = 11,
        kWorldMapIntro = 12,
        kEncyclopedia = 13,
        kCompleteEnding = 14,
        kFinalEnding = 15,
        kVsResult = 16,
        kChallengeSelect = 17,
        kBattleSelect = 19,
        kFirstDay = 20,
        kLastKind = 20,
    };
    static constexpr uint32_t kRootStream = 0xC0011011u;
    static constexpr uint32_t kTitleStream = 0xC0011000u;

    ZibSceneMgr() = default;

    virtual ZibScene* newAndSetCurrentScene(const SceneInfo& info);
    virtual ZibScene* newAndSetGlobalScene();
    virtual ZSSystem::SeqBase* newMainBgm(const char* name, const QAISoundInfo& info) = 0;
    virtual ZSSystem::SeqBase* newBattleBgm(const char* name, const QAISoundInfo& info) = 0;
    virtual ZSSystem::SeqBase* newAutoBgm(const char* conductor, const char* name, const QAISoundInfo& info,
                                          void* parentDirectors) = 0;
    virtual bool isBigBoss() { return false; }
    virtual ZibScene* newGameScene(uint8_t waveScene, SceneInfo* info) = 0;
    // The plain sequences and streams the manager makes itself, set up.
    virtual ZSSystem::SeqBase* newPlainSeq(const char* name, const QAISoundInfo& info);
    virtual ZSSystem::SeqBase* newStream(uint32_t id, const QAISoundInfo& info);
    virtual ZSSystem::SeqBase* newEffectSeq(const char* name, const QAISoundInfo& info);

    // ---- what the game's sections ask of the manager

    // The process's manager while the sound system runs, else null.
    static ZibSceneMgr* get();
    // The current game scene: the root's child while the sound system runs,
    // else the silent scene that keeps the game's marks; null while none.
    static ZibScene* getCurrentScene();
    // Whether a Zibbi's idle voice may sound now: the current scene of
    // play's answer while the sound system runs (false outside play), else
    // the silent scene's calm mark; false while no scene is there.
    static bool isIdleVoiceAllowed();
    // The current scene's fade-out: every sequence of the root's child
    // fades to silence over the frames, and the scene keeps the frames it
    // was told. The root alone is the current scene before the first
    // section's own: it holds the run's effect sequence and shared stream,
    // which play on. False without a root.
    bool fadeOutCurrentScene(uint32_t frames);
    // The same on the process's manager while the sound system runs, else
    // on the silent scene; false while no scene is there.
    static bool fadeOutScene(uint32_t frames);
    static void raiseFightCount() {
        if (ZibScene* scene = getCurrentScene()) ++scene->fightCount;
    }
    // The scene for a description, its resources loaded; the previous one
    // is deleted first. Without the sound system the silent scene's marks
    // are cleared instead and its kind set.
    static ZibScene& createScene(const SceneInfo& info);
    static ZibScene& createScene(int kind);
    static void deleteScene();
    // A scene present with cleared marks. Tests only.
    static void resetForTest();

    // The silent scene, and whether it counts as present.
    static ZibScene sScene;
    inline static bool sHasScene = true;

protected:
    ZSSystem::SeqBase* initMainBgm(const SceneInfo& info, uint8_t& waveScene);
    ZSSystem::SeqBase* initBossBgm(uint8_t& waveScene);
    void initAdditionalBgm(const SceneInfo& info, ZibScene& scene);

private:
    ZSSystem::SeqBase* initCaveBgm(const CaveFloorInfo& floor, uint8_t& waveScene);
    ZSSystem::SeqBase* autoBgmFromList(const char* path, uint8_t index, uint8_t floor, uint8_t& waveScene);
    ZSSystem::SeqBase* initGroundBgm(int kind, uint8_t& waveScene);
};

// The special cave: the fourth of an area's caves, not the test cave.
bool isSpecialCave(const SceneInfo& info);

// The scene's boss music: its second sequence when that is the middle or
// the big boss's jump music, else null.
ZSSystem::SeqBase* getBossSeq(ZSSystem::Scene& scene);
// The current scene's first sequence when it is a directed music, else
// null. The scene manager and its root must exist.
ZSSystem::DirectedBgm* getMainDirectedBgm();
// The same, but a current scene with a directed first music must exist.
ZSSystem::DirectedBgm* getCurrentDirectedBgm();
// The main music keeps a straight beat while the first captain leads and
// swings under the second; nothing without a directed main music.
void setMainBgmSwingOff();
void setMainBgmSwingOn();

} // namespace ZSGame
