// The game core's sections, as the root menu asks for them.
#include "Game/Sections/SingleGameSection.h"
#include "Game/GameSystem.h"
#include "Game/Movie/MoviePlayer.h"
#include "Game/Navi/Navi.h"
#include "Game/Navi/NaviMgr.h"
#include "Game/PlayData/PlayData.h"
#include "Game/TimeMgr.h"
#include "Game/Sections/VsGameSection.h"
#include "hooks/game.h"

// Builds the section for a requested kind and answers questions about the running game through
// plain functions, so callers need not touch the game core's globals themselves. Functions that go
// through the movie player, the game system or the captain manager test that pointer first and
// fall back to a fixed answer or do nothing when it is null. One starts a story cutscene, using a
// demo flag in the play data to keep it from running twice.
Section* game_make_section(GameSectionKind kind, QKRHeap* parentHeap) {
    switch (kind) {
    case GameSectionKind::Story: return new Game::SingleGameSection(parentHeap);
    // Challenge and versus share one class, told apart by the flag alone.
    case GameSectionKind::Challenge: return new Game::VsGameSection(parentHeap, false);
    case GameSectionKind::Versus: return new Game::VsGameSection(parentHeap, true);
    }
    // Reached by a kind outside the three cases, so the caller has to expect null.
    return nullptr;
}

bool game_cutscene_plays() { return Game::moviePlays(); }
bool game_cutscene_in_playing_state() {
    return Game::moviePlayer && Game::moviePlayer->mState == Game::MoviePlayer::kStatePlaying;
}
bool game_cutscene_skipped() { return Game::moviePlayer && Game::moviePlayer->isSkipping(); }

void game_pause_for_message() {
    if (Game::gameSystem) Game::gameSystem->setPause(true, "message", 3);
}

void game_cutscene_end_message_suspend(int amount, bool resume) {
    if (Game::moviePlayer) Game::moviePlayer->resume(amount, resume);
}

bool game_message_pod_gold() { return (Game::playData().mShipFlags & Game::PlayData::kShipGolden) != 0; }

bool game_day_clock(GameDayClock* out) {
    // Returns before out is written, so on false the caller's struct keeps its old contents.
    if (!Game::gameSystem || !Game::gameSystem->mTimeMgr) return false;
    const Game::TimeMgr& clock = *Game::gameSystem->mTimeMgr;
    out->sunGaugeRatio = clock.getSunGaugeRatio();
    out->startHour = clock.mParms.mStartTime.value;
    out->endHour = clock.mParms.mEndTime.value;
    out->countDownHour = clock.mParms.mCountdown.value;
    out->nightWarningHour = clock.mParms.mNightWarning.value;
    out->daySeconds = clock.mParms.mDaySeconds.value;
    // Both must hold: with eternal night active but the phase still day, this stays false.
    out->eternalNight = Game::TimeMgr::isEternalNightActive() && clock.mPhase == Game::TimeMgr::PHASE_NIGHT;
    return true;
}

bool game_play_money(GamePlayMoney* out) {
    const Game::PlayData& data = Game::playData();
    out->money = data.mMoney;
    out->caveMoney = data.mCaveMoney;
    out->presidentFace = data.secondCaptainModelFlag();
    return true;
}

bool game_captain_controlled() { return Game::naviMgr && Game::naviMgr->getActiveNavi(); }

bool game_system_exists() { return Game::gameSystem != nullptr; }

// No captain manager counts as alive, so a missing one is not taken for every captain being down.
bool game_captain_alive() { return !Game::naviMgr || Game::naviMgr->getAliveCount() > 0; }

bool game_play_story_cutscene_once(int storyFlag, const char* movieName) {
    if (!Game::gameSystemInPlay() || !Game::PlayData::hasGlobal()) return false;
    Game::PlayData& data = Game::playData();
    // All the conditions are tested before the flag is set, so a refused call leaves it clear and
    // a later call can still play the movie.
    if (data.isDemoFlag(storyFlag) || !Game::moviePlayer || !Game::naviMgr) return false;
    Game::Navi* captain = Game::naviMgr->getAliveNavi();
    if (!captain) return false;
    // From here on, later calls with this flag return false.
    data.setDemoFlag(storyFlag);
    Game::moviePlayer->play(Game::MoviePlayArg(movieName, captain->getPosition(), captain->getFaceDir()));
    return true;
}

int game_section_mode() { return Game::gameSystem ? Game::Play::gameMode() : 0; }

void game_on_banner_end() {
    if (Game::gameSystem && Game::gameSystem->mSection) Game::gameSystem->mSection->onBannerEnd();
}

void game_start_main_bgm() {
    if (Game::gameSystem && Game::gameSystem->mSection) Game::gameSystem->mSection->startMainBgm();
}
