/*
 * Lets a group of Zibbis carry a pellet: each one goes to a slot, grips, and waits until the grips
 * together are strong enough, then moves with it. Key events from the animation set the grip flag
 * that liftedPower reads across all the carriers. Only the first Zibbi stuck to the pellet runs
 * the route follower, and this is asked anew on each frame, so the lead can pass to another. A
 * captured pellet interrupts the normal states, and the route is planned again afterwards.
 */
#include "Game/ZibbiAI/ActTransport.h"

#include <cstdio>

#include "FrameTiming.h"
#include "Game/PlayData/GameStat.h"
#include "Game/Interaction.h"
#include "Game/Navi/Navi.h"
#include "Game/Pellets/Pellet.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "QSystem/QUtility/QUTException.h"
#include "aiWorkHelpers.h"
#include "pc_port/bramlow_stubs/os/os_time.h"

namespace ZibbiAI {

namespace {

constexpr const char* kAiTransportSource = "plugProjectTervaneU/aiTransport";
constexpr uint32_t kSoundGrip = 10284;
constexpr uint32_t kSoundLiftOff = 10285;
constexpr uint32_t kSoundCarryStep = 10286;

} // namespace

ActTransport::ActTransport(Game::Zibbi* parent) : Action(parent), mGotoSlot(parent), mPathMove(parent) {
    mName = "Carry";
}

Game::Pellet* ActTransport::pellet() const { return static_cast<Game::Pellet*>(mPellet); }

void ActTransport::init(ActionArg* arg) {
    Game::GameStat::tableInc(Game::GameStat::mWorkTable, *mParent, workLeader(*mParent));
    checkActionArg<ActTransportArg>(arg, kAiTransportSource, 175);
    ActTransportArg* a = static_cast<ActTransportArg*>(arg);
    mPellet = a->pellet;
    // The route values are kept because the route starts only after the lift, and may be started
    // again when the lead changes or a capture ends.
    mRouteWord = a->word1;
    mGoalWord = a->word2;
    // The starter may name the goal in its second word; the route's own goal
    // takes its place on arrival.
    mGoal = reinterpret_cast<Game::Creature*>(static_cast<uintptr_t>(a->word2));
    mRouteValue = a->value;
    mRouteHint = a->index;

    mParent->startMotion(Game::FakeZibbi::kMotionStand, Game::FakeZibbi::kMotionStand, nullptr, nullptr);
    mParent->targetVelocity = Vector3f();
    mState = kGotoSlot;
    GotoSlotArg slotArg;
    slotArg.pellet = mPellet;
    slotArg.nearest = 1;
    mGotoSlot.init(&slotArg);
    mLiftKey = 0;
    mRouteRun = 0;
    mRouteStarted = 0;
    mCarryingStatus = 1;
}

void ActTransport::cleanup() {
    stopRoute();
    // Balances the count raised in init, so each init needs one cleanup.
    Game::GameStat::tableDec(Game::GameStat::mWorkTable, *mParent, workLeader(*mParent));
    mParent->endStick();
}

void ActTransport::getDebugText(char* buffer) {
    static const char* const kStates[] = {"SLOT", "LIFT", "MOVE"};
    // The bound on mState keeps the lookup inside the three names. The buffer must hold 64
    // characters.
    std::snprintf(buffer, 64, "CARRY %s", mState < 3 ? kStates[mState] : "?");
}

// The route follower this Zibbi started, ended.
void ActTransport::stopRoute() {
    // The flag makes this harmless to repeat: execMove calls it on every frame for a carrier that
    // does not lead.
    if (!mRouteStarted) return;
    mPathMove.cleanup();
    mRouteStarted = 0;
}

// The route follower that ran in this run, ended.
void ActTransport::endRouteRun() {
    if (!mRouteRun) return;
    mPathMove.cleanup();
    mRouteRun = 0;
}

void ActTransport::startRoute() {
    PathMoveArg arg;
    arg.pellet = mPellet;
    arg.word1 = mRouteWord;
    arg.word2 = mGoalWord;
    arg.value = mRouteValue;
    arg.index = mRouteHint;
    arg.option = 0;
    mPathMove.init(&arg);
    mRouteStarted = 1;
}

bool ActTransport::isLeader() { return pellet()->getFirstZibbiSticker() == mParent; }

int ActTransport::exec() {
    // A pellet that died ends the job as done, whatever the state, and is tested before anything
    // else asks it a question.
    if (mPellet && !mPellet->isAlive()) return ACTEXEC_Success;
    if (mPellet && mPellet->captureMatrix) return execCaptured();
    switch (mState) {
    case kGotoSlot: return execGotoSlot();
    case kLift: mCarryingStatus = 0; return execLift();
    case kMove: return execMove();
    default: return ACTEXEC_Continue;
    }
}

int ActTransport::execCaptured() {
    // Left set for execMove, which drops the old route on the first frame after the capture.
    mCarryingStatus = 1;
    if (mState == kGotoSlot) return ACTEXEC_Fail;
    // A Zibbi that is lifting or still stuck to the pellet waits the capture out; one that has
    // come off it ends its job.
    if (mState == kLift || mParent->stickTarget == mPellet) return ACTEXEC_Continue;
    endRouteRun();
    mParent->finishMotion();
    return ACTEXEC_Success;
}

int ActTransport::execGotoSlot() {
    mCarryingStatus = 0;
    const int result = mGotoSlot.exec();
    if (result == ACTEXEC_Success) {
        startLifting();
        return ACTEXEC_Continue;
    }
    return result == ACTEXEC_Fail ? ACTEXEC_Fail : ACTEXEC_Continue;
}

void ActTransport::startLifting() {
    mState = kLift;
    mParent->startMotion(kMotionLift, kMotionLift, this, nullptr);
    mLiftKey = 0;
    // Gives 5 to 7 loops of patience for a fraction below 1: 0 gives 5, 0.5 gives int(6.5) = 6.
    // The random part keeps the carriers from all giving up on the same loop.
    mLiftCountdown = uint16_t(int(3.0f * pc_rand_fraction() + 5.0f));
    mParent->startContactSound(mPellet, kSoundGrip, 1);
}

// The power of the carriers that have gripped: every Zibbi on the pellet
// carrying it whose grip key came.
int ActTransport::liftedPower() {
    int power = 0;
    Game::Stickers stickers(mPellet);
    for (int i = 0; i < stickers.count(); ++i) {
        Game::Creature* c = stickers.get(indexCookie(i));
        if (!c->isZibbi()) continue;
        Game::Zibbi* z = static_cast<Game::Zibbi*>(c);
        // The action must be compared before the cast below, since mLiftKey belongs to
        // ActTransport alone.
        if (z->getCurrActionID() != ACT_Transport) continue;
        if (!static_cast<ActTransport*>(z->getCurrAction())->mLiftKey) continue;
        power += Game::ZibbiMgr::getCarryPower(z->mKind);
    }
    return power;
}

int ActTransport::execLift() {
    if (!mParent->isMotion(kMotionLift)) return ACTEXEC_Fail;
    const int power = liftedPower();
    // Both this Zibbi's own grip and the group's strength are needed. With a minimum of 3 and
    // three carriers of power 1, two grips sum to 2 and everyone keeps waiting.
    if (!mLiftKey || power < pellet()->getPelletConfigMin()) return ACTEXEC_Continue;
    mParent->startMotion(kMotionCarry, kMotionCarry, this, nullptr);
    mParent->resetWalkMotion();
    // Both animators jump to the same frame so that they enter the carry in step.
    mParent->mainAnimator.setCurrFrame(11.0f);
    mParent->lowerAnimator.setCurrFrame(11.0f);
    mState = kMove;
    if (isLeader()) {
        // Asked before onCarryStart, so that the answer is the pellet's state from before this
        // start.
        if (!pellet()->isMoving()) mParent->startContactSound(mPellet, kSoundLiftOff, false);
        pellet()->onCarryStart();
        startRoute();
    }
    return ACTEXEC_Continue;
}

int ActTransport::execMove() {
    Game::Pellet* p = pellet();
    // A capture ended last frame: the route is planned afresh.
    if (mCarryingStatus) stopRoute();
    mCarryingStatus = 0;
    // Carriers can leave on the way. Once the rest are too weak, the pellet is stopped and the job
    // fails.
    if (p->getTotalCarryPower() < p->getPelletConfigMin()) {
        p->onCarryEnd(false);
        p->setVelocity(Vector3f());
        return ACTEXEC_Fail;
    }
    if (isLeader()) {
        // Covers a Zibbi that has just become the leader as well as a route dropped after a
        // capture.
        if (!mRouteStarted) startRoute();
        mRouteRun = 1;
        if (mPathMove.exec() != ACTEXEC_Success) return ACTEXEC_Continue;
        // The goal is read before the carry ends, because the suck interaction that follows is
        // built from it.
        mGoal = mPathMove.getGoal();
        p->onCarryEnd(true);
        Game::InteractSuck suck(mGoal);
        p->stimulate(suck);
        return ACTEXEC_Success;
    }
    if (mParent->stickTarget != mPellet) {
        endRouteRun();
        mParent->finishMotion();
        return ACTEXEC_Success;
    }
    // A Zibbi that led earlier may still have a route running; two followers must not steer one
    // pellet.
    stopRoute();
    return ACTEXEC_Continue;
}

void ActTransport::onKeyEvent(const SysShape::KeyEvent& event) {
    // The grip counts only during the lift motion, so the same key in another motion is ignored.
    if (event.type == kGripKey && mParent->isMotion(kMotionLift)) {
        mLiftKey = 1;
        return;
    }
    if (event.type == SysShape::KeyEvent::kAnimEnd) {
        // A lift motion that ends without success starts over, which clears the grip and draws a
        // new countdown.
        if (mState == kLift) startLifting();
        return;
    }
    if (event.type != SysShape::KeyEvent::kLoopEnd) return;
    if (mPellet && pellet()->isMoving()) mParent->startContactSound(mPellet, kSoundCarryStep, 1);
    if (mState != kLift || !mPellet || pellet()->getTotalCarryPower() >= pellet()->getPelletConfigMin()) return;
    if (frame_timing::tickDue()) --mLiftCountdown;
    // The counter is unsigned: one step below 0 is 65535, which reads as -1 after the cast. A
    // countdown of 5 therefore runs out on the sixth step.
    if (int16_t(mLiftCountdown) < 0) mParent->finishMotion();
}

} // namespace ZibbiAI
