// Defined in src/plugProjectTervaneU/sections/single.
// The story section's states besides the main play state and the cave day
// end: file select and load, the world map, a cave floor, the day end, the
// day's and a cave's results, and the two movie states. Each state's memory
// is a heap of the section heap's free space that its cleanup gives back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Controller.h"
#include "Delegate.h"
#include "Game/PlayData/PlayData.h"
#include "Game/ResultRows.h"
#include "Game/Zibbi/ZibbiContainer.h"
#include "QSystem/QKernel/QKRExpHeap.h"
#include "Screen/DispMembers.h"
#include "Game/Sections/SingleGameSection.h"
#include "Game/WorldMap.h"

class Q2DPicture;
class QPAEmitterManager;
class QPAResourceManager;
class QUTTexture;
namespace Screen {
class Game2DMgr;
}

namespace Game {

namespace SingleGame {

// The opening movie: the kind selects nothing.
struct MovieArg : StateArg {
    explicit MovieArg(uint32_t kind_) : kind(kind_) {}
    uint32_t kind;
};
// Why a cave expedition ended: 1 escape, 2 captains down, 3 no creatures,
// 4 gave up; the surface day that follows starts with the same kind.
struct CaveResultArg : StateArg {
    explicit CaveResultArg(int16_t cause_) : cause(cause_) {}
    int16_t cause;
};
// The encyclopedia's entry from the world map: the list selector and the
// course whose page opens (2 without a course).
struct ZukanArg : StateArg {
    ZukanArg(uint8_t list_, int32_t course_) : list(list_), course(course_) {}
    uint8_t list;
    int32_t course;
};
// Bits of EndingArg::kind beyond the main play state's 0 and 2.
constexpr uint8_t kEndingPlayed = 1;
constexpr uint8_t kEndingComplete = 2;

// A state's working memory: an expanding heap of all the free space of the
// section heap, current while it exists.
struct ScratchHeap {
    // Nothing without a heap to take from.
    bool take(QKRHeap* from);
    // Everything in it freed, the heap gone and its parent current again.
    void giveBack();
    explicit operator bool() const { return heap != nullptr; }
    QKRExpHeap* heap = nullptr;
    QKRHeap* parent = nullptr;
};

// The load's record: show the current cave floor, the world already torn
// down, advance to the next floor, and the main play's start kind.
LoadArg makeLoadArg(uint8_t caveResume, uint8_t heapCleared, uint8_t nextFloor, uint16_t startKind);
// The stage list's course of that index; none outside the list.
CourseInfo* stageCourse(int index);

// The day clock as the play data kept it when the cave was entered.
void restoreDayClock();

// A job of a state on the section's loader command; run at once where no
// loader thread runs (tools, tests).
// True when the job went to the loader thread.
bool queueStateJob(SingleGameSection* section, IDelegate* job);
bool stateJobDone(SingleGameSection* section);
// Waits until a job the loader thread took has ended.
void waitStateJob(SingleGameSection* section);
// File select and the world map run at one retrace a frame (60 frames a
// second), the rest at two; nothing to pace without a display.
void setRetracesPerFrame(int retraces);

// ---- file select and load ----

// The practice point of a speedrun practice day, as the speedrun mode read
// it: applied to the play data only when it is the whole stream (exactly one
// save slot's bytes) and reads; otherwise the play data stays as it was.
bool applyPracticePoint(const uint8_t* bytes, size_t size);

class FileState : public State {
public:
    FileState() : State(SGS_File) {}
    void init(SingleGameSection* section, StateArg* arg) override;
    void exec(SingleGameSection* section) override;
    void cleanup(SingleGameSection* section) override;
    void draw(SingleGameSection* section, Graphics& g) override;
    // Where the save's flag sends the story.
    void decideBySaveFlag(SingleGameSection* section);
    void loadJob();

    // The file-select flow's results.
    enum FileSelectResult : int { kFileNewGame = 1, kFileContinue = 2, kFileBackToTitle = 3 };

