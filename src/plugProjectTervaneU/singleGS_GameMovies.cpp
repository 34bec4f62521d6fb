// What the main play state does as each story cutscene starts and ends.
#include "Game/GameSystem.h"
#include "Game/ItemCave.h"
#include "Game/MoviePlayer.h"
#include "Game/Navi.h"
#include "Game/NaviMgr.h"
#include "Game/PlayData.h"
#include "Game/SingleGameSection.h"
#include "Game/TimeMgr.h"
#include "Game/ZibSceneMgr.h"
#include "Game/gameStages.h"
#include "Screen/Game2DMgr.h"
#include "hooks/modes.h"
#include "singleGameStory.h"

namespace Game::SingleGame {

namespace {

// Permadeath bit tested against rules_encode_flags() once both captains are down.
constexpr int kPermadeathRule = 0x10;
constexpr uint8_t kBothDown = 0x3;
constexpr int kGameOverFirst = 0;
constexpr int kGameOverExtinction = 4;

void clearPlayFlag() {
    if (gameSystem) gameSystem->mFlags &= ~GAMESYS_ACTIVE_PLAY;
}

// A null movie matches no name, so the handlers below can pass theirs on unchecked.
bool is(MovieConfig* movie, const char* name) { return movie && movie->is(name); }

// Does nothing without a 2D manager. The debtPaid field is filled from the same flag that
// onCourseInDone tests before the president movie.
void openGroundHud() {
    if (!Screen::game2DMgr) return;
    dr::Screen::DispMemberGround record;
    record.debtPaid = playData().secondCaptainModelFlag();
    record.money = playData().mMoney;
    Screen::game2DMgr->open_GameGround(record);
}

} // namespace

// The game-over screens opened here stay up for the whole movie and are closed when it ends, in
// onMovieDone for s05_zibbetzero and in onKestoDownDone for s03_kestodown.
void GameState::onMovieStart(SingleGameSection*, MovieConfig* movie, uint32_t, uint32_t value2) {
    if (Screen::game2DMgr) Screen::game2DMgr->setMovieHudFlags();
    if (is(movie, "s05_zibbetzero")) {
        if (Screen::game2DMgr) Screen::game2DMgr->open_GameOver(kGameOverExtinction);
    } else if (is(movie, "s03_kestodown")) {
        // Any nonzero value2 picks screen 1 and zero picks screen 0, so a value2 of 5 still gives
        // 1.
        if (Screen::game2DMgr) Screen::game2DMgr->open_GameOver(kGameOverFirst + (value2 != 0 ? 1 : 0));
    } else if (is(movie, "s09_holein")) {
        // The cave save takes its time as the movie starts, ahead of the save screen that the same
        // movie's end opens.
        if (gameSystem && gameSystem->mTimeMgr) playData().mCaveSaveData.mTime = gameSystem->mTimeMgr->mTime;
    }
}

// The movie named here is the one onMovieStart and onMovieDone test for when they stamp the cave
// save's time and open the save screen.
void GameState::onGoCave(SingleGameSection*, ItemCave::Item* cave) {
    playStoryMovie("s09_holein", true, cave->getPosition(), cave->getFaceDir(), cave->caveCode);
    if (moviePlayer) moviePlayer->mTargetObject = cave;
}

// At most one branch runs per movie, and an unlisted movie changes nothing. Some branches only
// start the next movie: s10_suck_treasure leads to x07_first_recovery, whose own end then goes to
// the day's end.
void GameState::onMovieDone(SingleGameSection* section, MovieConfig* movie, uint32_t, uint32_t index) {
    const bool pending = !mRepayOpen && isRepayPending();
    // The repay level is asked for only while a repayment is pending. At level 8, g32_get_map goes
    // on to the day's end; at 9 it starts the repayment instead.
    const bool levelNine = pending && repayLevel() >= 9;
    if (is(movie, "s10_suck_treasure")) {
        playCourseMovie(section, "x07_first_recovery", false);
        return;
    }
    if (is(movie, "x07_first_recovery")) {
        toDayEnd(section, 0);
        return;
    }
    if (is(movie, "x03_find_red_onyon")) {
        if (!storyFlag(0)) section->enableTimer(20.0f, 1);
        return;
    }
    if (is(movie, "g32_get_map")) {
        if (levelNine) {
            if (!mRepayOpen) startRepay(section);
        } else {
            toDayEnd(section, 0);
        }
        return;
    }
    if (is(movie, "x01_gamestart")) {
        openGroundHud();
        startDayBgm(section);
        return;
    }
    if (is(movie, "s00_coursein") || is(movie, "x01_coursein_forest") || is(movie, "x01_coursein_fernholme") ||
        is(movie, "x01_coursein_last")) {
        onCourseInDone(section);
        return;
    }
    if (is(movie, "s09_holein")) {
        if (ZSGame::ZibScene* scene = ZSGame::ZibSceneMgr::getCurrentScene()) ++scene->seqStateResets;
        if (Screen::game2DMgr) Screen::game2DMgr->open_Save(dr::Screen::DispMemberSave());
        mSaveQuestionOpen = true;
        return;
    }
    if (is(movie, "s13_zibbet_supply")) {
        // Cleared here so that onCourseInDone and onReturnCaveDone stop choosing the supply movie.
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
        if (Screen::game2DMgr) Screen::game2DMgr->close_GameOver();
        clearPlayFlag();
        toDayEnd(section, 1);
    }
}

// Picks a single follow-up in a fixed order: president movie, supply, in-out movies. Music and HUD
// start here only if none of them plays; after the supply movie, onMovieDone starts them.
void GameState::onCourseInDone(SingleGameSection* section) {
    if (playData().secondCaptainModelFlag() && !storyFlag(22)) {
        // Set before the movie plays, so a later course-in skips this branch.
        setStoryFlag(22);
        playCourseMovie(section, "g35_president_gamestart", true);
        if (Screen::game2DMgr) Screen::game2DMgr->endMovieHud();
        return;
    }
    if (mNeedSupply) {
        playCourseMovie(section, "s13_zibbet_supply", false);
        return;
    }
    if (playInOutMovies(section)) {
        if (Screen::game2DMgr) Screen::game2DMgr->endMovieHud();
        return;
    }
    startDayBgm(section);
    openGroundHud();
}

// Here supply comes before the one-time first-return movie, so a needed supply leaves story flag 6
// unset and that movie waits for another return.
void GameState::onReturnCaveDone(SingleGameSection* section) {
    if (mNeedSupply) {
        playCourseMovie(section, "s13_zibbet_supply", false);
        return;
    }
    if (!storyFlag(6)) {
        setStoryFlag(6);
        playCourseMovie(section, "g08_first_return", true);
        return;
    }
    if (playInOutMovies(section)) return;
    startDayBgm(section);
    openGroundHud();
}

// One captain down hands control to the other; both down end the day (or,
// under permadeath, the save).
void GameState::onKestoDownDone(SingleGameSection* section, uint32_t index) {
    if (Screen::game2DMgr) Screen::game2DMgr->close_GameOver();
    PlayData& data = playData();
    // Each captain owns one bit: index 0 sets 1 and index 1 sets 2. If captain 0 is already down,
    // index 1 makes 1 | 2 = 3, which equals kBothDown.
    data.mKestorDown |= uint8_t(1 << (index & 1));
    if (naviMgr) naviMgr->informDownNavi(int(index & 1));
    if ((data.mKestorDown & kBothDown) != kBothDown) {
        // Flipping the low bit turns 0 into 1 and 1 into 0, giving the captain still standing. The
        // play flag stays set on this path because the day goes on.
        if (Navi* other = naviByIndex(int(index & 1) ^ 1)) section->setPlayerMode(other->mIndex);
        return;
    }
    clearPlayFlag();
    if (rules_encode_flags() & kPermadeathRule) {
        // Returns before toDayEnd, so under this rule the day-end sequence is not started from
        // here.
        section->requestExit();
        return;
    }
    toDayEnd(section, 2);
}

} // namespace Game::SingleGame
