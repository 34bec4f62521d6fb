// The states that take a Zibbi off its feet and bring it back: blown away,
// lying after the blow, tripping while it runs, dropping from above. FLICK
// is kept under its id only: the knock-back goes through BLOW.
#pragma once

#include <cstdint>

#include "Game/Zibbi/ZibbiState.h"
#include "Game/Zibbi/ZibbiStateArgs.h"

namespace Game {

class ZibbiKokeDamageState : public ZibbiState {
public:
    // The flag word: bit 15 whistled meanwhile, 0x8 an emotion afterwards,
    // 0x2 free afterwards.
    static constexpr int16_t kWhistled = int16_t(0x8000);
    static constexpr int16_t kEmotionAfter = 0x8;
    static constexpr int16_t kFreeAfter = 0x2;

    ZibbiKokeDamageState() : ZibbiState(Zibbi::kStateKokeDamage, "KOKEDAMAGE") {}
    void init(Zibbi* zibbi, StateArg* arg) override;
    void exec(Zibbi* zibbi) override;
    void cleanup(Zibbi* zibbi) override;
    void onKeyEvent(Zibbi* zibbi, const SysShape::KeyEvent& event) override;
    void onWhistle(Zibbi* zibbi, Navi* captain) override;

    int16_t mFlags = 0;
    float mLyingTimer = 0.0f;
    int mPhase = 0; // 0 falling down, 1 lying, 2 getting up
};

class ZibbiBlowState : public ZibbiState {
public:
    // BlowStateArg's flag word: 0x4 the head is lost at once; 0x2 and 0x8
    // go on to the lying state.
    static constexpr int kLoseHeadAtOnce = 0x4;

    ZibbiBlowState() : ZibbiState(Zibbi::kStateBlow, "BLOW") {}
    void init(Zibbi* zibbi, StateArg* arg) override;
    void exec(Zibbi* zibbi) override;
    void onGroundHit(Zibbi* zibbi, Sys::Triangle* floor) override;
    void onKeyEvent(Zibbi* zibbi, const SysShape::KeyEvent& event) override;
    void onWhistle(Zibbi* zibbi, Navi* captain) override;
    bool pressable() override { return false; }

    Vector3f mBlow;
    float mHeadLossChance = 0.0f;
    bool mKills = false;
    uint16_t mFlags = 0;
    Creature* mCause = nullptr;
    bool mWhistled = false;
    int mPhase = 0; // 0 flying, 1 sliding

private:
    void startSliding(Zibbi* zibbi, SysShape::MotionListener* listener);
};

class ZibbiFlickState : public ZibbiState {
public:
    ZibbiFlickState() : ZibbiState(Zibbi::kStateFlick, "FLICK") {}
    void init(Zibbi* zibbi, StateArg* arg) override;
    void exec(Zibbi* zibbi) override;
};

class ZibbiFallMeckState : public ZibbiState {
public:
    ZibbiFallMeckState() : ZibbiState(Zibbi::kStateFallMeck, "FALLMECK") {}
    void init(Zibbi* zibbi, StateArg* arg) override;
    void exec(Zibbi* zibbi) override;
    void onGroundHit(Zibbi* zibbi, Sys::Triangle* floor) override;
    void onPlatformHit(Zibbi* zibbi, PlatEvent& event) override;
    void onCreatureHit(Zibbi*, CollEvent&) override {}
    bool pressable() override { return false; }

    bool mBury = false;

private:
    bool mayBury(Zibbi* zibbi, Sys::Triangle* floor);
    bool bury(Zibbi* zibbi);
};

class ZibbiKokeState : public ZibbiState {
public:
    ZibbiKokeState() : ZibbiState(Zibbi::kStateKoke, "KOKE") {}
    void init(Zibbi* zibbi, StateArg* arg) override;
    void exec(Zibbi* zibbi) override;
    void onKeyEvent(Zibbi* zibbi, const SysShape::KeyEvent& event) override;
    void onWhistle(Zibbi*, Navi*) override { mStruggles = 0; }

    uint8_t mStruggles = 0;
    uint8_t mKind = 0; // 1 the long fall (motion 60), 0 the short one (26)
};

} // namespace Game
