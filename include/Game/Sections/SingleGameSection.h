// Defined in src/plugProjectTervaneU/sections/single.
// The story section: file select, area select, loading, a day on the
// surface, cave floors, day end, results, encyclopedia and ending, each a
// state of its machine. Beside the machine it keeps the story timer, the
// three questions at caves, holes and geysers, the story cutscenes that items
// and Zibbis ask for, and fills the HUD records each frame.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Game/Sections/BaseGameSection.h"
#include "Game/PlayData/PlayData.h"
#include "Game/StateMachine.h"

class Graphics;

namespace efx {
class TChasePos;
}

namespace dr::Screen {
struct DispMemberGauge;
class DispMemberGround;
class DispMemberCave;
struct DispMemberNavi;
class DispMemberSMenuAll;
} // namespace dr::Screen

namespace Game {

class SingleGameSection;
class Navi;

namespace SingleGame {

enum StateID : int {
    SGS_File = 0,
    SGS_Select = 1,
    SGS_Load = 2,
    SGS_Game = 3,
    SGS_Cave = 4,
    SGS_DayEnd = 5,
    SGS_CaveDayEnd = 6,
    SGS_MainResult = 7,
    SGS_CaveResult = 8,
    SGS_Movie = 9,
    SGS_Zukan = 10,
    SGS_Ending = 11,
    SGS_StateCount = 12,
};

// How the day of the main play state begins: 0 a day on the surface, 1, 3
// and 4 back from a cave, 2 straight to the day end, 5 a new game.
struct GameArg : StateArg {
    explicit GameArg(uint16_t type_) : type(type_) {}
    uint8_t fromLoad = 1; // the load state writes 1; nothing reads it
    uint16_t type;
};
// Why the day ends: 0 sunset or chosen, 1 every owned Zibbi lost, 2 both
// captains down.
struct DayEndArg : StateArg {
    explicit DayEndArg(uint16_t cause_) : cause(cause_) {}
    uint16_t cause;
};
// 0 the debt repaid, 2 every treasure collected.
struct EndingArg : StateArg {
    explicit EndingArg(uint8_t kind_) : kind(kind_) {}
    uint8_t kind;
};
struct LoadArg : StateArg {
    uint8_t inCave = 1;
    uint8_t skip = 0;
    uint8_t nextFloor = 0;
    uint16_t type = 100;
};

class State : public FSMState<SingleGameSection, StateID> {
public:
    using FSMState::FSMState;

    virtual void draw(SingleGameSection*, Graphics&) {}
    virtual void onCaptainDown(SingleGameSection*, int) {}
    virtual void onMovieStart(SingleGameSection*, MovieConfig*, uint32_t, uint32_t) {}
    virtual void onMovieDone(SingleGameSection*, MovieConfig*, uint32_t, uint32_t) {}
    virtual void onMovieCommand(SingleGameSection*, int) {}
    virtual void onEnterCave(SingleGameSection*, ItemCave::Item*) {}
    virtual void onHoleIn(SingleGameSection*, ItemHole::Item*) {}
    virtual void onGeyserEscape(SingleGameSection*, ItemBigFountain::Item*) {}
    virtual void onHalt(SingleGameSection*) {}
    virtual void onEventTimer(SingleGameSection*, uint32_t) {}
};

// The twelve states under their ids, in id order.
class FSM : public StateMachine<SingleGameSection, StateID> {
public:
    FSM() = default;
    ~FSM() override;
    void init(SingleGameSection* section) override;
    // Null outside the table.
    State* getState(int index);
};

// Surface play during the day.
class GameState : public State {
public:
    GameState() : State(SGS_Game) {}

