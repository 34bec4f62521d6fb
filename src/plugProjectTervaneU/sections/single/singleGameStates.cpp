/*
 * Builds the story section's state machine, the helpers its states share, the state that closes a
 * day inside a cave, and the queries that tell callers what input and play are allowed.
 * SingleGameSection::onInit calls FSM::init before start, and the section's doUpdate and doDraw
 * then run the current state. The helpers reach the game through globals such as gameSystem,
 * naviMgr and moviePlayer, and check these for null because they may be asked before or after a
 * stage exists. The queries work from live state, except for one cached value that
 * getStoryInputState refreshes.
 */
#include <cstdio>

#include "Camera.h"
#include "DvdThread.h"
#include "Game/GameSystem.h"
#include "Game/IllustratedBook/ZukanState.h"
#include "Game/Movie/MoviePlayer.h"
#include "Game/Navi/Navi.h"
#include "Game/Navi/NaviMgr.h"
#include "Game/PlayData/PlayData.h"
#include "Game/Sections/SingleGameSection.h"
#include "Game/Sections/SingleGameStates.h"
#include "Game/TimeMgr.h"
#include "Game/Sections/VsGameSection.h"
#include "Game/ZibSceneMgr.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "Game/PlayData/gameStages.h"
#include "Game/hooks/plugProjectBrasselU.h"
#include "Screen/Game2DMgr.h"
#include "QSystem/QKernel/QKRExpHeap.h"
#include "System.h"
#include "Wipe.h"
#include "singleGameStory.h"
#include "src/plugProjectTervaneU/system/systemFrameTime.h"

