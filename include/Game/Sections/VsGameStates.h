// Defined in src/plugProjectTervaneU/sections/vs.
// The two-player and challenge section's states: the stage select (title),
// the floor load and the challenge result, with the argument records they
// hand each other. Play itself is the game state.
#pragma once

#include <cstdint>

#include "Controller.h"
#include "Game/GamePlayCommonData.h"
#include "Game/PlayData/Highscore.h"
#include "Game/Sections/VsGameSection.h"
#include "Delegate.h"
#include "Screen/Game2DMgr.h"

class QKRHeap;

namespace Game::VsGame {

struct TitleArg : StateArg {
    explicit TitleArg(bool clear = false) : clearPrevious(clear ? 1 : 0) {}
    // The last floor's world is still built and is torn down first.
    uint8_t clearPrevious;
};

struct LoadArg : StateArg {
    LoadArg(int direct = 0, bool next = false) : directStart(direct), nextFloor(next ? 1 : 0) {}
    // Non-zero enters the battle state without intro instead of play.
    int32_t directStart;
    // The current floor's world is torn down before loading.
    uint8_t nextFloor;
};

struct ResultArg : StateArg {
    explicit ResultArg(bool clear) : cleared(clear ? 1 : 0) {}
    uint8_t cleared;
};

// The record the challenge result screen shows.
struct ChallengeResult {
    static constexpr uint32_t kOnePlayer = 0x1;
    static constexpr uint32_t kCleared = 0x2;
    static constexpr uint32_t kNoLoss = 0x4;
    static constexpr uint32_t kWasCleared = 0x8;
    static constexpr uint32_t kWasComplete = 0x10;
    uint32_t flags = 0;
    int32_t stageIndex = 0;
    int32_t timeLeft = 0;
    int32_t pointsScore = 0;
    int32_t zibbiScore = 0;
    int32_t total = 0;
    int32_t stageNumber = 0;
    Highscore scoreTable;
};

// The challenge stages as the stage select shows them: each stage's shown
// number, time, sprays (kind 0, kind 1), start Zibbis, one- and two-player
// tables, stage number and its marks (open 1, cleared 2, complete 4; newly
// opened 8, cleared 16, completed 32: each news shown once).
struct Challenge2DStage {
    static constexpr uint32_t kOpen = 0x1;
    static constexpr uint32_t kCleared = 0x2;
    static constexpr uint32_t kComplete = 0x4;
    static constexpr uint32_t kNewlyOpened = 0x8;
    static constexpr uint32_t kNewlyCleared = 0x10;
    static constexpr uint32_t kNewlyCompleted = 0x20;
    int number = 0;
    float time = 0.0f;
    int sprays[2] = {};
    ZibbiContainer zibbis;
    Highscore scores[2];
    int stageNumber = 0;
    uint32_t flags = 0;
    // The stage's cave floors.
    int floors = 0;
};
struct Challenge2DStageList {
    static constexpr int kStages = 30;
    // An index outside the list stops the program.
    const Challenge2DStage& getStage(int index) const;
    Challenge2DStage stages[kStages];
};
// The battle stages: their numbers.
struct Vs2DStageList {
    // An index outside the list stops the program.
    int getStageNo(int index) const;
    int count = 0;
    int numbers[StageText::kMaxRecords] = {};
};

// The battle's edit number from player 1's stick: past 0.5, right 0, up 1,
// left 2, down -1; else -2.
int editNumberFromStick(float x, float y, float deflection);
// Whether the section's load job (on its load command) is done; a job runs
// at once where no loader thread runs.
void queueSectionJob(VsGameSection* section, IDelegate* job);
bool sectionJobDone(VsGameSection* section);

// The screens' heap of the title and result states: all the free memory of
// the heap current when it opens, current itself until it closes, when
// everything in it goes and the heap before it is current again. Nothing
// happens where no heap is current.
struct ScreenHeap {
    ScreenHeap() = default;
    ~ScreenHeap() { close(); }
    ScreenHeap(const ScreenHeap&) = delete;
    ScreenHeap& operator=(const ScreenHeap&) = delete;
    void open();
    void close();
    QKRHeap* heap = nullptr;
    QKRHeap* previous = nullptr;
};

class TitleState : public State {
public:
    TitleState() : State(FSM::kTitle) {}
    void init(VsGameSection* section, StateArg* arg) override;
    void exec(VsGameSection* section) override;
    void cleanup(VsGameSection* section) override;
    void draw(VsGameSection* section, Graphics& g) override;
    void loadJob();

