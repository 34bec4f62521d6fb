// A Zibbi in water that cannot swim. Read through Game/Zibbi/ZibbiState.h, after
// the base state.
#pragma once

#include <cstdint>

namespace Game {

// Sinks a little, bobs up, struggles for a few beats while paddling to the
// captain who whistled, and goes under unless it reaches the shore first.
class ZibbiDrownState : public ZibbiState {
public:
    enum Phase : uint16_t { kSurfacing = 0, kStruggling = 1, kGoingUnder = 2 };
    // Steps of the surfacing phase.
    static constexpr uint16_t kRisingSlowly = 0;
    static constexpr uint16_t kRisingFast = 2;

    static constexpr int kMotionSink = 37;
    static constexpr int kMotionStruggle = 38;
    static constexpr int kMotionGoUnder = 39;
    static constexpr uint32_t kSplashSound = 10258;
    static constexpr int kSplashChannel = 2;
    // The Zibbi floats this far below the water's surface.
    static constexpr float kSurfaceDepth = 5.0f;
    // Captains farther than this are not paddled to unless they whistled.
    static constexpr float kCaptainReach = 1000.0f;

    ZibbiDrownState() : ZibbiState(Zibbi::kStateDrown, "DROWN") {}
    void init(Zibbi* zibbi, StateArg* arg) override;
    void exec(Zibbi* zibbi) override;
    void onKeyEvent(Zibbi* zibbi, const SysShape::KeyEvent& event) override;
    bool acceptsTransit(Zibbi*, Zibbi::StateID id) override;
    void onWhistle(Zibbi*, Navi* captain) override {
        mCaller = captain;
        mWhistled = true;
    }
    void onLeaveWater(Zibbi*) override { mLeftWater = true; }

    uint16_t mPhase = kSurfacing;
    int16_t mBeatsLeft = 0;
    uint16_t mSurfacing = kRisingSlowly;
    bool mLeftWater = false;
    Navi* mCaller = nullptr;
    Vector3f mSwimVelocity;
    bool mWhistled = false;

private:
    void leaveWater(Zibbi* zibbi);
    // False: the frame ends with the water's own handling.
    bool floatInWater(Zibbi* zibbi);
    void paddle(Zibbi* zibbi);
    Navi* paddleTarget(Zibbi* zibbi);
    void goUnder(Zibbi* zibbi);
    void drown(Zibbi* zibbi);
};

} // namespace Game