namespace Game::SingleGame {

// Null means no logging. Whoever sets it keeps ownership of the vector; it is appended to here and
// never freed.
std::vector<std::string>* pauseLog = nullptr;

namespace {

constexpr float kCaveDayEndSeconds = 2.5f;

// Appends one entry per request, so note("pause", true, "cavedayend") gives "pause 1 cavedayend".
void note(const char* what, bool on, const char* reason) {
    if (pauseLog) pauseLog->push_back(std::string(what) + (on ? " 1 " : " 0 ") + reason);
}

} // namespace

// ---- what the story units share ----

void playStoryMovie(const char* name, bool withStart, const Vector3f& at, float angle, uint32_t userValue,
                    Camera* camera) {
    if (!moviePlayer) return;
    MoviePlayArg arg(name, at, angle);
    arg.camera = camera;
    BaseGameSection* section = gameSystem ? gameSystem->mSection : nullptr;
    if (withStart && section) arg.startCallback = section->mMovieStartCallback;
    arg.callbackValue = userValue;
    // The cast has no mode check, so a movie may be started through here only while the current
    // section is a SingleGameSection.
    auto* story = static_cast<SingleGameSection*>(section);
    if (story) arg.course = story->courseIndex();
    moviePlayer->play(arg);
}

void playStoryMovieAt(const char* name, bool withStart, Navi* navi, uint32_t userValue, Camera* camera) {
    // The focus is set before the movie starts. A null navi clears it, and the movie then plays at
    // the origin with angle 0.
    if (moviePlayer) moviePlayer->focusNavi = navi;
    const Vector3f at = navi ? navi->getPosition() : Vector3f(0.0f, 0.0f, 0.0f);
    playStoryMovie(name, withStart, at, navi ? navi->getFaceDir() : 0.0f, userValue, camera);
}

void playCaptainDownMovie(int index) {
    BaseGameSection* section = gameSystem ? gameSystem->mSection : nullptr;
    // Any nonzero index picks the second camera, while naviByIndex below needs an exact match. The
    // index also travels as the movie's callback value.
    PlayCamera* camera = section ? section->mPlayCameras[index != 0 ? 1 : 0] : nullptr;
    playStoryMovieAt("s03_kestodown", true, naviByIndex(index), uint32_t(index),
                     camera ? game_play_camera_view(camera) : nullptr);
}

bool storyFlag(int bit) { return playData().isDemoFlag(bit); }
void setStoryFlag(int bit) { playData().setDemoFlag(bit); }

void setSoftPause(bool on, const char* reason) {
    // Logged before the null check, so a request is recorded even when there is no game system to
    // act on it.
    note("pause", on, reason);
    if (gameSystem) gameSystem->setPause(on, reason, 3);
}

void setMenuPause(bool on, const char* reason) {
    note("menu", on, reason);
    if (gameSystem) gameSystem->setMenuPause(on, reason);
}

void openPause(const char* reason) {
    setSoftPause(true, reason);
    setMenuPause(true, reason);
}

// Undoes openPause in reverse order; the reason must be the one that openPause was given.
void closePause(const char* reason) {
    setMenuPause(false, reason);
    setSoftPause(false, reason);
}

void clearPlayFlag() {
    if (gameSystem) gameSystem->mFlags &= ~GAMESYS_ACTIVE_PLAY;
}

float fullLife() { return naviMgr && naviMgr->parms ? naviMgr->parms->naviParms.life.value : 0.0f; }

Navi* liveNavi() {
    if (!naviMgr) return nullptr;
    if (Navi* active = naviMgr->getActiveNavi()) return active;
    return naviMgr->getAliveNavi();
}

// Matches the captain's own mIndex, not its place in the manager's iteration, and gives null when
// no captain carries that index.
Navi* naviByIndex(int index) {
    if (!naviMgr) return nullptr;
    for (void* c = naviMgr->getStart(); c != naviMgr->getEnd(); c = naviMgr->getNext(c))
        if (naviMgr->get(c)->mIndex == index) return naviMgr->get(c);
    return nullptr;
}

// ---- the machine ----

void FSM::init(SingleGameSection*) {
    // The state table is sized before anything is registered. The machine owns the states made
    // here, and its destructor deletes them.
    create(SGS_StateCount);
    registerState(new FileState);
    registerState(new SelectState);
    registerState(new LoadState);
    registerState(new GameState);
    registerState(new CaveState);
    registerState(new DayEndState);
    registerState(new CaveDayEndState);
    registerState(new MainResultState);
    registerState(new CaveResultState);
    registerState(new MovieState);
    registerState(new ZukanState); // the encyclopedia viewer, in singleGS_Zukan.cpp
    registerState(new EndingState);
}

FSM::~FSM() {
    for (int i = 0; i < mCount; ++i) delete mStates[i];
}

State* FSM::getState(int index) {
    // An index below zero or at mLimit and beyond gives null. The cast holds because init
    // registers only this machine's own state types.
    if (index < 0 || index >= mLimit) return nullptr;
    return static_cast<State*>(mStates[index]);
}

// ---- what the states share ----

bool ScratchHeap::take(QKRHeap* from) {
    // A second take while a heap is held changes nothing and reports true, keeping the first
    // parent. A failed creation leaves the current heap as it was, and take may be tried again.
    if (!from || heap) return heap != nullptr;
    parent = from;
    heap = QKRExpHeap::create(0xFFFFFFFF, from, true);
    if (heap) heap->becomeCurrentHeap();
    return heap != nullptr;
}

void ScratchHeap::giveBack() {
    // Without a heap this does nothing, so it may be called twice. Everything allocated from the
    // scratch heap is gone afterwards, and the parent is made current again so that later
    // allocations have a live heap.
    if (!heap) return;
    heap->freeAll();
    heap->destroy();
    heap = nullptr;
    if (parent) parent->becomeCurrentHeap();
}

// The first three parameters share a type, so a swapped pair still compiles; check the order at
// each call.
LoadArg makeLoadArg(uint8_t caveResume, uint8_t heapCleared, uint8_t nextFloor, uint16_t startKind) {
    LoadArg arg;
    arg.inCave = caveResume;
    arg.skip = heapCleared;
    arg.nextFloor = nextFloor;
    arg.type = startKind;
    return arg;
}

CourseInfo* stageCourse(int index) {
    if (!stageList || index < 0 || index >= stageList->getCourseCount()) return nullptr;
    return stageList->getCourseInfo(index);
}

void restoreDayClock() {
    if (gameSystem && gameSystem->mTimeMgr) gameSystem->mTimeMgr->setTime(playData().mCaveSaveData.mTime);
}

bool queueStateJob(SingleGameSection* section, IDelegate* job) { return section->queueLoadJob(job); }

void waitStateJob(SingleGameSection* section) {
    if (sys && sys->dvdThread) sys->dvdThread->sync(&section->mLoadCommand, false);
}

void setRetracesPerFrame(int retraces) {
    if (sys && sys->display) System::setFrameRate(retraces);
}

// Polls the same mLoadCommand that waitStateJob syncs on. Without a system the job counts as done,
// so a polling state does not wait forever.
bool stateJobDone(SingleGameSection* section) { return !sys || sys->isLoadJobDone(&section->mLoadCommand); }

// ---- the day ends in a cave ----

// The day ends in the cave behind the section's black fader, which runs over
// the same 2.5 s as the state's timer and the music's fade.
void CaveDayEndState::init(SingleGameSection* section, StateArg*) {
    if (moviePlayer) moviePlayer->stop();
    mTimer = kCaveDayEndSeconds;
    if (section->mBlackFader) {
        section->wipe = section->mBlackFader;
        section->mBlackFader->start(kCaveDayEndSeconds);
    }
    setSoftPause(true, "cavedayend");
    // The returned scene is not used; the call is here because it panics when no scene exists,
    // before the fade is asked for.
    ZSGame::currentSceneOrStop();
    // The fade length is in frames: at 1/30 s a frame, 2.5 s comes to about 75.
    ZSGame::ZibSceneMgr::fadeOutScene(uint32_t(kCaveDayEndSeconds / systemFrameTime()));
}

void CaveDayEndState::exec(SingleGameSection* section) {
    // The base update is named explicitly because SingleGameSection::doUpdate runs the state
    // machine and would lead back into this exec. The world and HUD keep updating until the timer
    // runs out.
    section->BaseGameSection::doUpdate();
    section->updateCaveHud();
    mTimer -= systemFrameTime();
    if (mTimer > 0.0f) return;
    // Runs once, when the timer reaches zero or less. The Zibbis go back to their container before
    // the heap is cleared, and the transition comes last because it leaves this state.
    section->advanceDay();
    if (gameSystem && gameSystem->mTimeMgr) gameSystem->mTimeMgr->restartDay();
    if (zibbiMgr) zibbiMgr->sendAllToContainer(false);
    if (section->mFloatHeap) section->clearHeap();
    transit(section, SGS_Select, nullptr);
}

// Releases the pause under the reason init used. SingleGameSection::doUpdate also calls cleanup on
// a speedrun reset, so the pause does not outlast the state.
void CaveDayEndState::cleanup(SingleGameSection*) { setSoftPause(false, "cavedayend"); }

// SingleGameSection::doDraw would call the current state's draw again, hence the explicit base
// call.
void CaveDayEndState::draw(SingleGameSection* section, Graphics& g) { section->BaseGameSection::doDraw(g); }

} // namespace Game::SingleGame