    // 0 start, 1 loading and the captains screen, 2 the select screen.
    uint8_t phase = 0;
    ScreenHeap screenHeap;
    VsGameSection* section = nullptr;
    // The select screen's sound scene: 17 the challenge's, 19 the battle's.
    Delegate<TitleState> sceneLoad{this, &TitleState::loadJob};
    int battleStageCount = 0;
    Controller pad1{0};
    Controller pad2{1};
    Challenge2DStageList challengeList;
    Vs2DStageList battleList;

private:
    void fillStageLists();
    void openChallengeSelect(VsGameSection* s);
    void pollChallengeSelect(VsGameSection* s);
    void openBattleSelect(VsGameSection* s);
    void pollBattleSelect(VsGameSection* s);
    void chooseChallenge(VsGameSection* s, int stageIndex, int playType);
    void chooseBattle(VsGameSection* s, int stageIndex, const int (&handicaps)[2]);
};

class LoadState : public State {
public:
    static constexpr float kBattleMinSeconds = 15.0f;
    static constexpr uint32_t kAButton = 0x0100;
    static constexpr uint32_t kStartButton = 0x1000;
    LoadState() : State(FSM::kLoad) {}
    void init(VsGameSection* section, StateArg* arg) override;
    void exec(VsGameSection* section) override;
    void draw(VsGameSection* section, Graphics& g) override;
    void loadJob();
    // Builds the floor on the loader thread (tests set their own).
    static void (*floorLoader)(VsGameSection*);

    uint8_t queued = 0;
    VsGameSection* section = nullptr;
    LoadArg arg;
    Delegate<LoadState> floorLoad{this, &LoadState::loadJob};
    Controller pad1{0};
    uint8_t movedOn = 0;
    float timer = 0.0f;
    // The floor banner has been told that the floor is built.
    uint8_t readyShown = 0;

private:
    void openFloorBanner(VsGameSection* s);
};

class ResultState : public State {
public:
    ResultState() : State(FSM::kResult) {}
    void init(VsGameSection* section, StateArg* arg) override;
    void exec(VsGameSection* section) override;
    void cleanup(VsGameSection* section) override;
    void draw(VsGameSection* section, Graphics& g) override;
    void loadJob();
    // Fills the record and, when cleared, opens and marks the records.
    void fillResult(VsGameSection* section);

    Controller pad1{0};
    Controller pad2{1};
    uint8_t phase = 0;
    ScreenHeap screenHeap;
    // The result screen's sound scene, kind 16.
    Delegate<ResultState> sceneLoad{this, &ResultState::loadJob};
    int zibbiTotal = 0;
    float timeAndPoints = 0.0f;
    uint8_t cleared = 0;
    // The scene shows it until it closes.
    ChallengeResult result;
};

class GameState : public State {
public:
    enum : uint16_t {
        kGoingDown = 0x1,
        kAllLostAsked = 0x2,
        kStarted = 0x4,
        kTimeUp = 0x8,
        kWaitReadyGo = 0x80,
        kReasonShown = 0x100,
        kWinLoseShown = 0x200,
        kHalted = 0x8000,
    };
    // Lost bits of a player.
    enum : uint8_t { kLostCaptain = 0x1, kLostZibbis = 0x2, kLostCollected = 0x4, kLostMarble = 0x80 };

