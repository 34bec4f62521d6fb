/*
 * Sends a Zibbi up a plant to get its fruit off: it walks to the foot, climbs the stem tube by
 * tube, then circles the top while the stick attack runs. mState selects the phase. goOnTop is the
 * shared way into the last one, used at the end of the climb, for a Zibbi already stuck to the
 * top, and again after a successful attack. The work ends in failure even when the fruit is gone,
 * so what follows is up to the failure path.
 */
#include "CollInfo.h"
#include "Game/PlayData/GameStat.h"
#include "Game/Items/ItemPlant.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/ZibbiAI/ActCrop.h"
#include "QSystem/QUtility/QUTException.h"
#include "aiWorkHelpers.h"
#include "sysMath.h"
#include "src/plugProjectTervaneU/system/systemFrameTime.h"

namespace ZibbiAI {

namespace {

constexpr const char* kAiCropSource = "plugProjectTervaneU/aiCrop";
constexpr int kAiCropArgLine = 69;
constexpr int kEmptyTubeLine = 102;

bool isTopsPart(const CollPart* part) { return part && part->tag.match(Game::ItemPlant::Plant::kTopsTag, '*'); }

// Only the stem's tubes are climbed; the part past its last one is the top.
bool isStemTube(const CollPart* part) { return part && part->type == COLLTYPE_TUBETREE; }

} // namespace

ActCrop::ActCrop(Game::Zibbi* parent) : Action(parent), mStickAttack(parent), mGotoPos(parent) { mName = "Crop"; }

void ActCrop::init(ActionArg* arg) {
    Game::Zibbi* z = mParent;
    // Counted in the work table here and taken out again in cleanup, so the two calls must stay
    // paired.
    Game::GameStat::tableInc(Game::GameStat::mWorkTable, *z, workLeader(*z));
    checkActionArg<ActCropArg>(arg, kAiCropSource, kAiCropArgLine);
    mPart = nullptr;
    mTarget = static_cast<Game::ItemPlant::Plant*>(static_cast<ActCropArg*>(arg)->target);
    mReachedTop = false;
    mDescend = false;

    // Thrown onto the top already: it starts hitting there.
    if (z->isStickTo() && isTopsPart(z->stickPart)) {
        goOnTop();
        mStartResult = ACTEXEC_Fail;
        return;
    }
    GotoPosActionArg go;
    go.goal = mTarget->getPosition();
    go.radius = kArrivalRadius;
    mGotoPos.init(&go);
    mState = kWalk;
    mStartResult = ACTEXEC_Success;
}

void ActCrop::startClimb(CollPart* part) {
    Game::Zibbi* z = mParent;
    z->startMotion(kClimbMotion, kClimbMotion, nullptr, nullptr);
    z->endStick();
    z->startStick(mTarget, part);
    mPart = part;
    Sys::Tube tube;
    part->getTube(tube);
    Vector3f axis = tube.end - tube.start;
    const float length = axis.length();
    // Written this way round, the test also stops a length that is not a number before it reaches
    // the divisions below.
    if (!(length > 0.0f)) QUTException::panic(kAiCropSource, kEmptyTubeLine, "Z2Assert");
    mAxis = axis / length;
    mInverseLength = 1.0f / length;
}

void ActCrop::goOnTop() {
    Game::Zibbi* z = mParent;
    CollPart* top = mTarget->collTree ? mTarget->collTree->getCollPart(Game::ItemPlant::Plant::kTopsTag) : nullptr;
    // Without a top part the Zibbi keeps whatever hold it has, and the attack starts all the same.
    if (top) {
        z->endStick();
        // circleTop keeps to this one heading until the next goOnTop draws another.
        mTopAngle = randomFraction() * kTwoPi;
        z->startStick(mTarget, top);
    }
    StickAttackActionArg attack;
    attack.damage = z->getAttackDamage();
    attack.target = mTarget;
    attack.motionID = -1;
    attack.effectType = 0;
    mStickAttack.init(&attack);
    mReachedTop = true;
    mState = kOnTop;
}

int ActCrop::exec() {
    switch (mState) {
    case kWalk: return execWalk();
    case kClimb: return execClimb();
    case kOnTop: return execOnTop();
    default: return ACTEXEC_Continue;
    }
}

int ActCrop::execWalk() {
    if (mGotoPos.exec() != ACTEXEC_Success) return ACTEXEC_Continue;
    CollPart* root = mTarget->collTree ? mTarget->collTree->root : nullptr;
    CollPart* first = root ? root->getChild() : nullptr;
    // A plant without a stem gives nothing to climb.
    if (!first || !first->isTube()) return ACTEXEC_Fail;
    mState = kClimb;
    startClimb(first);
    return ACTEXEC_Continue;
}

int ActCrop::execClimb() {
    Game::Zibbi* z = mParent;
    z->velocity = mAxis * kClimbSpeed;
    z->moveWithCollision(Game::systemFrameTime());
    if (z->isStickTo()) z->updateStick();

    const float p = ratioOnTube(mPart, z->getPosition());
    // One unit of length as a share of the tube. On a tube 40 long this is 0.025, so the climb
    // moves on above 0.95 and drops back below -0.05, two units from either end.
    const float e = mInverseLength;
    if (p > 1.0f - 2.0f * e) {
        CollPart* next = mPart->getChild();
        if (!isStemTube(next)) {
            goOnTop();
            return ACTEXEC_Continue;
        }
        startClimb(next);
    } else if (p < -2.0f * e) {
        // A Zibbi that slipped below the start is put on the tube beneath and climbs upward again
        // from there; with no stem tube beneath, the work fails.
        CollPart* next = mPart->getParent();
        if (!isStemTube(next)) return ACTEXEC_Fail;
        startClimb(next);
    }
    return ACTEXEC_Continue;
}

int ActCrop::execOnTop() {
    Game::Zibbi* z = mParent;
    if (!mTarget->hasFruit()) {
        // Nothing left to pull: it jumps off in a random direction.
        z->endStick();
        const float angle = randomFraction() * kTwoPi;
        // Taking sine and cosine of the same angle keeps the sideways speed at kJumpSideways in
        // whatever direction it jumps.
        z->velocity = Vector3f(kJumpSideways * tableSin(angle), kJumpUp, kJumpSideways * tableCos(angle));
        return ACTEXEC_Fail;
    }
    CollPart* top = mTarget->collTree ? mTarget->collTree->getCollPart(Game::ItemPlant::Plant::kTopsTag) : nullptr;
    if (top) circleTop(top);
    // Beginning again sticks the Zibbi to the top anew and draws a new heading for its circle.
    if (mStickAttack.exec() == ACTEXEC_Success) goOnTop();
    return ACTEXEC_Continue;
}

// Round and round over the top's sphere: along the heading, turning back at
// the top and the bottom of the circle.
void ActCrop::circleTop(CollPart* top) {
    Game::Zibbi* z = mParent;
    Vector3f n = z->getPosition() - top->center;
    n.normalise();
    // The sign turns the vertical part of the motion. With mTopAngle at 0 and the Zibbi at n = (0,
    // 0, 1), the velocity is (0, s, 0) times kCircleSpeed: downward while mDescend is false,
    // upward while it is true. A change of mDescend below takes effect on the next call.
    const float s = mDescend ? 1.0f : -1.0f;
    if (!mDescend && n.y < -kTurnHeight)
        mDescend = true;
    else if (mDescend && n.y > kTurnHeight)
        mDescend = false;

    // The hold is dropped for the move and taken again after it, so the Zibbi ends the step stuck
    // to the top part.
    z->endStick();
    const float d = mTopAngle;
    const float sinD = tableSin(d);
    const float cosD = tableCos(d);
    z->velocity = Vector3f(-n.y * sinD, s * (sinD * n.x + cosD * n.z), -n.y * cosD) * kCircleSpeed;
    z->moveWithCollision(Game::systemFrameTime());
    z->startStick(mTarget, top);
}

void ActCrop::cleanup() {
    Game::GameStat::tableDec(Game::GameStat::mWorkTable, *mParent, workLeader(*mParent));
    // Brain::start calls cleanup before the next action's init, so a Zibbi taken away in mid-climb
    // does not carry its hold on the plant into other work.
    mParent->endStick();
}

} // namespace ZibbiAI