namespace Game {

namespace {

SingleGameSection* storySection() {
    // The mode test is what justifies the cast below, since other modes run other section types.
    if (!gameSystem || !gameSystem->mSection || gameSystem->mMode != GAME_MODE_STORY) return nullptr;
    return static_cast<SingleGameSection*>(gameSystem->mSection);
}

// Gives -1 when there is no story section or no current state, as after a speedrun reset; state
// ids are never negative.
int storyStateId() {
    SingleGameSection* section = storySection();
    return section && section->mCurrentState ? section->mCurrentState->mId : -1;
}

} // namespace

namespace {

constexpr int kNaviAtOnionState = 10;

struct InputCache {
    int value = 0;
};
InputCache inputCache;

// 1 without two captains and an active one; 4 when fully paused or at an
// onion's container; else 2.
int captainInput() {
    // Callers must have checked gameSystem already. The captain count is tested first, so a lone
    // captain gives 1 even when the game is fully paused.
    if (!naviMgr || naviMgr->liveCount < 2) return 1;
    Navi* active = naviMgr->getActiveNavi();
    if (!active) return 1;
    if (gameSystem->isFullyPaused() || active->getStateID() == kNaviAtOnionState) return 4;
    return 2;
}

// The main play state without its save question, or the cave state (whose
// question flag comes with that state).
bool inPlayWithoutQuestion() {
    const int id = storyStateId();
    if (id == SingleGame::SGS_Cave) return true;
    return id == SingleGame::SGS_Game && !getStoryMenuState();
}

} // namespace

// Answers 3 for a movie that holds input and 5 for the movie state with no movie running; other
// answers are 1 or come from captainInput. With two live captains in unpaused main play the answer
// is 2 both with and without a movie in its playing state, but the cache becomes 1 only with the
// movie.
int getStoryInputState() {
    inputCache.value = 0;
    if (!gameSystem || !gameSystem->mSection || gameSystem->mMode == GAME_MODE_ENCYCLOPEDIA) return 1;
    const bool story = gameSystem->mMode == GAME_MODE_STORY;
    if (moviePlayer && moviePlayer->isPlaying()) {
        if (!story || !moviePlayer->isInPlayingState()) return 3;
        // While a movie plays, a captainInput of 1 or 4 is reported as 3.
        if (!inPlayWithoutQuestion() || captainInput() != 2) return 3;
        inputCache.value = 1;
        return 2;
    }
    if (!story) return captainInput();
    const int id = storyStateId();
    if (id == SingleGame::SGS_Movie) return 5;
    if (id != SingleGame::SGS_Game && id != SingleGame::SGS_Cave) return 1;
    if (!inPlayWithoutQuestion()) return 1;
    return captainInput();
}

// Holds the result of the last getStoryInputState call and is not recomputed here; it is 0 before
// the first call.
int getStoryInputStateCached() { return inputCache.value; }

// Tests the same conditions under which getStoryInputState sets its cache to 1, but leaves the
// cache untouched.
bool canSwitchNavi() {
    if (!gameSystem || !gameSystem->mSection || gameSystem->mMode != GAME_MODE_STORY) return false;
    if (!moviePlayer || !moviePlayer->isPlaying() || !moviePlayer->isInPlayingState()) return false;
    return inPlayWithoutQuestion() && captainInput() == 2;
}

float getTimeOfDay() { return gameSystem && gameSystem->mTimeMgr ? gameSystem->mTimeMgr->mTime : -1.0f; }

// Each output pointer may be null. On false, none of them is written.
bool getSunGauge(float* gauge, float* alert, float* sundown) {
    if (!gameSystem || !gameSystem->mTimeMgr || gameSystem->mIsInCave || !gameSystem->isStoryMode()) return false;
    const TimeMgr& clock = *gameSystem->mTimeMgr;
    const float start = clock.mParms.mStartTime.value;
    const float length = clock.mParms.mEndTime.value - start;
    // Places an hour within the day: with a start of 7 and an end of 19, hour 16 gives 9 / 12 =
    // 0.75. A day of zero or negative length gives 1 instead of dividing. The result is not
    // clamped.
    auto fraction = [&](float hours) { return length > 0.0f ? (hours - start) / length : 1.0f; };
    if (gauge) *gauge = clock.getSunGaugeRatio();
    if (alert) *alert = fraction(clock.mParms.mNightWarning.value);
    if (sundown) *sundown = fraction(clock.mParms.mCountdown.value);
    return true;
}

int getActiveNaviIndex() {
    if (!gameSystem || !gameSystem->mSection || !naviMgr) return -1;
    Navi* active = naviMgr->getActiveNavi();
    return active ? active->mIndex : -1;
}

bool isInCave() { return gameSystem && gameSystem->mIsInCave; }

// The cave state's question flag comes with that state.
bool getStoryMenuState() {
    SingleGameSection* section = storySection();
    // The id test guards the cast to GameState below and also rules out a null current state.
    if (!section || storyStateId() != SingleGame::SGS_Game) return false;
    return static_cast<SingleGame::GameState*>(section->mCurrentState)->mSaveQuestionOpen;
}

namespace {

// A cutscene of kind 1 is staged for the flat screen and never plays round
// the headset player.
constexpr uint32_t kFlatScreenCutscene = 1;

// The story's play states while no question holds play: the main play's
// save question, the cave's hole question.
bool storyStateFree() {
    // May be null, but then the id is -1 and every test below fails before the pointer is used.
    SingleGameSection* section = storySection();
    const int id = storyStateId();
    if (id == SingleGame::SGS_Game) return !getStoryMenuState();
    if (id == SingleGame::SGS_Cave) return !static_cast<SingleGame::CaveState*>(section->mCurrentState)->mHoleSaveOpen;
    return id == SingleGame::SGS_DayEnd || id == SingleGame::SGS_CaveDayEnd;
}

// The two-view and challenge sections: only while a battle or challenge
// runs, never on their title, load or result.
bool vsStateFree() {
    // Relies on isStoryPlayFree having checked the section and chosen this path by mode.
    auto* section = static_cast<VsGameSection*>(gameSystem->mSection);
    if (!section->mCurrentState) return false;
    const int id = section->mCurrentState->mId;
    return id == VsGame::kGame || id == VsGame::kVS;
}

} // namespace

bool isStoryPlayFree() {
    if (!gameSystem || !gameSystem->mSection || !moviePlayer) return false;
    // Compared as a whole value, not as a bit, and tested before the mode, so it applies in every
    // mode.
    if (moviePlayer->mCutsceneFlags == kFlatScreenCutscene) return false;
    switch (gameSystem->mMode) {
    case GAME_MODE_STORY: return storyStateFree();
    case GAME_MODE_VERSUS:
    case GAME_MODE_CHALLENGE_1P:
    case GAME_MODE_CHALLENGE_2P: return vsStateFree();
    default: return true;
    }
}

} // namespace Game