    explicit GameState(StateID id = FSM::kGame) : State(id) {}
    void init(VsGameSection* section, StateArg* arg) override;
    void exec(VsGameSection* section) override;
    void cleanup(VsGameSection* section) override;
    void onNaviDown(VsGameSection* section, int captain) override;
    void onMovieStart(VsGameSection* section, MovieConfig* movie, uint32_t a, uint32_t b) override;
    void onMovieDone(VsGameSection* section, MovieConfig* movie, uint32_t a, uint32_t b) override;
    void onGoNextFloor(VsGameSection* section, ItemHole::Item* hole) override;
    void onSectionStop(VsGameSection*) override { flags |= kHalted; }
    // The world as the section draws it, unless play is halted; after its 3D
    // pass, in the battle, the players' cards unless a cutscene plays.
    void draw(VsGameSection* section, Graphics& g) override;
    void onDraw3DDone(VsGameSection* section, Graphics& g) override;
    bool refusesCaveMore(VsGameSection*) override { return (flags & kGoingDown) != 0; }
    void onBattleFinished(VsGameSection* section, int player, bool won) override;
    void onMarbleSucked(VsGameSection* section, int player, bool yellow) override;
    bool canUseCard(VsGameSection*) override { return finished == 0; }
    virtual void startStage(VsGameSection* section);

    // The battles won by player 1, by player 2, and the draws: kept for the
    // program, never saved.
    static int winTallies[3];
    static void resetWinTalliesForTest();
    // The world's update of a frame (tests set their own).
    static void (*worldUpdate)(VsGameSection*);
    // The section's battle start: squads, marbles, sprays (tests set their
    // own).
    static void (*battleStart)(VsGameSection*);
    // The world's draw of a frame and the cards' draw after its 3D pass
    // (tests set their own).
    static void (*worldDraw)(VsGameSection*, Graphics&);
    static void (*cardsDraw)(VsGameSection*, Graphics&);

    // The pause pages' record of a stage's pause menu.
    static void fillPauseMenu(dr::Screen::DispMemberSMenuAll& record);

    Controller pad{0};
    Controller pad2{1};
    uint16_t flags = 0;
    uint8_t finished = 0;
    float startTime = 0.0f;
    float floorBonus = 0.0f;
    float quarterStartTime = 0.0f;
    uint8_t keyMovieDone = 0;
    uint8_t lost[2] = {};

private:
    void readyGoStart(VsGameSection* section, int kind, const char* sound);
    // A battle player's translucence: its timer runs down, the captain's
    // antenna light comes back when it ends, and the opponent's view shows
    // the player's Zibbis only while it is not running.
    void updateTranslucence(VsGameSection* section, int player);
    // The geyser question's answer; true while the frame stops there.
    bool finishMenu(VsGameSection* section);
    void captainDownStarts(VsGameSection* section, int captain);
    void captainDownEnds(VsGameSection* section, int captain);
    // The battle's end screens; true when the frame stops there.
    bool battleEnd(VsGameSection* section);
    bool challengeTimer(VsGameSection* section);
    void decideBattle(VsGameSection* section);
    void allZibbisLostCheck(VsGameSection* section);
    static constexpr int kKeyConfig = 12;
    void keyCheck();
    void openHud(VsGameSection* section, int kind);
    // This frame's HUD record of the mode, handed to the HUD; the battle's
    // end show over, a decided battle goes on to its end screens.
    void feedHud(VsGameSection* section);
    bool goDownAnswered(VsGameSection* section);
    void feedBattleHud(VsGameSection* section);
    void feedChallengeHud(VsGameSection* section);
    bool pauseMenu(VsGameSection* section);
    void courseInDone(VsGameSection* section);
    static bool lastFloor(VsGameSection* section);
};

// Battle play started without intro or ready-go.
class VSState : public GameState {
public:
    VSState() : GameState(FSM::kVS) {}
    void startStage(VsGameSection* section) override;
};

} // namespace Game::VsGame
