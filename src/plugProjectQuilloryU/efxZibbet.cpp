// The Zibbis' and sprouts' effects: their bundles, the effects of their own,
// and the one-shots played at a point, most of them on the Zibbi effect
// manager's shared emitters.
#include "QSystem/QUtility/QUTException.h"
#include "FrameTiming.h"
#include "efx/TEnemyGeneral.h"
#include "efx/TWeedPull.h"
#include "efx/TZbkEffect.h"
#include "efx/WalkDust.h"

namespace efx {

namespace {

// Attaches and detaches the running effects of Zibbis and sprouts, and plays their one-shots. Most
// running effects work through a context the bundle owns: a create call attaches it at
// TZbkEffectMgr, and the matching kill call detaches it. The others are effect objects inside the
// bundle, ended with fade(). mFlags holds the states that suspend() saves, resume() rebuilds from
// and endPanicEffects() closes; the single create and kill calls do not change it.
// TZbkEffect::update() has to run regularly, since it counts the smoke down and matches the
// ripples to the water depth.
constexpr const char* kEfxZibbetSource = "plugProjectQuilloryU/efxZibbet";

// The line is a parameter because __LINE__ written in here would report this helper and not the
// caller.
void require(const void* p, int line) {
    if (!p) QUTException::panic(kEfxZibbetSource, line, "Z2Assert");
}

// The one-shots through the manager need one.
void requireManager(int line) {
    if (!TZbkEffectMgr::current()) QUTException::panic(kEfxZibbetSource, line, "Z2Assert");
}

// A dying Zibbi of colour 5 bursts like a small enemy.
constexpr float kGloamletDeadScale = 0.5f;

// The throw blur's id of each colour 0-4.
constexpr std::uint16_t kNageBlurIds[5] = {371, 372, 374, 370, 373};

// The effect and its Arg are destroyed on return, so an effect that must be faded or moved later
// cannot be started this way.
template <class Effect>
bool playAt(const Vector3f& position) {
    Effect effect;
    Arg arg(position);
    return effect.create(&arg);
}

} // namespace

// --- effects of their own -----------------------------------------------------------

void TZbkNageBlur::setColour(std::uint16_t colour) {
    // Colour 2 picks id 374. A colour above 4 keeps the id already set, and so does -1, which
    // arrives as 65535 in the unsigned parameter.
    if (colour < 5) mEffectID = kNageBlurIds[colour];
}

bool TZbkNageBlur::create(Arg* arg) {
    // The static_cast below does no check at run time, so the argument is checked first.
    checkArg(arg, "ArgType", kEfxZibbetSource, __LINE__);
    setColour(static_cast<ArgType*>(arg)->type);
    return TSync::create(arg);
}

bool TZbkAp::create(Arg* arg) {
    require(arg, __LINE__);
    return TSimple2::create(arg);
}

bool TZbkGlow2::create(Arg* arg) {
    require(arg, __LINE__);
    return TSimple2::create(arg);
}

bool TWeedPull::create(Arg* arg) {
    require(arg, __LINE__);
    return TSimple3::create(arg);
}

bool TGate1Attack::create(Arg* arg) {
    require(arg, __LINE__);
    return TSimple2::create(arg);
}

bool TGate2Attack::create(Arg* arg) {
    require(arg, __LINE__);
    return TSimple2::create(arg);
}

// --- the Zibbi's bundle -------------------------------------------------------------

void TZbkEffect::init() {
    // Resets plain state and leaves the contexts and effect objects alone; effects still running
    // from an earlier use need killAll() first.
    mFlags = 0;
    mColour = -1;
    mHeadPos = mPosition = mBubblePos = mPos4 = mPos5 = nullptr;
    mWaterHeight = nullptr;
    mSmokeCounter = 0;
}

void TZbkEffect::createKourin(const Vector3f* position) {
    require(position, __LINE__);
    TZbkEffectMgr::attachKourin(&mKourinContext, position, mColour);
}

// Kourin contexts go back through a detach call of their own, not through the detach() used for
// the other single contexts.
void TZbkEffect::killKourin() { TZbkEffectMgr::detachKourin(&mKourinContext); }

void TZbkEffect::createDoping(const Vector3f* position) {
    require(position, __LINE__);
    TZbkEffectMgr::attachDoping(&mDopingContext, position);
}

void TZbkEffect::killDoping() { TZbkEffectMgr::detach(&mDopingContext); }

void TZbkEffect::createNage(const Vector3f* position, const Matrix34f* mtx) {
    require(position, __LINE__);
    TZbkEffectMgr::attachNage(&mNageContext, position);
    // The matrix is needed by the blur alone, which follows it while the attached context uses the
    // position.
    require(mtx, __LINE__);
    mNageBlur.setMtxPtr(mtx);
    mNageBlur.setColour(std::uint16_t(mColour));
    Arg at(Vector3f(0.0f, 0.0f, 0.0f));
    // Calls the base create directly. TZbkNageBlur::create() expects an ArgType and would set the
    // colour from it, but this is a plain Arg and the colour has been set just above.
    mNageBlur.TSync::create(&at);
}

void TZbkEffect::killNage() {
    TZbkEffectMgr::detach(&mNageContext);
    mNageBlur.fade();
}

void TZbkEffect::createMoe(const Vector3f* position) {
    require(position, __LINE__);
    // The fire contexts are passed by the address of the first one, and killMoe() must give
    // detachPair() that same address. The bubble contexts work alike.
    TZbkEffectMgr::attachFire(&mFireContexts[0], position);
    mMoe.setPosPtr(position);
    mMoe.create(nullptr);
}

void TZbkEffect::killMoe() {
    TZbkEffectMgr::detachPair(&mFireContexts[0]);
    mMoe.fade();
}

void TZbkEffect::createGas(const Vector3f* position) {
    require(position, __LINE__);
    TZbkEffectMgr::attachGas(&mGasContext, position);
}

void TZbkEffect::killGas() { TZbkEffectMgr::detach(&mGasContext); }

void TZbkEffect::createSmoke(const Vector3f* position) {
    require(position, __LINE__);
    TZbkEffectMgr::attachSmoke(&mSmokeContext, position);
}

void TZbkEffect::killSmoke() { TZbkEffectMgr::detach(&mSmokeContext); }

void TZbkEffect::createBlackDown(const Vector3f* position) {
    require(position, __LINE__);
    mBlackDown.setPosPtr(position);
    mBlackDown.create(nullptr);
}

void TZbkEffect::killBlackDown() { mBlackDown.fade(); }

void TZbkEffect::createBubble(const Vector3f* position) {
    require(position, __LINE__);
    TZbkEffectMgr::attachBubble(&mBubbleContexts[0], position);
}

void TZbkEffect::killBubble() { TZbkEffectMgr::detachPair(&mBubbleContexts[0]); }

void TZbkEffect::createHamonA(const Vector3f* position) {
    require(position, __LINE__);
    TZbkEffectMgr::attachHamonA(&mHamonAContext, position);
}

void TZbkEffect::createHamonB(const Vector3f* position) {
    require(position, __LINE__);
    TZbkEffectMgr::attachHamonB(&mHamonBContext, position);
}

void TZbkEffect::killHamonA() { TZbkEffectMgr::detach(&mHamonAContext); }
void TZbkEffect::killHamonB() { TZbkEffectMgr::detach(&mHamonBContext); }

// Counted in game ticks, so the smoke lasts as long at any frame rate.
void TZbkEffect::updateSmoke() {
    // At zero the smoke is killed on every update, so createSmoke() without a counter lasts no
    // longer than the next update. From 2, two due ticks reach 0 and the update after that ends
    // the smoke.
    if (mSmokeCounter == 0) {
        killSmoke();
        return;
    }
    if (frame_timing::tickDue()) --mSmokeCounter;
}

void TZbkEffect::updateHamon() {
    if (!mWaterHeight || !mPosition || !(mFlags & kWater)) return;
    // The ripples lie on the water surface straight above or below the Zibbi. The point is a
    // member because its address goes to the manager, and a local would be gone after this call.
    mHamonPos = Vector3f(mPosition->x, *mWaterHeight, mPosition->z);
    const float depth = *mWaterHeight - mPosition->y;
    // Near the surface both ripples run, deeper down just B, and below kDeepDepth neither. A
    // position above the water gives a negative depth and counts as shallow. The create calls
    // repeat on each update, so attaching must accept a context already in use.
    if (depth < kShallowDepth) {
        createHamonA(&mHamonPos);
        createHamonB(&mHamonPos);
    } else if (depth < kDeepDepth) {
        killHamonA();
        createHamonB(&mHamonPos);
    } else {
        killHamonA();
        killHamonB();
    }
}

void TZbkEffect::update() {
    updateSmoke();
    updateHamon();
}

// Ends fire, bubble and gas whatever the flags say, then plays the closing one-shot of each state
// that was flagged. A flag is cleared together with its one-shot, so a second call does not repeat
// it; if the position is null, the flag stays set.
void TZbkEffect::endPanicEffects() {
    killMoe();
    killBubble();
    killGas();
    if ((mFlags & kMoe) && mHeadPos) {
        mFlags &= ~kMoe;
        createSmoke(mHeadPos);
        // Has to accompany createSmoke(), because updateSmoke() kills the smoke while the counter
        // is zero.
        mSmokeCounter = kSmokeTicks;
        createFireOut(*mHeadPos);
    }
    if ((mFlags & kBubble) && mBubblePos) {
        mFlags &= ~kBubble;
        createBubbleOut(*mBubblePos);
    }
    if ((mFlags & kGas) && mHeadPos) {
        mFlags &= ~kGas;
        createGasOut(*mHeadPos);
    }
}

// Leaves mFlags and mSmokeCounter as they are; a caller that wants the states gone as well has to
// clear them itself.
void TZbkEffect::killAll() {
    killKourin();
    killDoping();
    killNage();
    killMoe();
    killGas();
    killSmoke();
    killBlackDown();
    killBubble();
    killHamonA();
    killHamonB();
}

void TZbkEffect::suspend() {
    // A second suspend would save kSuspended over the real flags, and resume() would have nothing
    // to rebuild.
    if (isSuspended()) return;
    mKeptFlags = mFlags;
    // Replacing all flags also takes kWater away, so updateHamon() does not bring the ripples back
    // during the suspension.
    mFlags = kSuspended;
    killAll();
}

// Rebuilds the effects from the saved flags. Flags set during the suspension are overwritten, and
// smoke, throw blur and black down are not started again.
void TZbkEffect::resume() {
    if (!isSuspended()) return;
    mFlags = mKeptFlags & ~kSuspended;
    if (mHeadPos) {
        // Doping takes precedence: with both kDoping and kKourin set, the kourin is not created.
        if (mFlags & kDoping)
            createDoping(mHeadPos);
        else if (mFlags & kKourin)
            createKourin(mHeadPos);
        if (mFlags & kMoe) createMoe(mHeadPos);
        if (mFlags & kGas) createGas(mHeadPos);
    }
    if ((mFlags & kBubble) && mBubblePos) createBubble(mBubblePos);
    // Chooses the ripples by the present depth, which may have changed since suspend().
    if (mFlags & kWater) updateHamon();
}

// --- the sprout's bundle ------------------------------------------------------------

void TZibbiheadEffect::init() {
    mColour = -1;
    mLeafPosition = mPosition = nullptr;
    mBaseMatrix = mLeafJointMatrix = nullptr;
}

void TZibbiheadEffect::createHeadFall(const Vector3f* position) {
    require(position, __LINE__);
    TZbkEffectMgr::attachHeadFall(&mHeadFallContext, position);
}

void TZibbiheadEffect::killHeadFall() { TZbkEffectMgr::detach(&mHeadFallContext); }

void TZibbiheadEffect::createKourin(const Vector3f* position) {
    require(position, __LINE__);
    // mColour goes along with the call, so it has to be set beforehand; init() leaves it at -1.
    TZbkEffectMgr::attachKourin(&mKourinContext, position, mColour);
}

void TZibbiheadEffect::killKourin() { TZbkEffectMgr::detachKourin(&mKourinContext); }

void TZibbiheadEffect::createGlow(const Vector3f* position) {
    require(position, __LINE__);
    mGlow.setPosPtr(position);
    mGlow.create(nullptr);
}

void TZibbiheadEffect::killGlow() { mGlow.fade(); }

// --- one-shots ----------------------------------------------------------------------

void createZbkDead(const Vector3f& position, int colour) {
    requireManager(__LINE__);
    if (colour == 5) {
        ArgScale arg(position, kGloamletDeadScale);
        // The temporary effect lives until the end of this statement. Colour 5 bypasses the
        // manager's queue, although the check above applies to it too.
        TEnemyDead_ArgScale().create(&arg);
        return;
    }
    TZbkEffectMgr::queueDead(position, colour);
}

void createFireOut(const Vector3f& position) {
    requireManager(__LINE__);
    TZbkEffectMgr::queueFireOut(position);
}

void createGasOut(const Vector3f& position) {
    requireManager(__LINE__);
    TZbkEffectMgr::queueGasOut(position);
}

void createBubbleOut(const Vector3f& position) {
    requireManager(__LINE__);
    TZbkEffectMgr::queueBubbleOut(position);
}

void createWaterIn(const Vector3f& position) {
    requireManager(__LINE__);
    TZbkEffectMgr::queueWaterIn(position);
}

void createHanaChirashi(const Vector3f& position, int headKind) {
    requireManager(__LINE__);
    // Kinds 0-2 share one effect and 3-4 the other. Any other kind, such as -1 or 5, queues
    // nothing.
    if (headKind >= 0 && headKind <= 2)
        TZbkEffectMgr::queueHanaChirashi(position);
    else if (headKind == 3 || headKind == 4)
        TZbkEffectMgr::queueHanaChirashi2(position);
}

void createAttackHit(const Vector3f& position) {
    requireManager(__LINE__);
    TZbkEffectMgr::queueAttackHit(position);
}

void createAttackHit3(const Vector3f& position) {
    requireManager(__LINE__);
    TZbkEffectMgr::queueAttackHit3(position);
}

void createAttackHit6(const Vector3f& position) {
    requireManager(__LINE__);
    TZbkEffectMgr::queueAttackHit6(position);
}

void createWalk(const Vector3f& position) {
    requireManager(__LINE__);
    TZbkEffectMgr::queueWalk(position);
}

void createWalkPair(const Vector3f& position) {
    requireManager(__LINE__);
    TZbkEffectMgr::queueWalkPair(position);
}

void startWalkDust(const Vector3f& position) { createWalk(position); }
void startWalkDustWater(const Vector3f& position) { createWalkPair(position); }

// These skip the manager check and return what create() reports, whereas the queued one-shots
// return nothing.
bool createSimpleZbkAp(const Vector3f& position) { return playAt<TZbkAp>(position); }
bool createSimpleZbkBlackDrop(const Vector3f& position) { return playAt<TZbkBlackDrop>(position); }
bool createSimpleZbkInstick(const Vector3f& position) { return playAt<TZbkInstick>(position); }
bool createSimpleZbkGlow2(const Vector3f& position) { return playAt<TZbkGlow2>(position); }
bool createSimpleGate1Attack(const Vector3f& position) { return playAt<TGate1Attack>(position); }
bool createSimpleGate2Attack(const Vector3f& position) { return playAt<TGate2Attack>(position); }
bool createSimpleBridgeAttack(const Vector3f& position) { return playAt<TBridgeAttack>(position); }
bool createSimpleStoneAttack(const Vector3f& position) { return playAt<TStoneAttack>(position); }

} // namespace efx