    bool mFirstFrame = false;
    bool mFileSelectStarted = false;
    // The load job went to the loader thread and may still be loading into
    // the state's heap.
    bool mJobQueued = false;
    Controller mController{0};
    ScratchHeap mHeap;
    Delegate<FileState> mLoadJob{this, &FileState::loadJob};

private:
    void firstFrame(SingleGameSection* section);
    bool runTestBoot(SingleGameSection* section);
    void startTestCave(SingleGameSection* section, int area);
    // False while the state waits on an overlay.
    bool runOverlays(SingleGameSection* section);
    void runSpeedrun(SingleGameSection* section);
    void runFileSelect(SingleGameSection* section);
    void startNewRun(SingleGameSection* section);
};

// The overlay flags outlive the file state between frames.
struct FileOverlays {
    bool testBootDone = false;
    bool controllersOpen = false;
    bool captainsOpen = false;
    bool challengeStart = false;
    bool restart = false; // a speedrun reset was taken: the next run starts at once
};
FileOverlays& fileOverlays();

class LoadState : public State {
public:
    LoadState() : State(SGS_Load) {}
    void init(SingleGameSection* section, StateArg* arg) override;
    void exec(SingleGameSection* section) override;
    void draw(SingleGameSection* section, Graphics& g) override;

    static constexpr float kMinSeconds = 5.0f;
    LoadArg mArg;
    bool mStarted = false;
    bool mDrawn = false;
    bool mQueued = false;
    float mElapsed = 0.0f;
    // Sets the stage up on the loader thread: the section's floating memory
    // (tests set their own).
    static void (*stageLoader)(SingleGameSection*);
    void loadJob();
    SingleGameSection* mSection = nullptr;
    Delegate<LoadState> mLoadJob{this, &LoadState::loadJob};
};

// ---- the world map ----

class SelectState : public State {
public:
    SelectState() : State(SGS_Select) {}
    void init(SingleGameSection* section, StateArg* arg) override;
    void exec(SingleGameSection* section) override;
    void cleanup(SingleGameSection* section) override;
    void draw(SingleGameSection* section, Graphics& g) override;
    void loadJob();

    int mPhase = 0;
    Controller mController{0};
    ScratchHeap mHeap;
    Delegate<SelectState> mLoadJob{this, &SelectState::loadJob};
    // The map's own screen effects, made on the state's heap by the load job
    // and in the screen manager's place from the map's first frame to its
    // cleanup.
    QPAResourceManager* mMapResources = nullptr;
    QPAEmitterManager* mMapEmitters = nullptr;
    bool mMapEffectsIn = false;
    int mLastCourse = -1;
    uint8_t mCourseBits = 0;
    // The map's screen, made on the state's heap through the screen module;
    // none where the module makes none (the state then answers by itself).
    WorldMap::Base* mMap = nullptr;
    // The section heap's free size at the last two set-ups.
    uint32_t mFreeAtSetup = 0;
    uint32_t mFreePrevious = 0;

private:
    void setUp(SingleGameSection* section);
    void answer(SingleGameSection* section, int code, int course);
    // The map's actions that open the encyclopedia's books.
    static constexpr int kActionCreatureBook = 3;
    static constexpr int kActionTreasureBook = 4;
    int encyclopediaAsked();
    void loadMapEffects();
    void swapInMapEffects();
    void swapOutMapEffects();
    void makeMap();
    int runMap(int& course);
    void drawMap(Graphics& g);
};

// The world map's side bars on a screen wider than 4:3: the two spans in x
// (left: from w/2 (1 - f) to 0; right: from w to w/2 (1 + f)); none at f <= 1.
struct SideBars {
    bool shown = false;
    float leftFrom = 0.0f, leftTo = 0.0f, rightFrom = 0.0f, rightTo = 0.0f;
};
SideBars worldMapSideBars(float width, float wideFactor);
// The line the world map prints when the section heap's free size at its
// set-up differs from the set-up before (both known): what went, then both
// sizes; false with nothing to print.
bool worldMapHeapChange(uint32_t previous, uint32_t current, char (&line)[48]);
// The play data as the world map shows it; each open area's news is taken.
WorldMap::PlayFacts worldMapFacts();
// The sound scene kind the world map is heard in for the courses' bits.
int worldMapSceneKind(uint8_t courseBits);
// The world map's background picture (the state deletes it on leaving);
// none draws no bars. The set-up reads it from the localised extras archive
// ("omake.szs"); a missing or damaged file leaves none, with a log line.
void setWorldMapBackground(Q2DPicture* picture);
Q2DPicture* worldMapBackground();
// The pattern's texture over the file's copy (`size` bytes, 32-byte
// aligned), its header put in host order; null when the file does not hold
// a whole image. The texture points into the copy.
QUTTexture* worldMapPatternTexture(uint8_t* image, uint32_t size);

// ---- a cave floor ----

// The loss of a failed expedition's haul: the cave crop memory's treasures
// and items all lost by sequential selection over the random source, each a
// first discovery no more; the lost counts in the section's loss counters.
void loseExpeditionHaul(SingleGameSection* section);

class CaveState : public State {
public:
    CaveState() : State(SGS_Cave) {}
    void init(SingleGameSection* section, StateArg* arg) override;
    void exec(SingleGameSection* section) override;
    void cleanup(SingleGameSection* section) override;
    void draw(SingleGameSection* section, Graphics& g) override;
    void onCaptainDown(SingleGameSection* section, int index) override;
    void onMovieStart(SingleGameSection* section, MovieConfig* movie, uint32_t value1, uint32_t value2) override;
    void onMovieDone(SingleGameSection* section, MovieConfig* movie, uint32_t value, uint32_t index) override;
    void onMovieCommand(SingleGameSection* section, int command) override;
    void onHoleIn(SingleGameSection* section, ItemHole::Item* hole) override;
    void onGeyserEscape(SingleGameSection* section, ItemBigFountain::Item* geyser) override;
    void onHalt(SingleGameSection*) override { mHalted = true; }

