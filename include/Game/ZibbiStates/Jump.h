// The scripted cutscene jumps into a hole and onto a geyser. Read through
// Game/Zibbi/ZibbiState.h, after the base state.
#pragma once

namespace Game {

// The scene holds the Zibbi and takes no request. Both jumps run a point
// along an arc through `mCentre` in `mDirection`, t from -h on.
class ZibbiJumpBaseState : public ZibbiState {
public:
    static constexpr float kMaxDelay = 0.3f;
    static constexpr int kMotionJump = 29;
    static constexpr uint32_t kJumpSound = 10287;

    using ZibbiState::ZibbiState;
    bool isUnderSceneControl(Zibbi*) override { return true; }
    bool acceptsTransit(Zibbi*, Zibbi::StateID) override { return false; }

    Vector3f mCentre;
    Vector3f mDirection;
    float mHalfLength = 0.0f;
    float mProgress = 0.0f;
    float mDelay = 0.0f;

protected:
    // The jump's first steps, shared by both: no sticking, the jump motion.
    void startJump(Zibbi* zibbi);
    // A random wait in [0, 0.3) s so a squad does not jump as one.
    void drawDelay();
};

// Into a hole: up 40 over the midpoint, past the hole by half the distance
// again while shrinking, then held at the end point.
class ZibbiHoleinState : public ZibbiJumpBaseState {
public:
    static constexpr float kSpeed = 80.0f;
    static constexpr float kPeak = 40.0f;

    ZibbiHoleinState() : ZibbiJumpBaseState(Zibbi::kStateHoleIn, "HOLEIN") {}
    void init(Zibbi* zibbi, StateArg* arg) override;
    void exec(Zibbi* zibbi) override;

    bool mLanded = false;
    bool mSoundPlayed = false;
    Vector3f mLandingPoint;
    float mScale = 1.0f;

private:
    Vector3f arcPoint(float t) const;
    void shrinkAfter(float t);
};

// Onto a geyser: a hop to 40 % of the way to the target, then straight up.
class ZibbiFountainonState : public ZibbiJumpBaseState {
public:
    static constexpr float kHopSpeed = 40.0f;
    static constexpr float kShotSpeed = 400.0f;
    static constexpr float kPeak = 50.0f;
    static constexpr uint32_t kShotSound = 10330;

    ZibbiFountainonState() : ZibbiJumpBaseState(Zibbi::kStateFountainOn, "FOUNTAINON") {}
    void init(Zibbi* zibbi, StateArg* arg) override;
    void exec(Zibbi* zibbi) override;

private:
    Vector3f hopPoint(float t) const;
};

} // namespace Game
