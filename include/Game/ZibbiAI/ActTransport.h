// Carrying a pellet home: the Zibbi walks to a free carrying slot, grips the
// pellet and keeps lifting until the carriers that gripped reach its weight,
// then walks with it. The first Zibbi among the pellet's stickers steers the
// pellet along the route; the others hold on. Whoever becomes first (the
// leader knocked off) takes the steering over.
#pragma once

#include <cstdint>

#include "Game/ZibbiAI/Action.h"
#include "Game/ZibbiAI/ActPathMove.h"
#include "Game/ZibbiAI/Primitives.h"
#include "SysShape/Animator.h"

namespace Game {
class Pellet;
}

namespace ZibbiAI {

class ActTransport : public Action, public virtual SysShape::MotionListener {
public:
    enum State : uint16_t { kGotoSlot = 0, kLift = 1, kMove = 2 };
    static constexpr int kMotionLift = 40;
    static constexpr int kMotionCarry = 41;
    static constexpr int32_t kGripKey = 2;

    explicit ActTransport(Game::Zibbi* parent);

    void init(ActionArg* arg) override;
    int exec() override;
    void cleanup() override;
    void startEmotion() override { startZibbiEmotion(mParent, 1); }
    void onFailure() override {}
    void getDebugText(char* buffer) override;
    void onKeyEvent(const SysShape::KeyEvent& event) override;

    Game::Pellet* pellet() const;

    Game::Creature* mPellet = nullptr;
    // The argument's goal word; the route's goal once the pellet arrived.
    Game::Creature* mGoal = nullptr;
    uint16_t mState = kGotoSlot;
    // Handed on to the route follower untouched.
    uint64_t mRouteWord = 0;
    uint64_t mGoalWord = 0;
    float mRouteValue = 0.0f;
    int16_t mRouteHint = -1;
    ActGotoSlot mGotoSlot;
    ActPathMove mPathMove;
    uint8_t mLiftKey = 0;
    uint16_t mLiftCountdown = 0;
    uint8_t mRouteRun = 0;
    uint8_t mRouteStarted = 0;
    uint8_t mCarryingStatus = 1;

private:
    int execCaptured();
    int execGotoSlot();
    int execLift();
    int execMove();
    void startLifting();
    void startRoute();
    void stopRoute();
    void endRouteRun();
    bool isLeader();
    int liftedPower();
};

} // namespace ZibbiAI