    // The pause menu of one frame: its answer (-1 none, 0 open, 1 closed,
    // 4 give up).
    void pauseMenuStep(SingleGameSection* section);

    bool mLossApplied = false;
    bool mHalted = false;
    bool mHoleSaveOpen = false;

private:
    void bothCaptainsDown(SingleGameSection* section);
};

// ---- the day end ----

// The music variant of the sunset cutscene for the day's treasures and items.
uint32_t dayEndMusic(int collected);

class DayEndState : public State {
public:
    DayEndState() : State(SGS_DayEnd) {}
    void init(SingleGameSection* section, StateArg* arg) override;
    void exec(SingleGameSection* section) override;
    void cleanup(SingleGameSection* section) override;
    void draw(SingleGameSection* section, Graphics& g) override;
    void onMovieStart(SingleGameSection* section, MovieConfig* movie, uint32_t value1, uint32_t value2) override;
    void onMovieDone(SingleGameSection* section, MovieConfig* movie, uint32_t value, uint32_t index) override;
    void onMovieCommand(SingleGameSection* section, int command) override;

    int16_t mCause = 0;
    int16_t mPhase = 0;
    float mTimer = 0.0f;
    // The creatures lost this evening by colour and head stage.
    ZibbiContainer mLeftBehind;

private:
    void playCauseMovie(SingleGameSection* section);
    // Each creature counted in mLeftBehind born again round the ship spot
    // `centre` for the cutscene.
    void showLeftBehind(const Vector3f& centre);
};

// ---- the day's results ----

// The mail of the day-end result by the Brask total and the play data's
// story bits (1 and 2 pick the last two mails from 10000 on).
int resultMail(int money, uint8_t clearFlags);

class MainResultState : public State {
public:
    MainResultState() : State(SGS_MainResult) {}
    void init(SingleGameSection* section, StateArg* arg) override;
    void exec(SingleGameSection* section) override;
    void cleanup(SingleGameSection* section) override;
    void draw(SingleGameSection* section, Graphics& g) override;
    void onMovieDone(SingleGameSection* section, MovieConfig* movie, uint32_t value, uint32_t index) override;
    void loadJob();

