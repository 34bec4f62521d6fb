// A thrown Zibbi: FLYING follows the mover's arc until it lands or hits
// something (a flower glides down spinning once it falls), and a black
// Zibbi turns its fall into HIPDROP, a hover and a dive that crushes and
// shakes what it lands on.
#pragma once

#include <cstdint>

#include "Game/Zibbi/ZibbiState.h"

namespace Game {

class ZibbiFlyingState : public ZibbiState {
public:
    static constexpr int kMotion = 35;
    static constexpr int kGlideMotion = 36;
    // Game ticks after which a flight that never met the ground lands.
    static constexpr int kTickLimit = 240;
    // Seconds the glide's lift takes to ease to the flower's gravity.
    static constexpr float kLiftEase = 0.15f;
    // Seconds per half turn of the gliding spin.
    static constexpr float kHalfTurn = 0.42f;
    // The mover flag that keeps a Zibbi on the ground from turning with its
    // velocity.
    static constexpr uint32_t kNoGroundTurn = 0x4;

    ZibbiFlyingState() : ZibbiState(Zibbi::kStateFlying, "FLYING") {}
    void init(Zibbi* zibbi, StateArg* arg) override;
    void exec(Zibbi* zibbi) override;
    void cleanup(Zibbi* zibbi) override;
    bool ignoresCollisionWith(Zibbi*, Creature* other) override;
    // The landing.
    void onGroundHit(Zibbi* zibbi, Sys::Triangle*) override;
    void onCreatureHit(Zibbi* zibbi, CollEvent& event) override;

    // The share of the horizontal speed a flower keeps as it starts to glide
    // so that it lands after the captain's landing time; 1 where the
    // figures give no glide time.
    static float glideRatio(float gravity, float flowerRate, float height, float landingTime);

    int mTicks = 0;
    bool mGliding = false;
    float mGlideTimer = 0.0f;

private:
    void glide(Zibbi* zibbi);
    void startGlide(Zibbi* zibbi, float gravity);
    void hitLiving(Zibbi* zibbi, CollEvent& event);
};

class ZibbiHipDropState : public ZibbiState {
public:
    enum Phase : int16_t { kHover = 0, kDive = 1, kLanded = 2 };
    static constexpr int kMotion = 9;
    static constexpr float kHoverTime = 0.25f;
    static constexpr float kLandedTime = 0.3f;
    // The dive aims at the nearest fit creature within this radius.
    static constexpr float kAimRadius = 50.0f;
    static constexpr float kDiveSpeed = 120.0f;
    static constexpr float kHalfTurn = 0.2f;

    ZibbiHipDropState() : ZibbiState(Zibbi::kStateHipDrop, "HIPDROP") {}
    void init(Zibbi* zibbi, StateArg* arg) override;
    void cleanup(Zibbi* zibbi) override;
    void exec(Zibbi* zibbi) override;
    void onGroundHit(Zibbi* zibbi, Sys::Triangle*) override { land(zibbi); }
    void onPlatformHit(Zibbi* zibbi, PlatEvent&) override { land(zibbi); }
    void onCreatureHit(Zibbi* zibbi, CollEvent& event) override;

    float mTimer = 0.0f;
    int16_t mPhase = kHover;

private:
    void land(Zibbi* zibbi);
    void startDive(Zibbi* zibbi);
    void thud(Zibbi* zibbi);
};

} // namespace Game