    void init(SingleGameSection* section, StateArg* arg) override;
    void exec(SingleGameSection* section) override;
    void cleanup(SingleGameSection* section) override;
    void draw(SingleGameSection* section, Graphics& g) override;
    void onCaptainDown(SingleGameSection* section, int index) override;
    void onMovieStart(SingleGameSection* section, MovieConfig* movie, uint32_t value1, uint32_t value2) override;
    void onMovieDone(SingleGameSection* section, MovieConfig* movie, uint32_t value, uint32_t index) override;
    void onEnterCave(SingleGameSection* section, ItemCave::Item* cave) override;
    void onHalt(SingleGameSection*) override { mStopped = true; }
    void onEventTimer(SingleGameSection* section, uint32_t type) override;

    // One frame of surface play.
    void update(SingleGameSection* section);
    // The debt repaid in tenths: -1 below 10 %, 0 at 10-19 %, ... 9 at 100 %.
    static int repayLevel();
    bool isRepayPending();
    void startRepay(SingleGameSection* section);
    // 0 no screen, 1 open, 2 a level below 9, 3 the debt paid, 4 every
    // treasure.
    int checkRepay(SingleGameSection* section);
    void startDayBgm(SingleGameSection* section);
    // Whether one of the three colour cutscenes at the ship started.
    bool playInOutMovies(SingleGameSection* section);

    bool mNeedSupply = false;
    bool mStopped = false;
    bool mRepayOpen = false;
    bool mSaveQuestionOpen = false;

private:
    void beginDay(SingleGameSection* section, uint16_t type);
    bool takeSpeedrunRequests(SingleGameSection* section);
    void checkSupply();
    void resetDayFlags(SingleGameSection* section);
    bool runPauseMenu(SingleGameSection* section);
    bool checkExtinction(SingleGameSection* section);
    void finishRepay(SingleGameSection* section, int result);
    void playCourseMovie(SingleGameSection* section, const char* name, bool withStart);
    void onCourseInDone(SingleGameSection* section);
    void onReturnCaveDone(SingleGameSection* section);
    void onKestoDownDone(SingleGameSection* section, uint32_t index);
    void toDayEnd(SingleGameSection* section, uint16_t cause);
};

// The day ends inside a cave: a black fade of 2.5 s, then the area select.
class CaveDayEndState : public State {
public:
    CaveDayEndState() : State(SGS_CaveDayEnd) {}
    void init(SingleGameSection* section, StateArg* arg) override;
    void exec(SingleGameSection* section) override;
    void cleanup(SingleGameSection* section) override;
    void draw(SingleGameSection* section, Graphics& g) override;
    float mTimer = 0.0f;
};

// A state under an id that does nothing in any of its steps.
class StandInState : public State {
public:
    explicit StandInState(StateID id) : State(id) {}
};

} // namespace SingleGame

class SingleGameSection : public BaseGameSection {
public:
    // Question bits of mMenuFlags.
    static constexpr uint8_t kCaveInMenu = 0x1;
    static constexpr uint8_t kCaveMoreMenu = 0x2;
    static constexpr uint8_t kKanketuMenu = 0x4;
    static constexpr int kCaveFilenameSize = 32;

    explicit SingleGameSection(QKRHeap* heap_);
    // No heap, display or faders: the section's own rules alone (tests,
    // tools).
    SingleGameSection();
    ~SingleGameSection() override;

    bool doUpdate() override;
    void doDraw(Graphics& g) override;

