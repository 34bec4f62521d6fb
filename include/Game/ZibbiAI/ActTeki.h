// The brain's Teki action: a Zibbi that belongs to an enemy (under a spell,
// or born of it) follows the enemy's footmark trail until the enemy dies or
// lets it go.
#pragma once

#include "Game/ZibbiAI/Action.h"
#include "SysShape/Animator.h"

namespace Game {
struct Footmark;
}

namespace ZibbiAI {

class ActTeki : public Action, public virtual SysShape::MotionListener {
public:
    enum Mode : int { kWalking = 0, kWaiting = 1 };
    static constexpr int kFollowMotion = 30;
    static constexpr float kNear = 100.0f;
    static constexpr float kClose = 50.0f;
    // The farthest a trail point may lie from the enemy when none is current.
    static constexpr float kNoPointDistance = 12800.0f;

    explicit ActTeki(Game::Zibbi* parent) : Action(parent) { mName = "Teki"; }
    void init(ActionArg* arg) override;
    int exec() override;
    // It cheers (kind 2) only once the enemy released it.
    void startEmotion() override {
        if (mReleased) startZibbiEmotion(mParent, 2);
    }
    int getFollowUp() override { return FOLLOWUP_Free; }
    void drawDebug(Graphics& gfx) override;
    void onKeyEvent(const SysShape::KeyEvent&) override {}

    // Set outside the Zibbis' work: while on, followers of a dying enemy
    // are not counted back into the field.
    static bool sSuppressCount;

    Game::Creature* mLeader = nullptr;
    bool mIsLeafDerede = false;
    bool mReleased = false;
    Game::Footmark* mPoint = nullptr;
    float mWaitTimer = 0.0f;
    float mSpeedFactor = 0.0f;
    int mMode = kWaiting;

private:
    void follow();
    void pickPoint();
    void setWaitTimer();
    bool releases();
};

} // namespace ZibbiAI
