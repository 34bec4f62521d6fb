/*
 * Keeps an idle Zibbi busy with rests and single gestures. ActBore runs one sub-action at a time,
 * draws another when it ends, and asks it to finish when its switch time is over. That request is
 * not an immediate stop: ActRest may need several motions to get up, so exec must go on being
 * called until the sub-action reports an end. The motions' end keys set flags that the next exec
 * reads.
 */
#include "Game/Creature.h"
#include "Game/WeightedRandom.h"
#include "Game/ZibSceneMgr.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/ZibbiAI/ActBore.h"
#include "QSystem/QUtility/QUTException.h"
#include "aiRandom.h"
#include "src/plugProjectTervaneU/zibbi/states/zibbiStateSteps.h"

namespace ZibbiAI {

namespace {

const char* const kAiBoreSource = "plugProjectTervaneU/aiBore";
constexpr int kEventVoice = 200;
constexpr float kFastRate = 60.0f;

// The idle voices only sound while the game's own scene lets them.
bool calmGameScene() { return ZSGame::ZibSceneMgr::isIdleVoiceAllowed(); }

// The draw scales the spread: randomSpan(5, 4) with a draw of 0.5 gives 7.
float randomSpan(float from, float spread) { return from + randomFraction() * spread; }

} // namespace

// --- gesture ----------------------------------------------------------------

void ActOneshot::init(ActionArg* arg) {
    if (!arg) QUTException::panic(kAiBoreSource, __LINE__, "Z2Assert");
    mMotion = static_cast<ActOneshotArg*>(arg)->motion;
    Game::zibbiStates::playMotion(*mParent, mMotion, this);
    mShotFlags = 0;
}

int ActOneshot::exec() {
    mParent->targetVelocity = Vector3f();
    // Tested before the motion, so a gesture that has ended is not taken for one that another
    // motion displaced.
    if (mShotFlags & (kEnded | kFinishing)) return ACTEXEC_Success;
    return mParent->isMotion(mMotion) ? ACTEXEC_Continue : ACTEXEC_Fail;
}

// The next exec reports success whether or not the hurried motion has reached its end.
void ActOneshot::finish() {
    mParent->motionRate = kFastRate;
    mParent->finishMotion();
    mShotFlags |= kFinishing;
}

void ActOneshot::onKeyEvent(const SysShape::KeyEvent& event) {
    if (event.type == SysShape::KeyEvent::kAnimEnd)
        mShotFlags |= kEnded;
    else if (event.type == kEventVoice && mMotion == kVoicedGesture && calmGameScene())
        mParent->startSound(kVoice, false);
}

// --- rest -------------------------------------------------------------------

void ActRest::playPose(int motion, uint8_t pose) {
    Game::zibbiStates::playMotion(*mParent, motion, this);
    mPose = pose;
}

// The second rest motion goes back to the first from its first key.
void ActRest::backToFirstPose() {
    playPose(kMotion, kResting);
    mParent->mainAnimator.setFrameByKeyType(0);
    mParent->lowerAnimator.setFrameByKeyType(0);
}

void ActRest::init(ActionArg*) {
    mPose = kStanding;
    playPose(kMotion, kResting);
    mRestFlags = 0;
    mPoseTimer = randomSpan(5.0f, 4.0f);
    mParent->motionRate = Game::FakeZibbi::kBaseRate;
}

// Leaves mPose as it is: the pose changes when the motion's end is seen, in onKeyEvent or in
// execFinishing.
void ActRest::endMotion() {
    mParent->finishMotion();
    mRestFlags |= kEnding;
}

// From the second rest motion by way of the first, then up.
int ActRest::execFinishing() {
    // From kResting2 this takes two endings: the first leads back to kResting, a later call asks
    // for the second, and that one's end key sets kDone for exec to report.
    if (mRestFlags & kEnding) {
        if (mParent->mainAnimator.flags & SysShape::Animator::kEndSent) {
            mRestFlags &= uint8_t(~kEnding);
            if (mPose == kResting2) {
                backToFirstPose();
            }
        }
    } else if (mPose == kStanding) {
        return ACTEXEC_Success;
    } else {
        endMotion();
    }
    return ACTEXEC_Continue;
}

// Every few seconds: maybe change to the other rest motion, else get up
// (the second motion always goes back to the first).
void ActRest::decide() {
    // From kResting a draw of 0.7 changes to kResting2, while 0.3 ends the rest. kResting2 skips
    // the draw and goes straight to its ending.
    if ((mPose == kStanding || mPose == kResting) && randomFraction() > 0.5f) {
        if (mPose == kStanding)
            playPose(kMotion, kResting);
        else
            playPose(kMotion2, kResting2);
    } else if (mPose == kResting || mPose == kResting2) {
        endMotion();
    }
    mPoseTimer = randomSpan(3.0f, 2.0f);
}

int ActRest::exec() {
    if (mRestFlags & kDone) return ACTEXEC_Success;
    mParent->targetVelocity = Vector3f();
    // A motion standing at rate zero would not reach the end key that getting up depends on.
    if (mParent->motionRate == 0.0f) mParent->motionRate = Game::FakeZibbi::kBaseRate;
    if (!mParent->isMotion(kMotion) && !mParent->isMotion(kMotion2)) return ACTEXEC_Fail;
    if (mRestFlags & kFinishing) return execFinishing();
    mPoseTimer -= Game::Creature::frameTime();
    // The timer runs on during an ending, but no new decision is taken until that ending is over.
    if ((mRestFlags & kEnding) || mPoseTimer >= 0.0f) return ACTEXEC_Continue;
    decide();
    return ACTEXEC_Continue;
}

void ActRest::finish() {
    mRestFlags |= kFinishing;
    mParent->motionRate = kFastRate;
}

void ActRest::onKeyEvent(const SysShape::KeyEvent& event) {
    if (event.type == kEventVoice) {
        if (calmGameScene()) mParent->startSound(kVoice, true);
        return;
    }
    // An end key counts only after endMotion has asked for it; otherwise the pose stays as it is.
    if (event.type != SysShape::KeyEvent::kAnimEnd || !(mRestFlags & kEnding)) return;
    if (mPose == kResting) {
        mPose = kStanding;
        mRestFlags = uint8_t((mRestFlags | kDone) & ~kEnding);
    } else if (mPose == kResting2) {
        backToFirstPose();
        mRestFlags &= uint8_t(~kEnding);
    }
}

// --- boredom ----------------------------------------------------------------

ActBore::ActBore(Game::Zibbi* parent) : Action(parent) {
    mName = "Bore";
    mSubActions[kRest] = std::make_unique<ActRest>(parent);
    mSubActions[kOneshot] = std::make_unique<ActOneshot>(parent);
}

ActBore::~ActBore() = default;

int ActBore::chooseGesture() {
    // The first number is the motion to play and the second its weight, so 54 is the likeliest;
    // the count passed below must match the table's length.
    static const Game::WeightedChoice kGestures[] = {{0, 0.05f}, {3, 0.35f}, {54, 0.4f}, {21, 0.1f}};
    return Game::pickWeightedRandom(kGestures, 4);
}

// Stops an index past the last sub-action: int(draw * 2) gives 0 for 0.3 and 1 for 0.8, but a draw
// of exactly 1 would give 2.
void ActBore::checkIndex(int index, int line) {
    if (index > kOneshot) QUTException::panic(kAiBoreSource, line, "Z2Assert");
}

void ActBore::startSub() {
    if (mCurrent == kOneshot) {
        ActOneshotArg arg(chooseGesture());
        mSubActions[kOneshot]->init(&arg);
    } else {
        mSubActions[kRest]->init(nullptr);
    }
    mSwitchTimer = randomSpan(6.0f, 6.0f);
}

// The first idle is a gesture whatever the draw says.
void ActBore::init(ActionArg*) {
    mWarmup = 0.0f;
    checkIndex(int(randomFraction() * 2.0f), 39);
    mCurrent = kOneshot;
    mFinishing = 0;
    startSub();
}

int ActBore::exec() {
    const float dt = Game::Creature::frameTime();
    if (mWarmup < kWarmup) mWarmup += dt;
    const int result = mSubActions[mCurrent]->exec();
    // A failed sub-action, such as a gesture displaced by another motion, is replaced just like
    // one that ended well.
    if (result == ACTEXEC_Success || result == ACTEXEC_Fail) {
        if (mFinishing & 1) return ACTEXEC_Success;
        const int drawn = int(randomFraction() * 2.0f);
        checkIndex(drawn, __LINE__);
        // Until the warm-up has run out the draw is overridden, so gestures follow one another
        // before the first rest can come.
        mCurrent = mWarmup < kWarmup ? uint8_t(kOneshot) : uint8_t(drawn);
        startSub();
        return ACTEXEC_Continue;
    }
    mSwitchTimer -= dt;
    if (mSwitchTimer > 0.0f) return ACTEXEC_Continue;
    // The timer stays at or below zero until startSub sets it again, so a rest that is still
    // getting up receives finish on each frame and must bear the repeats.
    mSubActions[mCurrent]->finish();
    return ACTEXEC_Continue;
}

void ActBore::finish() {
    mSubActions[mCurrent]->finish();
    mFinishing |= 1;
}

} // namespace ZibbiAI
