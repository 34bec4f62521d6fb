// The states that hand a Zibbi to an enemy's body: held in a mouth, or sucked
// into a floating enemy. Read through Game/Zibbi/ZibbiState.h, after the base state.
#pragma once

#include <cstdint>

class CollPart;

namespace Game {

// In an enemy's mouth: the enemy decides; let go, the Zibbi walks off.
class ZibbiSwallowedState : public ZibbiState {
public:
    static constexpr int kDefaultMotion = 8;
    static constexpr uint32_t kReleaseSound = 10274;

    ZibbiSwallowedState() : ZibbiState(Zibbi::kStateSwallowed, "SWALLOWED") {}
    void init(Zibbi* zibbi, StateArg* arg) override;
    void exec(Zibbi* zibbi) override;
    void cleanup(Zibbi* zibbi) override;
    bool ignoresCollisionWith(Zibbi*, Creature*) override { return true; }
    bool isDeadOrDying() override { return true; }
};

// Flies to the sucker's suction part (or slides along its tube), is held
// inside for the digestion time, shrinks and dies.
class ZibbiSuikomiState : public ZibbiState {
public:
    enum Phase : uint8_t { kFlyingIn = 0, kSliding = 1, kInside = 2, kShrinking = 3 };
    static constexpr float kArrivalDistance = 10.0f;
    static constexpr float kFlySpeed = 600.0f;
    static constexpr float kSlideSpeed = 350.0f;
    static constexpr float kShrinkTime = 0.5f;
    static constexpr int kMotionHeld = 8;
    static constexpr int kMotionReleased = 29;
    static constexpr uint32_t kInsideSound = 10313;
    static constexpr int kInsideChannel = 4;

    ZibbiSuikomiState() : ZibbiState(Zibbi::kStateSuikomi, "SUIKOMI") {}
    void init(Zibbi* zibbi, StateArg* arg) override;
    void exec(Zibbi* zibbi) override;
    void cleanup(Zibbi* zibbi) override;
    void onKeyEvent(Zibbi* zibbi, const SysShape::KeyEvent& event) override;
    bool ignoresCollisionWith(Zibbi*, Creature* other) override { return mSucker && other == mSucker; }
    bool pressable() override { return false; }

    uint8_t mPhase = kFlyingIn;
    Creature* mSucker = nullptr;
    CollPart* mTubePart = nullptr;
    CollPart* mSuctionPart = nullptr;
    float mTimer = 0.0f;

private:
    void flyIn(Zibbi* zibbi);
    void slide(Zibbi* zibbi);
    void holdInside(Zibbi* zibbi);
    void shrink(Zibbi* zibbi);
    void beginInside(Zibbi* zibbi, SysShape::MotionListener* listener);
    // The countdown runs only while the sucker is an enemy in good health.
    void countDown(Zibbi* zibbi);
    void letOut(Zibbi* zibbi);
};

} // namespace Game
