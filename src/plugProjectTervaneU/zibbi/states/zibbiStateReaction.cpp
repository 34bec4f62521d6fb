#include "Game/ZibbiStates/Reaction.h"

#include "Game/Interaction.h"
#include "Game/Items/ItemHoney.h"
#include "Game/Map/MapMgr.h"
#include "Game/WeightedRandom.h"
#include "Matrix34f.h"
#include "efx/TZbkEffect.h"
#include "pc_port/bramlow_stubs/pc_mtx.h"
#include "zibbiStateHurt.h"

namespace Game {

using namespace zibbiHurt;

namespace {

constexpr int kZibbiStateReactionMotionSpray = 18;
constexpr int kMotionDrink = 55;
constexpr int kMotionCarrot = 31;
constexpr int kMotionProud = 49;
// The proud emotion's voice; the carrot's landing and its burst.
constexpr uint32_t kVoiceProud = 10293;
constexpr uint32_t kSoundCarrotLand = 14422;
constexpr uint32_t kSoundCarrotBurst = 14423;
constexpr float kCarrotSink = 8.0f;

// The motion of an emotion kind; -1 where none is played.
int emotionMotion(int kind) {
    switch (kind) {
    case 0:
    case 1: {
        static constexpr WeightedChoice cheers[] = {{51, 0.33f}, {50, 0.33f}, {52, 0.33f}};
        return pickWeightedRandom(cheers, 3);
    }
    case 2: {
        static constexpr WeightedChoice sulks[] = {{53, 0.5f}, {54, 0.5f}};
        return pickWeightedRandom(sulks, 2);
    }
    case 3: return 12;
    case 4: {
        static constexpr WeightedChoice either[] = {{12, 0.5f}, {54, 0.5f}};
        return pickWeightedRandom(either, 2);
    }
    case 5: return kMotionProud;
    case 6: return 51;
    case 7: return 31;
    case 8: QUTException::panic(kSource, __LINE__, "rapCnt の使い方がよくなので凍結中! (RAPTURE)\n"); return -1;
    default: return -1;
    }
}

} // namespace

// --- DOPE ----------------------------------------------------------------------

void ZibbiDopeState::init(Zibbi* zibbi, StateArg* arg) {
    requireArg(arg, __LINE__);
    mSprayKind = static_cast<IntStateArg*>(arg)->value;
    mMotionStarted = false;
    mMotion = kZibbiStateReactionMotionSpray;
    mWaitTimer = 0.3f * randomFraction();
    zibbi->targetVelocity.x = 0.0f;
    zibbi->targetVelocity.z = 0.0f;
    mWhistler = nullptr;
}

void ZibbiDopeState::exec(Zibbi* zibbi) {
    if (!mMotionStarted) {
        mWaitTimer -= frameTime();
        if (mWaitTimer <= 0.0f) {
            mMotionStarted = true;
            playMotion(*zibbi, mMotion, zibbi);
        }
        return;
    }
    if (motionEnded(*zibbi, mMotion)) finish(zibbi);
}

void ZibbiDopeState::onKeyEvent(Zibbi* zibbi, const SysShape::KeyEvent& event) {
    if (event.type == kKeyAction)
        zibbi->startDope(mSprayKind);
    else if (event.type == kKeyEnd)
        finish(zibbi);
}

// A captain who whistled while the Zibbi took the spray gets it in his squad.
void ZibbiDopeState::finish(Zibbi* zibbi) {
    if (mWhistler) {
        zibbi->mCaptain = mWhistler;
        joinSquad(*zibbi, mWhistler, 0);
    }
    zibbi->changeState(Zibbi::kStateWalk);
}

// --- EMOTION -------------------------------------------------------------------

void ZibbiEmotionState::init(Zibbi* zibbi, StateArg* arg) {
    requireArg(arg, __LINE__);
    mLoops = 0;
    mKind = static_cast<EmotionStateArg*>(arg)->kind;
    mMotion = int16_t(emotionMotion(mKind));
    if (mMotion >= 0) playMotion(*zibbi, mMotion, zibbi);
}

void ZibbiEmotionState::exec(Zibbi* zibbi) {
    zibbi->targetVelocity = Vector3f(0.0f, 0.0f, 0.0f);
    if (mMotion < 0 || !zibbi->isMotion(mMotion)) zibbi->changeState(Zibbi::kStateWalk);
}

void ZibbiEmotionState::onKeyEvent(Zibbi* zibbi, const SysShape::KeyEvent& event) {
    if (event.type == kKeyVoice && mMotion == kMotionProud) {
        zibbi->startSound(kVoiceProud, true);
    } else if (event.type == kKeyEnd) {
        mLoops = 0;
        zibbi->changeState(Zibbi::kStateWalk);
    }
}

// --- ABSORB --------------------------------------------------------------------

void ZibbiAbsorbState::init(Zibbi* zibbi, StateArg* arg) {
    requireArg(arg, __LINE__);
    mDrop = static_cast<AbsorbStateArg*>(arg)->drop;
    requireArg(mDrop, __LINE__);
    playMotion(*zibbi, kMotionDrink, zibbi);
    mPhase = 0;
    mDrunk = false;
    zibbi->turnTo(mDrop->getPosition());
    // A drop's sound object is made with it; one without (a silent run)
    // leaves the slurp nowhere to play, which is no fault of the drop.
    zibbi->startContactSound(mDrop, 10291, true);
    mTicks = 0;
}

void ZibbiAbsorbState::exec(Zibbi* zibbi) {
    zibbi->velocity.x = 0.0f;
    zibbi->velocity.z = 0.0f;
    zibbi->targetVelocity = Vector3f(0.0f, 0.0f, 0.0f);
    if (mPhase == 1 && mDrop->isAlive() && !mDrunk) {
        InteractAbsorb absorb(zibbi);
        mDrop->stimulate(absorb);
        mDrunk = true;
    } else if (!mDrunk && frame_timing::tickDue()) {
        // The drink's start key may never come (a motion cut short): past the
        // limit the Zibbi counts as having drunk.
        if (mTicks < kDrinkTicks)
            ++mTicks;
        else
            mDrunk = true;
    }
    if (!zibbi->isMotion(kMotionDrink)) finish(zibbi);
}

void ZibbiAbsorbState::onKeyEvent(Zibbi* zibbi, const SysShape::KeyEvent& event) {
    switch (event.type) {
    case kKeyDrinkStart: mPhase = 1; break;
    case kKeyLoop:
        if (mDrop->getTypeID() != Creature::kTypeHoney) QUTException::panic(kSource, __LINE__, "Z2Assert");
        // The Zibbi keeps drinking while the drop still shrinks under it.
        if (mDrop->isAlive() && !mDrunk && mDrop->state == ItemHoney::Item::kShrink) break;
        mPhase = 2;
        zibbi->finishMotion();
        break;
    case kKeyEnd: finish(zibbi); break;
    default: break;
    }
}

void ZibbiAbsorbState::finish(Zibbi* zibbi) { zibbi->changeState(mDrunk ? Zibbi::kStateGrowUp : Zibbi::kStateWalk); }

// --- CARROT --------------------------------------------------------------------

void ZibbiCarrotState::init(Zibbi* zibbi, StateArg*) {
    playMotion(*zibbi, kMotionCarrot, nullptr);
    zibbi->bounceFactor = 0.3f;
    zibbi->setEaseVelocityOnFloor(false);
    // The carrot keeps its facing: it flies tip first, not where it heads.
    zibbi->setTurnToTargetVelocity(false);
    zibbi->setPushable(true);
    zibbi->setBuildTransform(true);
    mLanded = false;
    mFuse = 10.0f + 3.0f * randomFraction();
}

void ZibbiCarrotState::onGroundHit(Zibbi* zibbi, Sys::Triangle*) {
    if (mLanded) return;
    mLanded = true;
    Vector3f ground = zibbi->getPosition();
    mLandingPoint = ground;
    if (mapMgr) {
        // Held a little below the ground: the carrot stands stuck in it.
        ground.y = mapMgr->getMinY(ground);
        mLandingPoint.y = ground.y - kCarrotSink;
    }
    zibbi->startSound(kSoundCarrotLand, false);
    efx::Arg puff(ground);
    efx::TZbkAp().create(&puff);
}

void ZibbiCarrotState::exec(Zibbi* zibbi) {
    if (zibbi->isAlive()) {
        zibbi->targetVelocity = Vector3f(0.0f, 0.0f, 0.0f);
        if (mLanded) {
            zibbi->setPosition(mLandingPoint, false);
            zibbi->velocity = Vector3f(0.0f, 0.0f, 0.0f);
        }
        mFuse -= frameTime();
        if (mFuse <= 0.0f) {
            efx::Arg at(zibbi->getPosition());
            efx::TZibbuDead().create(&at);
            zibbi->startSound(kSoundCarrotBurst, false);
            removeZibbi(zibbi);
        }
    }
    if (zibbi->velocity.x != 0.0f || zibbi->velocity.y != 0.0f || zibbi->velocity.z != 0.0f) pointTipFirst(zibbi);
}

// Up axis against the velocity, times the creature's scale, at its position.
void ZibbiCarrotState::pointTipFirst(Zibbi* zibbi) {
    Vector3f up = zibbi->velocity * -1.0f;
    up.normalise();
    Matrix34f turn;
    turn.makeFromUpAndAngle(up, 0.0f);
    Matrix34f scale;
    scale.makeST(zibbi->scale, Vector3f(0.0f, 0.0f, 0.0f));
    pc_mtx_concat(turn.m, scale.m, zibbi->baseMatrix.m);
    zibbi->baseMatrix.setTranslation(zibbi->getPosition());
}

// Any request made of a carrot ends here: it bursts instead of changing.
void ZibbiCarrotState::cleanup(Zibbi* zibbi) {
    zibbi->setBuildTransform(true);
    if (!zibbi->Creature::isAlive()) return;
    efx::Arg at(zibbi->getPosition());
    efx::TZibbuBomb().create(&at);
    zibbi->startSound(kSoundCarrotBurst, false);
    removeZibbi(zibbi);
}

} // namespace Game