    int getCurrFloor() override { return mCurrentFloor; }
    bool useAllItemManagers() override { return false; }
    void startMainBgm() override;
    void onHalt() override;
    void onHoleIn(ItemHole::Item* hole) override;
    void onEnterCave(ItemCave::Item* cave) override;
    void onGeyserEscape(ItemBigFountain::Item* geyser) override;
    uint32_t getCaveID() override { return mCaveId; }
    void* getCurrentCourseInfo() override { return mCurrentCourse; }
    const char* getCaveFilename() override { return mCaveFilename; }
    void setCaveFilename(const char* name);
    void onOnyonBoot(BaseItem* onyon) override;
    void onZibbiFirstPluck(Zibbi* zibbi) override;
    uint32_t enableTimer(float seconds, uint32_t type) override;
    uint32_t getCurrTimer() override { return mTimerActive ? mTimerType : 0; }
    void disableTimer(uint32_t type) override;
    uint32_t getTimerEvent() override { return mTimerType; }
    // The play objects' hints are the story timer: the hint shown now is the
    // running timer's type, and a hint asked for starts that timer unless
    // another runs (one explanation at a time).
    int getCurrentHintKind() override { return mTimerActive ? int(mTimerType) : 0; }
    void startHint(int kind, float seconds) override { enableTimer(seconds, uint32_t(kind)); }
    // A play object started the cutscene a timer of that type would have
    // played: that timer stops; a timer of another type runs on.
    void onStoryNotice(int type) override;
    void onMovieStart(MovieConfig* movie, uint32_t value1, uint32_t value2) override;
    void onMovieDone(MovieConfig* movie, uint32_t value, uint32_t index) override;
    void onMovieCommand(int command) override;
    void onCaptainDown(int index) override;
    void openCaveInMenu(ItemCave::Item* cave, int captainIndex) override;
    void openCaveMoreMenu(BaseItem* hole, int captainIndex) override;
    void openKanketuMenu(BaseItem* geyser, int captainIndex) override;
    void onPlayerModeChanged(int captainIndex) override;
    void onInit() override;
    // The base section's stage set-up reaches the stage hooks through these:
    // the heap made, the section's objects, the set-up's end, the heap
    // cleared.
    void onFloatHeapCreated() override { beginStageSetup(); }
    void createSectionObjects() override { setupStageObjects(); }
    void postSetupFloatMemory() override { initSoundScene(); }
    void onClearHeap() override { clearStageObjects(); }

    // The story's own operations, under the names the other states call.
    void goCave(ItemCave::Item* cave) { onEnterCave(cave); }
    void goNextFloor(ItemHole::Item* hole) { onHoleIn(hole); }
    void goBackToGround(ItemBigFountain::Item* geyser) { onGeyserEscape(geyser); }
    void requestExit() { mExitRequested = true; }
    void clearCaveMenus();
    // 1: play may go on this frame; 0: the state stops here.
    int checkCaveMenus();
    // Stage set-up hooks, in the order the stage set-up calls them.
    void beginStageSetup() { mIsLeaving = false; }
    // On the surface the course loads its map, which joins the game
    // system's managers.
    void setupStageObjects();
    // The stage's sound scene: stage number course + 1 (20 for the first
    // course's first day on the surface).
    void initSoundScene();
    void describeSoundFloor(ZSGame::CaveFloorInfo& floor);
    // The farms leave the game system; the course's effect is let go.
    void clearStageObjects();
    // The course's ambient effect starts, following the active captain.
    void startAmbientEffect();
    // The course's effect ends (its emitter faded) and is destroyed.
    void dropAmbientEffect();
    // The play data's falling squad drops round the start point, from high
    // above, in cutscene mode; a Zibbi the pool cannot take goes into the
    // onions instead. The container is emptied.
    void createFallZibbets();
    void resetCaveCounters();
    void clearCaveCounters();
    // A cave's haul into the play data: the money of every treasure and
    // equipment item (and of the third counter unless the cave state marked
    // the haul), the kinds collected, and with `countCaveTreasure` the cave's
    // unique treasures into its course's count.
    void addCaveHaulToPlayData(PelletCropMemory& memory, bool countCaveTreasure);
    // The course index, 0 without a course.
    int courseIndex() const;

    // The HUD records.
    void updateGroundHud();
    void updateCaveHud();
    // 0 no treasure, 1 beyond range, 2 within range, 3 and 4 jammed, 5 no
    // active captain.
    int getTreasureGauge(float& distance);
    void fillNaviHud(dr::Screen::DispMemberNavi& part, int index);
    void fillPauseMenu(dr::Screen::DispMemberSMenuAll& record);
    // The treasure gauge's visibility from this frame's kind.
    void updateGaugeVisibility(dr::Screen::DispMemberGauge& gauge, int kind, bool hudChanging);

