// What the main play state does as each story cutscene starts and ends.
#include "Game/GameSystem.h"
#include "Game/Items/ItemCave.h"
#include "Game/Map/MapMgr.h"
#include "Game/Movie/MoviePlayer.h"
#include "Game/Navi/Navi.h"
#include "Game/Navi/NaviMgr.h"
#include "Game/Navi/NaviState.h"
#include "Game/PlayData/PlayData.h"
#include "Game/Sections/SingleGameSection.h"
#include "Game/TimeMgr.h"
#include "Game/ZibSceneMgr.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "ID32.h"
#include "Game/PlayData/gameStages.h"
#include "Game/hooks/modes.h"
#include "Screen/Game2DMgr.h"
#include "hooks/modes.h"
#include "singleGameStory.h"

namespace Game::SingleGame {

namespace {

// Runs the main play state's reactions to cutscenes, matching each movie by name. The start
// handler sets up what must be in place while a movie runs, and the done handler either chains
// another movie, ends the day, or gives the ground back with its HUD and day music. Story flags
// are set before the movie they guard is requested, so those movies play once. The course-in,
// cave-return and captain-down endings have their own methods, which share the supply flag, the
// story flags and the play data with the main handler.
constexpr uint8_t kBothDown = 0x3;
constexpr int kGameOverExtinction = 4;
// Repayment at or above this level, while it is still pending, makes the done handler start the
// repayment instead of ending the day or resuming play.
constexpr int kSingleGSGameMoviesLastRepayLevel = PlayData::kLastRepayLevel;
constexpr uint32_t kFlowerCave = makeID32("y_04");
constexpr int kMapFlag = 18;
constexpr int kMapItem = 10;
constexpr float kPickMeSeconds = 20.0f;
// Where the second captain stands once the game's first cutscene is over.
constexpr float kSecondCaptainX = -1260.0f;
constexpr float kSecondCaptainZ = 4350.0f;
// More than a full turn, so placeSecondCaptain wraps it before use: 7.6969 - 6.2832 leaves about
// 1.4137 radians.
constexpr float kSecondCaptainFacing = 7.6969f;
constexpr float kTwoPi = 6.2831855f;

// The course's first treasure brought home. The course's first-treasure mark
// is not kept by the play data yet, so the course's treasure counter alone
// decides.
bool firstCourseTreasure(SingleGameSection* section) {
    const int course = section->courseIndex();
    // The bounds test must come first, since the course index is used to read the counter. The
    // counter has to include the treasure just delivered: 1 means it was the first, while 0 or 2
    // gives false.
    return course < playData().courseCount() && playData().getCourseCounter(course) == 1;
}

bool firstCaptainHasMap() { return playData().getKestorData()->hasItem(kMapItem); }

template <typename Fn>
void forEachZibbi(Fn fn) {
    if (!zibbiMgr) return;
    // The next cursor is fetched only after fn has run, so a callback that kills its Zibbi, as
    // enterCaveZibbis does, acts while the cursor still stands on it.
    for (void* c = zibbiMgr->getStart(); c != zibbiMgr->getEnd(); c = zibbiMgr->getNext(c)) fn(*zibbiMgr->get(c));
}

// Into the flower cave only blue Zibbis go: the others on the map are counted
// into the onions first; then the squad stays and the rest go in too.
void enterCaveZibbis(uint32_t caveId) {
    if (caveId == kFlowerCave) {
        forEachZibbi([](Zibbi& zibbi) {
            if (!zibbi.isAlive() || zibbi.mKind == Zibbi::Blue) return;
            // The count is looked up from the Zibbi itself, so it is raised before the kill.
            ++playData().mZibbiContainer.getCount(zibbi);
            zibbi.kill(nullptr);
        });
    }
    // Runs for every cave; in the flower cave the loop above has already taken out the living
    // Zibbis of other colours.
    if (zibbiMgr) zibbiMgr->sendAllToContainer(true);
}

void placeSecondCaptain() {
    Navi* second = naviByIndex(1);
    if (!second) return;
    Vector3f at(kSecondCaptainX, 0.0f, kSecondCaptainZ);
    // The height is looked up from x and z, so those are set first; without a map the captain is
    // placed at height 0.
    at.y = mapMgr ? mapMgr->getMinY(at) : 0.0f;
    second->setPosition(at, false);
    float facing = kSecondCaptainFacing;
    while (facing >= kTwoPi) facing -= kTwoPi;
    second->faceDir = facing;
    // The walk state is entered afresh once position and facing are set, and only if the captain
    // already has a state machine.
    if (second->mFsm) second->transit(NSID_Walk, nullptr, Navi::StateEntry::Afresh);
}

// A null movie matches no name, so the handlers can test without checking the pointer first.
bool is(MovieConfig* movie, const char* name) { return movie && movie->is(name); }

void openGroundHud() {
    if (!Screen::game2DMgr) return;
    dr::Screen::DispMemberGround record;
    record.presidentFace = playData().secondCaptainModelFlag();
    record.counts.money = playData().mMoney;
    Screen::game2DMgr->openGround(record);
}

} // namespace

// The meaning of value2 depends on the movie: for the captain-down scene any nonzero value selects
// captain 1, and for the cave entrance it is the cave id compared with the flower cave's.
void GameState::onMovieStart(SingleGameSection* section, MovieConfig* movie, uint32_t, uint32_t value2) {
    if (Screen::game2DMgr) Screen::game2DMgr->setMovieHudFlags();
    if (is(movie, "s0E_return_cave")) {
        forEachZibbi([](Zibbi& zibbi) { zibbi.startMovie(false); });
    } else if (is(movie, "s05_zibbetzero")) {
        if (Screen::game2DMgr) Screen::game2DMgr->openGameOver(kGameOverExtinction);
    } else if (is(movie, "s03_kestodown")) {
        const int captain = value2 != 0 ? 1 : 0;
        // Control moves to the downed captain for the length of the scene; onKestoDownDone hands
        // it to the other one if he is still up.
        section->changeNavi(captain);
        // The downed captain's screen follows the model he wears.
        if (Screen::game2DMgr) Screen::game2DMgr->openGameOver(captains_model_slot(captain));
    } else if (is(movie, "s09_holein")) {
        enterCaveZibbis(value2);
        // The time of day is stored with the cave save data as the hole-in movie starts, before
        // the save screen that opens when it ends.
        if (gameSystem && gameSystem->mTimeMgr) playData().mCaveSaveData.mTime = gameSystem->mTimeMgr->mTime;
        if (section->mCurrentCourse) section->saveGeneratorCache(section->mCurrentCourse);
    }
}

void GameState::onEnterCave(SingleGameSection*, ItemCave::Item* cave) {
    playStoryMovie("s09_holein", true, cave->getPosition(), cave->getFaceDir(), cave->caveCode);
    if (moviePlayer) moviePlayer->focusCreature = cave;
}

// Branches that return have settled what happens next. Those that fall through, such as the first
// cave return with nothing else waiting, go on to the shared HUD and music steps further down.
void GameState::onMovieDone(SingleGameSection* section, MovieConfig* movie, uint32_t, uint32_t index) {
    const bool pending = !mRepayOpen && isRepayPending();
    // True only while a repayment is pending and not yet open, so an open repayment makes both
    // this and pending false.
    const bool levelNine = pending && repayLevel() >= kSingleGSGameMoviesLastRepayLevel;
    // First link of a chain: the first treasure of a course plays the recovery movie, and the end
    // of that movie closes the day. Later treasures match nothing below and play simply goes on.
    if (is(movie, "s10_suck_treasure") && firstCourseTreasure(section)) {
        playCourseMovie(section, "x07_first_recovery", false);
        return;
    }
    if (is(movie, "x07_first_recovery")) {
        toDayEnd(section, 0);
        return;
    }
    if (is(movie, "g08_first_return")) {
        // The same test stands in onReturnCaveDone. Whichever runs first sets the flag, so the map
        // movie is shown once, whether or not the first-return movie came before it.
        if (!storyFlag(kMapFlag) && firstCaptainHasMap()) {
            setStoryFlag(kMapFlag);
            playCourseMovie(section, "g32_get_map", false);
            return;
        }
        if (levelNine) {
            if (!mRepayOpen) startRepay(section);
            return;
        }
        // Order matters here: map, repayment, in-out movies, then supply. Each one returns, so
        // only one of them follows this movie.
        if (playInOutMovies(section)) return;
        if (mNeedSupply) {
            playCourseMovie(section, "s13_zibbet_supply", false);
            return;
        }
        startDayBgm(section);
        // and again with the ground HUD below, as after the game's start
    }
    // The 20 second timer is armed only while story flag 0 is still clear.
    if (is(movie, "x03_find_red_onyon") && !storyFlag(0)) section->enableTimer(kPickMeSeconds, 1);
    if (is(movie, "g32_get_map")) {
        if (levelNine) {
            if (!mRepayOpen) startRepay(section);
        } else {
            toDayEnd(section, 0);
        }
        return;
    }
    // The first-return movie gets here only if no other movie or repayment took over above.
    if (is(movie, "x01_gamestart") || is(movie, "g08_first_return")) {
        if (is(movie, "x01_gamestart")) section->startAmbientEffect();
        openGroundHud();
        startDayBgm(section);
    }
    if (is(movie, "x01_gamestart")) placeSecondCaptain();
    if (is(movie, "g35_president_gamestart")) {
        // onCourseInDone returns before its own supply and in-out checks when it plays this movie,
        // so they are made here instead.
        if (mNeedSupply) {
            playCourseMovie(section, "s13_zibbet_supply", false);
            return;
        }
        startDayBgm(section);
        if (!playInOutMovies(section)) openGroundHud();
        return;
    }
    if (is(movie, "s00_coursein") || is(movie, "x01_coursein_forest") || is(movie, "x01_coursein_fernholme") ||
        is(movie, "x01_coursein_last")) {
        onCourseInDone(section);
        return;
    }
    if (is(movie, "s09_holein")) {
        if (ZSGame::ZibScene* scene = ZSGame::ZibSceneMgr::getCurrentScene()) scene->resetSeqState();
        if (Screen::game2DMgr) Screen::game2DMgr->openSave(dr::Screen::DispMemberSave());
        // Set even when there is no 2D screen manager to open the save screen.
        mSaveQuestionOpen = true;
        return;
    }
    if (is(movie, "s13_zibbet_supply")) {
        // Cleared only once the supply movie has ended; until then each path that tests the flag
        // would ask for the movie again.
        mNeedSupply = false;
        openGroundHud();
        startDayBgm(section);
        return;
    }
    if (is(movie, "s0E_return_cave")) {
        onReturnCaveDone(section);
        return;
    }
    if (is(movie, "g26_inout_black") || is(movie, "g29_inout_white") || is(movie, "g2C_inout_red")) {
        startDayBgm(section);
        openGroundHud();
        return;
    }
    if (is(movie, "s03_kestodown")) {
        onKestoDownDone(section, index);
        return;
    }
    if (is(movie, "s05_zibbetzero")) {
        if (Screen::game2DMgr) Screen::game2DMgr->closeGameOver();
        clearPlayFlag();
        toDayEnd(section, 1);
    }
}

void GameState::onCourseInDone(SingleGameSection* section) {
    // Needs both the second captain's model flag and a clear story flag 22, so the president's
    // scene comes once, on the first course entry after the model flag is set.
    if (playData().secondCaptainModelFlag() && !storyFlag(22)) {
        setStoryFlag(22);
        playCourseMovie(section, "g35_president_gamestart", true);
        if (Screen::game2DMgr) Screen::game2DMgr->endMovieHud();
        return;
    }
    if (mNeedSupply) {
        playCourseMovie(section, "s13_zibbet_supply", false);
        return;
    }
    // A true result means a movie has taken over; the HUD and day music then wait for that movie's
    // own end.
    if (playInOutMovies(section)) {
        if (Screen::game2DMgr) Screen::game2DMgr->endMovieHud();
        return;
    }
    startDayBgm(section);
    openGroundHud();
}

void GameState::onReturnCaveDone(SingleGameSection* section) {
    // Supply comes first and leaves story flag 6 untouched, so the first-return movie stays due
    // for a later cave return.
    if (mNeedSupply) {
        playCourseMovie(section, "s13_zibbet_supply", false);
        return;
    }
    if (!storyFlag(6)) {
        setStoryFlag(6);
        playCourseMovie(section, "g08_first_return", true);
        return;
    }
    if (!storyFlag(kMapFlag) && firstCaptainHasMap()) {
        setStoryFlag(kMapFlag);
        playCourseMovie(section, "g32_get_map", false);
        return;
    }
    if (playInOutMovies(section)) return;
    startDayBgm(section);
    openGroundHud();
}

// One captain down hands control to the other; both down end the day (or,
// under permadeath, the save).
void GameState::onKestoDownDone(SingleGameSection* section, uint32_t index) {
    if (Screen::game2DMgr) Screen::game2DMgr->closeGameOver();
    PlayData& data = playData();
    // One bit per captain: index 0 sets 1 and index 1 sets 2, and together they make 3, which is
    // kBothDown. The bits last until the results or ending state clears them.
    data.mKestorDown |= uint8_t(1 << (index & 1));
    if (naviMgr) naviMgr->informDownNavi(int(index & 1));
    if ((data.mKestorDown & kBothDown) != kBothDown) {
        // Flipping the low bit gives the other captain: 0 becomes 1 and 1 becomes 0.
        if (Navi* other = naviByIndex(int(index & 1) ^ 1)) section->changeNavi(other->mIndex);
        return;
    }
    clearPlayFlag();
    // With permadeath the section exits straight after the save is deleted, so the day-end results
    // are never reached from here.
    if (rules_permadeath_active()) {
        rules_permadeath_delete_save();
        section->requestExit();
        return;
    }
    toDayEnd(section, 2);
}

} // namespace Game::SingleGame
