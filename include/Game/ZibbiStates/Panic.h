// A Zibbi in distress: running about on fire, in a bubble or in gas until
// the whistle saves it or its time runs out, or frightened until it calms
// down; and the flight from the nearest creature.
#pragma once

#include <cstdint>

#include "Game/Zibbi/ZibbiState.h"
#include "Game/Zibbi/ZibbiStateArgs.h"

namespace Game {

class ZibbiPanicState : public ZibbiState {
public:
    enum Kind : int16_t { kFire = 0, kBubble = 1, kGas = 2, kFright = 3, kLured = 4 };
    // The game ticks a gassed Zibbi saved by the whistle is left alone.
    static constexpr uint8_t kGasImmuneTicks = 90;

    ZibbiPanicState() : ZibbiState(Zibbi::kStatePanic, "PANIC") {}
    void init(Zibbi* zibbi, StateArg* arg) override;
    void exec(Zibbi* zibbi) override;
    void cleanup(Zibbi* zibbi) override;
    void onGroundHit(Zibbi*, Sys::Triangle*) override { mHop = true; }
    void onKeyEvent(Zibbi* zibbi, const SysShape::KeyEvent& event) override;
    void onWhistle(Zibbi* zibbi, Navi* captain) override;
    bool transittable(Zibbi::StateID id) override;
    bool acceptsTransit(Zibbi*, Zibbi::StateID id) override;

    float mPanicTime = 0.0f;
    float mTurnTimer = 0.0f;
    float mRunDirection = 0.0f;
    float mSpeedFactor = 1.0f;
    bool mLeave = false;
    bool mHop = false;
    uint8_t mIntro = 0; // 0 waiting, 1 looking, 2 running
    int16_t mKind = kFire;
    float mCutsceneDelay = 0.0f;

private:
    bool hasIntro() const { return mKind == kFright || mKind == kLured; }
    void execIntro(Zibbi* zibbi);
    void execFirstCutscene(Zibbi* zibbi);
    void run(Zibbi* zibbi);
    void hop(Zibbi* zibbi);
    void timeUp(Zibbi* zibbi);
};

class ZibbiEscapeState : public ZibbiState {
public:
    ZibbiEscapeState() : ZibbiState(Zibbi::kStateEscape, "ESCAPE") {}
    void init(Zibbi* zibbi, StateArg* arg) override;
    void exec(Zibbi* zibbi) override;
    void onKeyEvent(Zibbi* zibbi, const SysShape::KeyEvent& event) override;

    uint8_t mSide = 0; // also the struggle count while tripped
    uint8_t mTrip = 0; // 0 running, 1 tripped (motion 26), 2 tripped (motion 60)

private:
    void flee(Zibbi* zibbi, Creature* from);
};

} // namespace Game
