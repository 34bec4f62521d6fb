// A free Zibbi's boredom: it plays short gestures and now and then sits down
// to rest, switching between the two at random times. The free action owns
// one, starts it, runs it every frame and asks it to finish when there is
// something to do.
#pragma once

#include <cstdint>
#include <memory>

#include "Game/ZibbiAI/Action.h"
#include "SysShape/Animator.h"

namespace ZibbiAI {

// The two idles the boredom switches between.
class ActBoreBase : public Action, public SysShape::MotionListener {
public:
    using Action::Action;
    // Ends the idle quickly: its motion plays out at double rate.
    virtual void finish() = 0;
};

// Sitting down: motion 56, now and then the other rest motion 57.
class ActRest : public ActBoreBase {
public:
    enum Pose : uint8_t { kStanding = 0, kResting = 1, kResting2 = 3 };
    static constexpr uint8_t kEnding = 0x1;    // waiting for a motion to end
    static constexpr uint8_t kDone = 0x2;      // the rest is over
    static constexpr uint8_t kFinishing = 0x4; // asked to finish
    static constexpr int kMotion = 56;
    static constexpr int kMotion2 = 57;
    static constexpr uint32_t kVoice = 10302;

    explicit ActRest(Game::Zibbi* parent) : ActBoreBase(parent) { mName = "Rest"; }
    void init(ActionArg* arg) override;
    int exec() override;
    void finish() override;
    void onKeyEvent(const SysShape::KeyEvent& event) override;

    uint8_t mPose = kStanding;
    float mPoseTimer = 0.0f;
    uint8_t mRestFlags = 0;

private:
    int execFinishing();
    void decide();
    void playPose(int motion, uint8_t pose);
    void backToFirstPose();
    void endMotion();
};

// One gesture, given by its ActOneshotArg.
class ActOneshot : public ActBoreBase {
public:
    static constexpr uint8_t kEnded = 0x1;
    static constexpr uint8_t kFinishing = 0x2;
    // Only gesture 0 has a voice.
    static constexpr int kVoicedGesture = 0;
    static constexpr uint32_t kVoice = 10292;

    explicit ActOneshot(Game::Zibbi* parent) : ActBoreBase(parent) { mName = "Oneshot"; }
    // The argument is required.
    void init(ActionArg* arg) override;
    int exec() override;
    void finish() override;
    void onKeyEvent(const SysShape::KeyEvent& event) override;

    int mMotion = -1;
    uint8_t mShotFlags = 0;
};

class ActBore : public Action {
public:
    enum Sub : uint8_t { kRest = 0, kOneshot = 1 };
    // Gestures only, this long after the boredom starts.
    static constexpr float kWarmup = 2.0f;

    explicit ActBore(Game::Zibbi* parent);
    ~ActBore() override;

    void init(ActionArg* arg) override;
    // 0 once the boredom asked to finish is over; 1 while it goes on.
    int exec() override;
    // Work is waiting: the running idle ends quickly, then the boredom.
    void finish();

    // A gesture's motion drawn from the gesture table.
    static int chooseGesture();

    uint8_t mCurrent = kOneshot;
    float mSwitchTimer = 0.0f;
    float mWarmup = 0.0f;
    uint8_t mFinishing = 0;
    std::unique_ptr<ActBoreBase> mSubActions[2];

private:
    void startSub();
    void checkIndex(int index, int line);
};

} // namespace ZibbiAI