    SingleGame::State* currState() { return static_cast<SingleGame::State*>(mCurrentState); }

    float mStoryTimer = 0.0f;
    bool mTimerActive = false;
    uint32_t mTimerType = 0;
    uint8_t mMenuFlags = 0;
    ItemCave::Item* mOpenCave = nullptr;
    ItemHole::Item* mOpenHole = nullptr;
    ItemBigFountain::Item* mOpenGeyser = nullptr;
    uint32_t mMenuCaveId = 0;
    bool mIsLeaving = false;
    // Always ended: a longer name is cut with a line.
    char mCaveFilename[kCaveFilenameSize] = {};
    bool mExitRequested = false;
    CourseInfo* mCurrentCourse = nullptr;
    uint32_t mCaveId = kNoCaveId;
    bool mInCave = false;
    bool mGaugeHidden = false;
    bool mNoTreasureLeft = false;
    // Owned: the next stage's set-up replaces it.
    efx::TChasePos* mAmbientEffect = nullptr;
    int mCurrentFloor = 0;
    SingleGame::FSM* mFsm = nullptr;
    FSMState<SingleGameSection, SingleGame::StateID>* mCurrentState = nullptr;
    KindCounter mCaveZudarurCounts;
    KindCounter mCaveItemCounts;
    KindCounter mCaveZudarurCounts2;
    KindCounter mCaveItemCounts2;
    bool mCaveHaulFlag = false;
    // The radar this section made, which goes with it.
    bool mOwnsRadar = false;

private:
    void openQuestionPause(uint8_t bit, const char* reason);
    void answerQuestion(uint8_t bit, const char* reason);
    void stepStoryTimer();
};

// Queries the headset and port layers ask of story play: cheap, main thread
// only.
float getTimeOfDay();
// The sun gauge (0..1) as the headset's sunset buzz reads it, with its alert
// and sundown points as fractions of the day from the start to the end
// hour: the hour of the HUD's hurry-up warning and that of its count-down,
// so that the buzz comes with what the screen shows. False without a clock,
// in a cave and outside the story, where no day runs.
bool getSunGauge(float* gauge, float* alert, float* sundown);
int getActiveNaviIndex();
bool isInCave();
bool getStoryMenuState();
bool isStoryPlayFree();
// What the player's input drives now: 1 nothing of play, 2 the captain, 3 a
// cutscene, 4 paused or at an onion, 5 the movie state.
int getStoryInputState();
// The byte the last call left: 1 when a cutscene let the captain be driven.
int getStoryInputStateCached();
// Whether the player may switch captains during a cutscene now.
bool canSwitchNavi();
// The watch's record; false (cleared) when there is no play to show.
struct WatchRecord {
    float timeOfDay = 0.0f;
    float sunRatio = 0.0f;
    int day = 0;
    int floor = 0;
    bool inCave = false;
    int activeNavi = 0;
    bool debtPaid = false;
    float life[2] = {};
    bool down[2] = {};
    int squad[2] = {};
    int mapZibbis = 0;
    int allZibbis = 0;
    bool flag29 = false;
    bool flag30 = false;
    int heldIcon = 0;
    bool detector = false;
    int money = 0;
    bool lastFloor = false;
    float gaugeDistance = 900.0f;
    int gaugeKind = 5;
};
bool fillWatchRecord(WatchRecord& record);
// Test-only: the tutorial join guide's one line unwritten again.
namespace SingleGame {
void resetJoinGuideForTest();
// Every pause call of the story section in order ("pause 1 open-sm",
// "menu 1 open-sm"), kept while a test has set a log.
extern std::vector<std::string>* pauseLog;
} // namespace SingleGame
// Test-only: the watch's spray switch and its once-per-run mark as at the
// start.
void resetWatchSpraysForTest();

} // namespace Game
