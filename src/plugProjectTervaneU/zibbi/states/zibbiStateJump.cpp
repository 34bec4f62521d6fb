#include <cmath>

#include "Game/Zibbi/ZibbiState.h"
#include "Game/Zibbi/ZibbiStateArgs.h"
#include "QSystem/QUtility/QUTException.h"
#include "src/plugProjectTervaneU/zibbi/ai/aiRandom.h"
#include "src/plugProjectTervaneU/system/systemFrameTime.h"
#include "zibbiStateSteps.h"

namespace Game {

using zibbiStates::kSource;

namespace {

// HOLEIN's arc runs on to t = 1.5 h; its scale formula gives 0.2 / 1.3 there.
constexpr float kHoleEnd = 1.5f;
constexpr float kShrinkStart = 0.2f;
constexpr float kShrinkSpan = 1.3f;
// FOUNTAINON hops to 40 % of the way along its arc, then shoots up.
constexpr float kHopShare = 0.4f;

} // namespace

void ZibbiJumpBaseState::startJump(Zibbi* zibbi) {
    zibbi->endStick();
    zibbi->startMotion(kMotionJump, kMotionJump, nullptr, nullptr);
}

void ZibbiJumpBaseState::drawDelay() { mDelay = ZibbiAI::randomFraction() * kMaxDelay; }

// --- HOLEIN ------------------------------------------------------------------

void ZibbiHoleinState::init(Zibbi* zibbi, StateArg* arg) {
    if (!arg) QUTException::panic(kSource, __LINE__, "need HoleinStateArg !\n");
    const Vector3f hole = static_cast<HoleInStateArg*>(arg)->position;
    startJump(zibbi);
    const Vector3f from = zibbi->getPosition();
    const Vector3f d(hole.x - from.x, 0.0f, hole.z - from.z);
    const float dist = d.length();
    mDirection = d.normalised();
    mHalfLength = dist > 0.0f ? dist * 0.5f : 0.0f;
    mCentre = from + mDirection * mHalfLength;
    mProgress = -mHalfLength;
    mLanded = false;
    mSoundPlayed = false;
    drawDelay();
    zibbi->startMovie(false);
    mScale = 1.0f;
}

Vector3f ZibbiHoleinState::arcPoint(float t) const {
    const float h = mHalfLength;
    return Vector3f(mCentre.x + mDirection.x * t, mCentre.y + mDirection.y * t + kPeak - kPeak * t * t / (h * h),
                    mCentre.z + mDirection.z * t);
}

// The scale jumps above 1 on the first frame past 0.2 h and then falls
// linearly; the Zibbi keeps the last value once landed.
void ZibbiHoleinState::shrinkAfter(float t) {
    const float h = mHalfLength;
    if (t > kShrinkStart * h) mScale = (kHoleEnd * h - (t - kShrinkStart * h)) / (kShrinkSpan * h);
}

void ZibbiHoleinState::exec(Zibbi* zibbi) {
    zibbi->endStick();
    zibbi->scale = Vector3f(mScale, mScale, mScale);
    if (mLanded) {
        zibbi->setPosition(mLandingPoint, false);
        return;
    }
    if (mDelay > 0.0f) {
        mDelay -= systemFrameTime();
        return;
    }
    if (!mSoundPlayed) {
        mSoundPlayed = true;
        zibbi->startSound(kJumpSound, false);
    }
    // Standing right on the hole leaves no arc to run (the formula divides
    // by h): the Zibbi goes straight to where the arc ends, 50 below, at the
    // scale the arc ends with.
    if (mHalfLength <= 0.0f) {
        mLandingPoint = mCentre + Vector3f(0.0f, kPeak - kPeak * kHoleEnd * kHoleEnd, 0.0f);
        mScale = kShrinkStart / kShrinkSpan;
        mLanded = true;
        zibbi->setPosition(mLandingPoint, false);
        return;
    }
    const Vector3f point = arcPoint(mProgress);
    zibbi->setPosition(point, false);
    mProgress += kSpeed * systemFrameTime();
    shrinkAfter(mProgress);
    if (mProgress >= kHoleEnd * mHalfLength) {
        mLanded = true;
        mLandingPoint = point;
    }
}

// --- FOUNTAINON ----------------------------------------------------------------

void ZibbiFountainonState::init(Zibbi* zibbi, StateArg* arg) {
    if (!arg) QUTException::panic(kSource, __LINE__, "need FountainonStateArg !\n");
    const Vector3f target = static_cast<FountainOnStateArg*>(arg)->target;
    startJump(zibbi);
    const Vector3f from = zibbi->getPosition();
    mCentre = target * kHopShare + from * (1.0f - kHopShare);
    const Vector3f v = mCentre - from;
    const float dist = v.length();
    mDirection = v.normalised();
    mHalfLength = dist;
    mProgress = -dist;
    drawDelay();
    zibbi->startMovie(false);
}

Vector3f ZibbiFountainonState::hopPoint(float t) const {
    const float h = mHalfLength;
    return Vector3f(mCentre.x + mDirection.x * t, mCentre.y + mDirection.y * t - kPeak * t * t / (h * h) + kPeak,
                    mCentre.z + mDirection.z * t);
}

void ZibbiFountainonState::exec(Zibbi* zibbi) {
    if (mDelay > 0.0f) {
        mDelay -= systemFrameTime();
        if (mDelay <= 0.0f) zibbi->startSound(kJumpSound, false);
        return;
    }
    const float h = mHalfLength;
    const float t = mProgress;
    const float l = kHopShare * h;
    Vector3f point;
    if (t < l) {
        point = hopPoint(t);
        mProgress += kHopSpeed * systemFrameTime();
        if (mProgress >= l) zibbi->startSound(kShotSound, false);
    } else {
        // Standing right on the target there is no hop (the formula divides
        // by h): the shot starts at the hop's end, where l / h is 0.4 for
        // every h.
        const float lift = h > 0.0f ? kPeak * l * l / (h * h) : kPeak * kHopShare * kHopShare;
        point = Vector3f(mCentre.x + mDirection.x * l, mCentre.y + mDirection.y * l - lift + kPeak + (t - l),
                         mCentre.z + mDirection.z * l);
        mProgress += kShotSpeed * systemFrameTime();
    }
    zibbi->setPosition(point, false);
}

} // namespace Game
