// The hub of play while a game section runs: the game mode, whether the
// player is in a cave, the pause state, a frame counter, the day clock and the
// current section. It is itself an object manager whose objects are the
// other object managers; the section drives every per-frame phase through it,
// and it holds back the managers that must stop while the game is paused or
// frozen.
#pragma once

#include <cstdint>

#include "ObjectMgr.h"
#include "Parameters.h"
#include "QSystem/QKernel/QKRDisposer.h"

class QUTTexture;

namespace Game {

class BaseGameSection;
class GameLightMgr;
class TimeMgr;

enum GameMode : int {
    GAME_MODE_STORY = 0,
    GAME_MODE_VERSUS = 1,
    GAME_MODE_CHALLENGE_1P = 2,
    GAME_MODE_CHALLENGE_2P = 3,
    GAME_MODE_ENCYCLOPEDIA = 4,
};

// Bits of the flag word that the game states set and clear.
enum GameSystemFlag : int {
    GAMESYS_MUSIC_STARTED = 0x2,   // the day's music has started
    GAMESYS_DAY_END_RESULTS = 0x4, // the day-end sequence or its result screens run
    GAMESYS_HOLD_CLOCK = 0x8,      // a Zibbi colour met for the first time holds the day clock
    GAMESYS_DAY_END_STATE = 0x10,  // the day-end state runs
    GAMESYS_ACTIVE_PLAY = 0x20,
};

class GameSystem : public NodeObjectMgr<GenericObjectMgr> {
public:
    // The frame counter runs from 0 to just below this, then starts again.
    static constexpr int kFrameWrap = 1 << 30;

    explicit GameSystem(BaseGameSection* section);
    ~GameSystem() override;

    void startup();

    // The phases, handed to every registered manager; animation and
    // simulation skip those that stop while fully paused or frozen.
    void doAnimation() override;
    void doEntry() override;
    void doSetView(int viewportCount) override;
    void doViewCalc() override;
    void doSimulation(float frameTime) override;
    void doDirectDraw(Graphics&) override {}
    // Handed to every manager, paused or not.
    void doViewportDraw(Viewport* viewport) override;
    // The creature pyramid's collision pass of the frame, which the section
    // runs before the simulation phase; skipped while paused. The first pass
    // marks the pyramid's first-pass-done flag.
    void resolveCreatureCollisions();

    // What one displayed frame's step depends on outside the game system.
    struct FrameInput {
        bool gameTick = false;      // a tick of the nominal 1/30 s rate falls on this frame
        bool dayEndRequest = false; // the host's end-of-day key, already taken
        bool cutscenePlaying = false;
        float frameTime = 0.0f; // the system's frame time
    };
    // Takes this frame's input from the frame timing, the host and the movie
    // player.
    static FrameInput currentInput();
    void update();
    void update(const FrameInput& input);

    int countDownAdvance();

    // Returns the previous paused flag; asking again while fully paused
    // keeps the countdown and answers true.
    bool setPause(bool on, const char* reason, int countdown);
    bool isPaused() const { return mIsPaused; }
    bool isFullyPaused() const { return mIsPaused && mFrameAdvanceCountdown == 0; }
    void setFrozen(bool on, const char*) { mIsFrozen = on; }
    void setMenuPause(bool on, const char*) { mMenuPause = on; }

    // Ticks since the stamp, across the counter's wrap.
    int framesSince(int stamp) const;

    void startFadeout(float duration);
    void startFadein(float duration);
    void startFadeoutin(float duration);
    void startFadeblack();
    void startFadewhite();
    void setDrawBuffer(int index);
    GameLightMgr* getLightMgr();

    void addObjectMgr(GenericObjectMgr* mgr) { add(mgr); }
    void detachObjectMgr(GenericObjectMgr* mgr) { remove(mgr); }
    void attachNode(TObjectNode<GenericObjectMgr>* node) { root.add(node); }
    // The node that holds the manager, unlinked; null when none does.
    TObjectNode<GenericObjectMgr>* takeNode(GenericObjectMgr* mgr);

    bool isStoryMode() const { return mMode == GAME_MODE_STORY; }
    bool isVersusMode() const { return mMode == GAME_MODE_VERSUS; }
    bool isTwoPlayer() const { return mMode == GAME_MODE_VERSUS || mMode == GAME_MODE_CHALLENGE_2P; }
    bool isChallengeMode() const { return mMode == GAME_MODE_CHALLENGE_1P || mMode == GAME_MODE_CHALLENGE_2P; }

    int mFlags = 0;
    TimeMgr* mTimeMgr = nullptr;
    int mMode = GAME_MODE_STORY;
    bool mIsInCave = false;
    bool mSpare = false;
    bool mIsFrozen = false;
    uint8_t mFrameAdvanceCountdown = 0;
    bool mIsPaused = false;
    bool mMenuPause = false;
    // The world's particles stand still (the screen's own keep moving).
    bool mEffectPause = false;
    int mFrameCounter = 0;
    QUTTexture* mFrameBufferTexture = nullptr;
    BaseGameSection* mSection = nullptr;

private:
    bool runsWhilePausedOrFrozen(GenericObjectMgr* mgr) const;
    void takeDayEndRequest(const FrameInput& input);
    void advanceDayClock(const FrameInput& input);
};

// The game system of the running section; null outside game sections.
extern GameSystem* gameSystem;
// Its mode (story when none runs) and whether the player is in a cave (not
// when none runs).
inline int gameSystemMode() { return gameSystem ? gameSystem->mMode : GAME_MODE_STORY; }
// Normal play runs (the play flag): not a cutscene's or a menu's pause.
inline bool gameSystemInPlay() { return gameSystem && (gameSystem->mFlags & GAMESYS_ACTIVE_PLAY) != 0; }
inline bool gameSystemInCave() { return gameSystem && gameSystem->mIsInCave; }

// A small global parameter set created beside the first game system.
class OptimiseController : public QKRDisposer, public Parameters {
public:
    OptimiseController();
    ~OptimiseController() override;

    Parm<bool> mZibbiNeck;       // c000: Zibbis and walkers turn the neck to their look-at target
    Parm<bool> mCollisionBuffer; // c001
};

extern OptimiseController* optimiseController;

} // namespace Game
