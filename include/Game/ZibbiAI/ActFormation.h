// Following a captain in his squad: the Zibbi takes a slot on his formation
// plate and runs to it every frame, brakes and turns to face him when it
// arrives, steers round him when it is on his far side, falls back on his
// trail when walls stop it, waits at the water's edge when only blue Zibbis
// may swim, may trip when running fast, and drops out when it is too far or
// too long away from its slot.
#pragma once

#include <cstdint>

#include "Game/ZibbiAI/Action.h"
#include "Game/Navi/gameCPlate.h"
#include "SysShape/Animator.h"

namespace Game {
class CPlate;
struct Footmark;
} // namespace Game

namespace ZibbiAI {

class ActFormation : public Action, public virtual Game::SlotChangeListener, public virtual SysShape::MotionListener {
public:
    enum Arrival : uint16_t { kNotArrived = 0, kArrived = 1, kReforming = 2 };
    // The branch a frame took.
    enum MoveState : uint16_t {
        kWalkToIdleCaptain = 0,
        kHoldBesideIdleCaptain = 1,
        kAtSlot = 2,
        kBraking = 3,
        kRunningFar = 4,
        kFrameStart = 5,
    };

    explicit ActFormation(Game::Zibbi* parent);

    // The argument is an ActFormationInitArg (named "CreatureActionArg").
    void init(ActionArg* arg) override;
    int exec() override;
    void cleanup() override;
    int getFollowUp() override { return mFollowUp; }
    void onCreatureHit(Game::Zibbi*, Game::CollEvent& event) override;
    void onPlatformHit(Game::Zibbi*, Game::PlatEvent& event) override;
    void onWallHit(Vector3f& normal) override;
    void onSlotChange(int newSlot) override { mSlotID = newSlot; }
    void onKeyEvent(const SysShape::KeyEvent&) override {}

    // The captain moved the plate while he waits to throw: walk to the moved
    // slot even while he rests.
    int startReform();

    Game::Navi* mNaviAtStart = nullptr; // the Zibbi's captain when init ran
    Game::Navi* mNavi = nullptr;
    uint16_t mInitFlags = 0;
    // 1 after init; 0 once the captain is lost (join the next, else go free).
    int mFollowUp = FOLLOWUP_Free;
    uint16_t mArrival = kNotArrived;
    uint16_t mMoveState = kFrameStart;
    uint16_t mPrevMoveState = kFrameStart;
    uint16_t mDawdleCounter = 0; // ticks spent 7 to 15 from the slot
    bool mOutOfPlace = false;
    int32_t mSlotID = -1;
    uint8_t mGraceCounter = 0;
    Game::Footmark* mTrailPoint = nullptr;
    uint8_t mWallCounter = 0;
    int32_t mLastWallFrame = 0;
    int32_t mTrailStamp = -1;
    float mWalked = 0.0f; // since the last trip check
    float mOutOfPlaceTimer = 0.0f;
    Game::CPlate* mPlate = nullptr;
    bool mBored = false;
    bool mBoredAtStart = false;
    bool mShoreHold = false;

private:
    bool lowByteSet() const { return (mInitFlags & 0xFF) != 0; }
    bool captainLost();
    bool holdAtShore(Game::Navi* captain);
    bool waterOnTheWay(Game::Navi* captain);
    bool followTrail(Game::Navi* captain, const Vector3f& slot);
    bool tripped();
    void runFar(const Vector3f& d, Game::Navi* captain, bool stickNeutral);
    void arrive(Game::Navi* captain);
    void brake(const Vector3f& d, float f, Game::Navi* captain);
    int idle(Game::Navi* captain);
    int checkLost(float f);
    void turnTo(Game::Navi* captain);
    void steerRound(Game::Navi* captain, bool stickNeutral);
    void firstArrival();
    void showMixedSquadHint();
};

} // namespace ZibbiAI
