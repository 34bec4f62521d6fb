// The day end above ground: the creatures left behind are lost, the cause's
// cutscene plays (the sunset's with its music and the take-off after it),
// everyone goes into the Onions and the day's results follow.
#include "Game/GameSystem.h"
#include "Game/MapMgr.h"
#include "Game/MoviePlayer.h"
#include "Game/Navi.h"
#include "Game/NaviMgr.h"
#include "Game/PlayData.h"
#include "Game/SingleGameStates.h"
#include "Game/TimeMgr.h"
#include "Game/ZibSceneMgr.h"
#include "Game/ZibbiMgr.h"
#include "Game/gameStages.h"
#include "Game/hooks/modes.h"
#include "QSystem/QUtility/QUTException.h"
#include "singleGameStory.h"
#include "systemFrameTime.h"

namespace Game::SingleGame {

namespace {

constexpr const char* kSourceFile = "plugProjectTervaneU/singleGS_DayEnd";
constexpr uint32_t kMusicEmpty = 0xc0011004;
constexpr uint32_t kMusicSome = 0xc0011002;
constexpr int kMusicManyAbove = 14;

// Adds up all of today's treasure and item counts; without a memory for today the answer is 0,
// which selects the empty music.
int collectedToday() {
    const PelletCropMemory* today = playData().mTodayMemory.get();
    if (!today) return 0;
    int n = 0;
    for (int i = 0; i < today->mTreasure.length(); ++i) n += today->mTreasure(i);
    for (int i = 0; i < today->mItem.length(); ++i) n += today->mItem(i);
    return n;
}

void playDayEndMovie(SingleGameSection* section, const char* name, uint32_t actor, uint32_t music) {
    if (!moviePlayer) return;
    MoviePlayArg arg(name, Vector3f(0.0f, 0.0f, 0.0f), 0.0f);
    arg.startCallback = section->mMovieStartCallback;
    arg.course = section->courseIndex();
    arg.userValue = actor;
    arg.music = music;
    moviePlayer->play(arg);
}

} // namespace

// Nothing collected gives the empty piece, 1 to 14 the plain one, and 15 or more the same number
// with its lowest bit set, 0xc0011003.
uint32_t dayEndMusic(int collected) {
    if (collected <= 0) return kMusicEmpty;
    return collected > kMusicManyAbove ? (kMusicSome | 1) : kMusicSome;
}

void DayEndState::init(SingleGameSection* section, StateArg* arg) {
    if (gameSystem) {
        gameSystem->mFlags &= ~(GAMESYS_DAY_END_STATE | GAMESYS_ACTIVE_PLAY);
        gameSystem->mFlags |= GAMESYS_DAY_END_STATE;
    }
    // Whatever was playing or waiting is dropped, so no older movie stands before the day end's
    // own.
    if (moviePlayer) {
        moviePlayer->stop();
        moviePlayer->clearQueue();
    }
    if (!arg) QUTException::panic(kSourceFile, __LINE__, "Z2Assert");
    mCause = int16_t(static_cast<DayEndArg*>(arg)->cause);
    speedrun_split_day_end(section->mCurrentCourse ? section->courseIndex() : -1);
    // With the timer at 0, the first exec already brings it to zero or below and starts the
    // cutscene; init itself starts none.
    mTimer = 0.0f;
    setSoftPause(true, "dayend");
    mPhase = 0;
    mLeftBehind.clear();
    if (section->mFloatHeap)
        if (ZSGame::ZibScene* scene = ZSGame::ZibSceneMgr::getCurrentScene()) ++scene->seqStateResets;
    if (section->mCurrentCourse) section->saveGeneratorCache(section->mCurrentCourse);
}

// Any cause other than 0 and 1 takes the last branch. The sunset asks for the soft pause, while
// the other two lift the one that init set. Moving to phase 1 makes exec wait for the movie
// instead of starting it again.
void DayEndState::playCauseMovie(SingleGameSection* section) {
    switch (mCause) {
    case 0: {
        Navi* navi = liveNavi();
        // The sunset needs a living captain, since the captain's index tells the movie which actor
        // to show.
        if (!navi) QUTException::panic(kSourceFile, __LINE__, "no alive:s01_dayend");
        uint32_t actor = uint32_t(navi->mIndex);
        // Index 1 becomes 2 when the second captain's model flag is set; index 0 is passed as it
        // is.
        if (actor == 1) actor += playData().secondCaptainModelFlag() ? 1 : 0;
        playDayEndMovie(section, "s01_dayend", actor, dayEndMusic(collectedToday()));
        setSoftPause(true, "s01_dayend");
        break;
    }
    case 1:
        playDayEndMovie(section, "s06_dayend_zibbetzero", 0, 0);
        setSoftPause(false, "s06_dayend");
        break;
    default:
        playDayEndMovie(section, "s04_dayend_kestodown", 0, 0);
        setSoftPause(false, "s04_dayend");
        break;
    }
    mPhase = 1;
}

// Phase 0 runs once: it removes those left behind and then starts the movie, in that order. After
// that each frame just updates the section, until no movie plays and the day is closed.
void DayEndState::exec(SingleGameSection* section) {
    if (mPhase == 0) {
        mTimer -= systemFrameTime();
        if (mTimer <= 0.0f) {
            mLeftBehind.clear();
            // The first day never loses anyone, wherever they stand.
            if (Play::day() != 0 && zibbiMgr) zibbiMgr->killLeftBehind(mLeftBehind);
            playCauseMovie(section);
        }
    } else if (!moviePlays()) {
        if (zibbiMgr) zibbiMgr->sendAllToContainer(false);
        setSoftPause(true, "dayend-cache");
        section->advanceDay();
        if (gameSystem && gameSystem->mTimeMgr) gameSystem->mTimeMgr->resetClock();
        if (gameSystem) gameSystem->mFlags |= GAMESYS_DAY_END_RESULTS;
        transit(section, SGS_MainResult, nullptr);
        // The state has already been handed over to the results, so the update below is skipped.
        return;
    }
    section->BaseGameSection::doUpdate();
    section->updateGroundHud();
}

void DayEndState::onMovieStart(SingleGameSection*, MovieConfig* movie, uint32_t, uint32_t) {
    if (!movie || !movie->is("s01_dayend")) return;
    // The squad gathers at the ship for the sunset.
    if (zibbiMgr && mapMgr) {
        if (const Matrix34f* start = mapMgr->getStartMatrix()) {
            // The point is given in the space of the map's start matrix, so the gathering place
            // moves and turns with the start of each map.
            const Vector3f at = start->mtxMult(Vector3f(156.0f, 0.0f, 166.0f));
            zibbiMgr->moveAllZibbis(at, 50.0f, nullptr);
        }
    }
}

// Any movie that ends here leads to the take-off, even a null one. The early return for the
// take-off itself keeps it from starting again without end.
void DayEndState::onMovieDone(SingleGameSection* section, MovieConfig* movie, uint32_t, uint32_t) {
    if (movie && movie->is("s21_dayend_takeoff")) {
        if (gameSystem) gameSystem->mFlags &= ~GAMESYS_ACTIVE_PLAY;
        return;
    }
    // After the sunset everyone is sent in before the take-off begins; for the other causes this
    // waits until exec finds no movie playing.
    if (movie && movie->is("s01_dayend") && zibbiMgr) zibbiMgr->sendAllToContainer(false);
    playDayEndMovie(section, "s21_dayend_takeoff", 0, 0);
}

// The creatures lost this evening come back for the cutscene's look at the
// field; they are born with the creature manager's births.
void DayEndState::onMovieCommand(SingleGameSection*, int) {}

// Lifts the pause that exec sets while closing the day and clears the day-end flag that init
// raised, so both are undone however the state is left.
void DayEndState::cleanup(SingleGameSection*) {
    playData().shiftDayEndResult();
    setSoftPause(false, "dayend;cln");
    if (gameSystem) gameSystem->mFlags &= ~GAMESYS_DAY_END_STATE;
}

void DayEndState::draw(SingleGameSection* section, Graphics& g) { section->BaseGameSection::doDraw(g); }

} // namespace Game::SingleGame
