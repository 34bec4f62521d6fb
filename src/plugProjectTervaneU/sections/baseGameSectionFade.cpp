// The section's five fades and the cutscene player's events.
#include <cstdio>
#include <cstdlib>

#include "Game/Sections/BaseGameSection.h"
#include "Game/Creature.h"
#include "Game/GameSystem.h"
#include "Game/Movie/MoviePlayer.h"
#include "Game/TimeMgr.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "Screen/Game2DMgr.h"
#include "System.h"
#include "Wipe.h"

namespace Game {

namespace {

constexpr float kHoldSeconds = 999.0f;
constexpr uint8_t kBlack = 1;
constexpr uint8_t kWhite = 0;
constexpr int kZibbisJoinCommand = 2;
constexpr int kSendHomeCommand = 3;
// The Zibbis' voice as they join a cutscene.
constexpr uint32_t kJoinMovieSound = 10295;

void joinMovie(Zibbi& zibbi) {
    zibbi.startMovie(false);
    zibbi.startSound(kJoinMovieSound, true);
}

// Read on every call, so that a developer can switch it on while the game
// runs.
bool fadeDebug() { return std::getenv("ZIBBET_FADE_DEBUG") != nullptr; }

} // namespace

void BaseGameSection::startFader(const char* what, WipeBase* wiper, float seconds) {
    if (fadeDebug()) {
        std::printf("[FADE] %s tick=%u dt=%.4f\n", what, gameFrameCounter, sys ? double(sys->deltaTime) : 0.0);
        std::fflush(stdout);
    }
    if (!wiper) return;
    wipe = wiper;
    wiper->start(seconds);
}

void BaseGameSection::startFadeout(float seconds) { startFader("startFadeout", mWipeOutFader, seconds); }
void BaseGameSection::startFadein(float seconds) { startFader("startFadein", mWipeInFader, seconds); }
void BaseGameSection::startFadeoutin(float seconds) { startFader("startFadeoutin", mWipeOutInFader, seconds); }

void BaseGameSection::startFadeblack() {
    if (mBlackFader) mBlackFader->black = kBlack;
    startFader("startFadeblack", mBlackFader, kHoldSeconds);
}

void BaseGameSection::startFadewhite() {
    if (mBlackFader) mBlackFader->black = kWhite;
    startFader("startFadewhite", mBlackFader, kHoldSeconds);
}

// A cutscene that ends while a creature is zoomed takes the creature along,
// and the zoom's screen with it.
void BaseGameSection::onMovieDoneCallback(MovieConfig* config, uint32_t a, uint32_t b) {
    onMovieDone(config, a, b);
    if (!mZoomTarget) return;
    mZoomTarget->endMovie(1);
    mZoomTarget->kill(nullptr);
    mZoomTarget = nullptr;
    if (Screen::game2DMgr) {
        Screen::game2DMgr->closeKantei();
        Screen::game2DMgr->closeSpecialItem();
    }
    mZoomState = 0;
}

void BaseGameSection::onMovieCommand(int command) {
    if (command == kZibbisJoinCommand) {
        if (!moviePlayer || (moviePlayer->mFlags & MoviePlayer::kNoZibbiJoin) || !zibbiMgr) return;
        for (int i = 0; i < zibbiMgr->capacity; i++)
            if (!zibbiMgr->freeFlags[i]) joinMovie(zibbiMgr->objects[i]);
        return;
    }
    if (command == kSendHomeCommand) {
        if (!gameSystem || !gameSystem->isStoryMode() || !gameSystem->mTimeMgr || !zibbiMgr) return;
        if (gameSystem->mTimeMgr->mDayCount != 0) return;
        zibbiMgr->sendAllToContainer(false);
    }
}

} // namespace Game
