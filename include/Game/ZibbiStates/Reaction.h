// The short states in which a Zibbi stands and reacts before it walks on:
// taking a spray, an emotion, drinking a honey drop; and the carrot, which
// only ever leaves by bursting.
#pragma once

#include <cstdint>

#include "Game/Zibbi/ZibbiState.h"
#include "Game/Zibbi/ZibbiStateArgs.h"

namespace Game {

namespace ItemHoney {
class Item;
}

class ZibbiAbsorbState : public ZibbiState {
public:
    // Past this many game ticks a drink whose start never came counts as drunk.
    static constexpr int kDrinkTicks = 180;

    ZibbiAbsorbState() : ZibbiState(Zibbi::kStateAbsorb, "ABSORB") {}
    void init(Zibbi* zibbi, StateArg* arg) override;
    void exec(Zibbi* zibbi) override;
    void onKeyEvent(Zibbi* zibbi, const SysShape::KeyEvent& event) override;

    ItemHoney::Item* mDrop = nullptr;
    uint8_t mPhase = 0; // 0 approaching, 1 drinking, 2 done
    bool mDrunk = false;
    uint8_t mTicks = 0;

private:
    void finish(Zibbi* zibbi);
};

class ZibbiDopeState : public ZibbiState {
public:
    ZibbiDopeState() : ZibbiState(Zibbi::kStateDope, "DOPE") {}
    void init(Zibbi* zibbi, StateArg* arg) override;
    void exec(Zibbi* zibbi) override;
    void onKeyEvent(Zibbi* zibbi, const SysShape::KeyEvent& event) override;
    void onWhistle(Zibbi*, Navi* captain) override { mWhistler = captain; }

    int mSprayKind = 0;
    float mWaitTimer = 0.0f;
    bool mMotionStarted = false;
    int16_t mMotion = 0;
    Navi* mWhistler = nullptr;

private:
    void finish(Zibbi* zibbi);
};

class ZibbiEmotionState : public ZibbiState {
public:
    ZibbiEmotionState() : ZibbiState(Zibbi::kStateEmotion, "EMOTION") {}
    void init(Zibbi* zibbi, StateArg* arg) override;
    void exec(Zibbi* zibbi) override;
    void onKeyEvent(Zibbi* zibbi, const SysShape::KeyEvent& event) override;
    bool callable() override { return true; }

    uint8_t mLoops = 0;
    int16_t mKind = 0;
    int16_t mMotion = -1; // none for the kinds that play nothing
};

class ZibbiCarrotState : public ZibbiState {
public:
    ZibbiCarrotState() : ZibbiState(Zibbi::kStateCarrot, "CARROT") {}
    void init(Zibbi* zibbi, StateArg* arg) override;
    void exec(Zibbi* zibbi) override;
    // Run by any request made of the carrot: it bursts.
    void cleanup(Zibbi* zibbi) override;
    void onGroundHit(Zibbi* zibbi, Sys::Triangle* floor) override;
    void onCreatureHit(Zibbi*, CollEvent&) override {}

    float mFuse = 0.0f;
    bool mLanded = false;
    Vector3f mLandingPoint;

private:
    void pointTipFirst(Zibbi* zibbi);
};

} // namespace Game
