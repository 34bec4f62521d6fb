// Defined in src/plugProjectTervaneU/pellets.
// The pellet's state machine: how a pellet comes into the world (at once,
// growing out of the ground with a wobble, or shown in the encyclopedia),
// how it is drawn up into the onion, pod or ship its carriers brought it to
// (waiting while a cutscene plays, then standing, then flying up faster and
// faster while it shrinks), which cutscenes and records a delivery starts,
// and in the battle how a marble hops home along the routes. While the
// pellet is in the normal state carrying and physics are the pellet's own.
#pragma once

#include <cstdint>

#include "Game/StateMachine.h"
#include "efx/TNaviEffect.h"
#include "Vector3.h"

namespace Game {

class Creature;
class Pellet;
struct PathNode;

// The goal a pellet flies into.
struct PelletGoalStateArg : StateArg {
    explicit PelletGoalStateArg(Creature* goal_) : goal(goal_) {}
    const char* getName() const { return "PelletGoalStateArg"; }
    Creature* goal;
};

// The point a returning marble hops to.
struct PelletReturnStateArg : StateArg {
    explicit PelletReturnStateArg(const Vector3f& target_) : target(target_) {}
    Vector3f target;
};

enum class PelletStateID : int {
    None = -1,
    Normal = 0,
    Goal = 1,
    Bury = 2,
    Up = 3,
    Appear = 4,
    ScaleAppear = 5,
    Zukan = 6,
    GoalWait = 7,
    Return = 8,
    Count = 9
};

class PelletState : public FSMState<Pellet, PelletStateID> {
public:
    using Id = PelletStateID;
    using enum PelletStateID;
    explicit PelletState(PelletStateID id) : FSMState<Pellet, PelletStateID>(id) {}

    virtual bool isInGround() { return false; }
    virtual bool hasAppeared() { return true; }
    virtual bool isIdle() { return false; }
};

class PelletFSM : public StateMachine<Pellet, PelletStateID> {
public:
    ~PelletFSM() override;
    // The nine states, ids 0-8 in order.
    void init(Pellet* pellet) override;
    // Keeps the pellet's state id with its state.
    void transit(Pellet* pellet, PelletStateID id, StateArg* arg) override;
};

class PelletNormalState : public PelletState {
public:
    PelletNormalState() : PelletState(Normal) {}
    bool isIdle() override { return true; }
};

class PelletBuryState : public PelletState {
public:
    PelletBuryState() : PelletState(Bury) {}
    void init(Pellet* pellet, StateArg*) override;
    bool isInGround() override { return true; }
};

class PelletUpState : public PelletState {
public:
    PelletUpState() : PelletState(Up) {}
    void init(Pellet* pellet, StateArg*) override;
    bool isInGround() override { return true; }
};

// Grows out of nothing and wobbles into its size; the scale-appear kind is
// faster, linear and without effect or sound, and not pushable meanwhile.
class PelletAppearState : public PelletState {
public:
    explicit PelletAppearState(bool fast = false) : PelletState(fast ? ScaleAppear : Appear), mFast(fast) {}
    void init(Pellet* pellet, StateArg*) override;
    void exec(Pellet* pellet) override;
    void cleanup(Pellet* pellet) override;
    bool hasAppeared() override { return false; }

    bool mFast;
    float mTimer = 0.0f;
    float mPhase = 0.0f;
    float mEnvelope = 1.0f;
    float mDelay = 0.0f;
    float mGrowTime = 0.0f;
    float mWobbleTime = 0.0f;
    float mPhaseSpeed = 0.0f;
    bool mEffectPlayed = false;
};

class PelletScaleAppearState : public PelletAppearState {
public:
    PelletScaleAppearState() : PelletAppearState(true) {}
};

class PelletZukanState : public PelletState {
public:
    PelletZukanState() : PelletState(Zukan) {}
    void init(Pellet* pellet, StateArg*) override;
    void exec(Pellet* pellet) override;
    float mAngle = 0.0f;
};

// Waits at the goal while a cutscene plays.
class PelletGoalWaitState : public PelletState {
public:
    PelletGoalWaitState() : PelletState(GoalWait) {}
    void init(Pellet* pellet, StateArg* arg) override;
    void exec(Pellet* pellet) override;
    Creature* mGoal = nullptr;
};

class PelletGoalState : public PelletState {
public:
    // The pellet stands this long before it rises.
    static constexpr float kWaitTime = 1.5f;
    // Its acceleration toward the goal, units per second squared.
    static constexpr float kSuction = 720.0f;
    // The motion speed of a carcass's enemy on its way up.
    static constexpr float kBodyAnimSpeed = 90.0f;

    PelletGoalState() : PelletState(Goal) {}
    void init(Pellet* pellet, StateArg* arg) override;
    void exec(Pellet* pellet) override;

    Creature* mGoal = nullptr;
    float mPathLength = 0.0f;
    float mWaitTimer = 0.0f;
    float mBodyScale = 1.0f;
    float mProgress = 0.0f;
    Vector3f mStart;
    bool mRestart = false;
    float mSuctionSpeed = 0.0f;
    bool mCutscene = false;
    bool mArrivalPending = false;
    bool mSuctionEffect = false;

private:
    void announceArrival(Pellet* pellet);
    void releaseCutsceneActors();
    static bool isLastTreasure(Pellet* pellet);
    static void lastTreasureIn(Pellet* pellet);
    void finish(Pellet* pellet);
};

class PelletReturnState : public PelletState {
public:
    // Closer than this to a waypoint of the path, the next one is the target.
    static constexpr float kReached = 15.0f;

    PelletReturnState();
    // Its lights end with it.
    ~PelletReturnState() override;
    void init(Pellet* pellet, StateArg* arg) override;
    void exec(Pellet* pellet) override;
    void cleanup(Pellet* pellet) override;

    float mHopTimer = 0.0f;
    float mHeightFactor = 1.0f;
    bool mMidHop = false;
    bool mLanding = false;
    int16_t mMode = 0; // 0 waiting for the route search, 1 following the path
    uint32_t mHandle = 0;
    Vector3f mTarget;
    PathNode* mCurrent = nullptr;
    PathNode* mFirst = nullptr;
    int mNodeCount = 0;
    // The two lights on the pellet while it hops (battle only).
    bool mHasLights = false;
    efx::TKestoLight mLight;
    efx::TKestoLightAct mLightAct;

private:
    bool planRoute(Pellet* pellet, const Vector3f& target);
    void hop(Pellet* pellet);
};

// What the goal state decides at a story or challenge delivery: whether a
// cutscene starts.
bool pelletDeliveryEvents(Pellet* pellet, Creature* goal);

} // namespace Game