    static constexpr int kCutsceneTicks = 198;
    int16_t mPhase = 0;
    float mTimer = 0.0f;
    int mTickCount = 0;
    Controller mController{0};
    Delegate<MainResultState> mLoadJob{this, &MainResultState::loadJob};
    int mListed = 0;
    SingleGameSection* mSection = nullptr;
    ResultRows mResultRows;
    // The screen's copy of the rows, and the creature page's numbers, which
    // the pages point at while they show.
    std::vector<wn::Screen::CaveResultRow> mScreenRows;
    wn::Screen::DayEndCreatureRecord mCreatures;

private:
    void openScreen();
    void leaveHeap(SingleGameSection* section);
};

// ---- a cave's results ----

class CaveResultState : public State {
public:
    CaveResultState() : State(SGS_CaveResult) {}
    void init(SingleGameSection* section, StateArg* arg) override;
    void exec(SingleGameSection* section) override;
    void cleanup(SingleGameSection* section) override;
    void draw(SingleGameSection* section, Graphics& g) override;
    void loadJob();

    int16_t mCause = 0;
    int16_t mPhase = 0;
    float mTimer = 0.0f;
    Controller mController{0};
    Delegate<CaveResultState> mLoadJob{this, &CaveResultState::loadJob};
    SingleGameSection* mSection = nullptr;
    bool mListedAny = false;
    ScratchHeap mHeap;
    // The rows listed: brought out and lost per kind; the carcasses in one.
    int mRows = 0;
    bool mComplete = false;
    ResultRows mResultRows;
    // The rows as the screen reads them, in the list's order.
    std::vector<wn::Screen::CaveResultRow> mScreenRows;

private:
    void buildList();
    void buildRows(const PelletCropMemory& brought, const SingleGameSection& section);
    void openScreen();
};

// ---- movies ----

// What the movie states ask of a full-screen movie player; the game's movie
// player behind it, or a test's.
class StoryMovie {
public:
    virtual ~StoryMovie() = default;
    virtual void load(int index) = 0;
    virtual bool isLoaded() = 0;
    virtual bool play() = 0;
    virtual bool isEnd() = 0;
    virtual void stop() = 0;
    virtual void update() = 0;
    virtual void draw(Graphics& g) = 0;
};
// Makes the player on the current heap; tests set their own.
using StoryMovieFactory = StoryMovie* (*)();
extern StoryMovieFactory storyMovieFactory;

class MovieState : public State {
public:
    MovieState() : State(SGS_Movie) {}
    void init(SingleGameSection* section, StateArg* arg) override;
    void exec(SingleGameSection* section) override;
    void cleanup(SingleGameSection* section) override;
    void draw(SingleGameSection* section, Graphics& g) override;

    static constexpr uint32_t kStartButton = 0x1000;
    Controller mController{0};
    ScratchHeap mHeap;
    StoryMovie* mPlayer = nullptr;
    bool mPlaying = false;
    uint32_t mKind = 0;
};

class EndingState : public State {
public:
    EndingState() : State(SGS_Ending) {}
    void init(SingleGameSection* section, StateArg* arg) override;
    void exec(SingleGameSection* section) override;
    void cleanup(SingleGameSection* section) override;
    void draw(SingleGameSection* section, Graphics& g) override;
    // The loader job's call into the state: nothing here.
    virtual void onLoadJob() {}
    void loadJob();

    uint8_t mFlags = 0;
    uint8_t mPhase = 0;
    bool mWaitingStart = false;
    ScratchHeap mHeap;
    StoryMovie* mPlayer = nullptr;
    Controller mController{0};
    Delegate<EndingState> mLoadJob{this, &EndingState::loadJob};
    SingleGameSection* mSection = nullptr;
    // The statistics the final result shows (the screen reads them).
    wn::Screen::FinalResultImageSet mFinalImages;

private:
    void playMovie(int index, uint8_t next);
    bool movieEnded();
    void openFinalResult(Screen::Game2DMgr* screens, bool complete);
    void startResultMusic();
    void openFinalMessage(Screen::Game2DMgr* screens);
};

} // namespace SingleGame
} // namespace Game
