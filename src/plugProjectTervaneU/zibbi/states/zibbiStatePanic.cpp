/*
 * Drives a Zibbi in panic from fire, bubble, gas, fright or a lure, and one that flees from nearby
 * creatures. Panic sets up motion, effect and voice by kind, then runs or hops until its time is
 * up; that ends in death, or in walking for a fright, while a whistle ends it early. Leaving for
 * death keeps the effects, other exits stop them. Fleeing picks the nearest threat each frame and
 * runs away from it or around it, with a small chance of tripping, during which key events drive
 * the state.
 */
#include "Game/ZibbiStates/Panic.h"

#include "Game/CellPyramid.h"
#include "Game/Movie/MoviePlayer.h"
#include "Game/PlayData/PlayData.h"
#include "efx/TZbkEffect.h"
#include "Game/Zibbi/ZibbiParms.h"
#include "sysMath.h"
#include "zibbiStateHurt.h"

namespace Game {

using namespace zibbiHurt;

namespace {

constexpr int kMotionPanicRun = 30;
constexpr int kMotionGasHop = 61;
constexpr int kMotionLookUp = 32;
constexpr int kMotionGasDeath = 62;
constexpr int kZibbiStatePanicMotionTripShort = 26;
constexpr int kZibbiStatePanicMotionTripLong = 60;
// The voices of the gas hop and of the two trips.
constexpr uint32_t kVoiceGasHop = 10320;
constexpr uint32_t kVoiceTripShort = 10308;
constexpr uint32_t kVoiceTripLong = 10307;
constexpr float kDegree = kPi / 180.0f;
constexpr float kEscapeRange = 200.0f;

// Indexed by the panic kind, so a new kind needs an entry here as well as a wider range check in
// init.
constexpr uint32_t kVoices[] = {10252, 10315, 10362, 10362, 10362};
// The save's flags of the first fire, bubble and gas cutscene.
constexpr int kFirstTimeFlags[] = {47, 51, 52};

bool storyPlay() { return gameSystemMode() == GAME_MODE_STORY && gameSystemInPlay(); }

// Even Zibbis turn one way, odd ones the other: a crowd splits up.
float turnedBy(const Zibbi& zibbi, float angle, float by) {
    // From angle 1.0 turned by 0.5, an even ID gives 1.5 and an odd one 0.5.
    return normalizeAngle((const_cast<Zibbi&>(zibbi).getCreatureID() & 1) ? angle - by : angle + by);
}

Vector3f heading(float angle) { return Vector3f(tableSin(angle), 0.0f, tableCos(angle)); }

void stopEffects(efx::TZbkEffect& effect) { effect.endPanicEffects(); }

} // namespace

// --- PANIC ---------------------------------------------------------------------

void ZibbiPanicState::init(Zibbi* zibbi, StateArg* arg) {
    requireArg(arg, __LINE__);
    const int kind = static_cast<PanicStateArg*>(arg)->kind;
    // The kind picks the voice and the cutscene flag from their tables.
    if (kind < kFire || kind > kLured) QUTException::panic(kSource, __LINE__, "unknown panic kind %d\n", kind);
    mKind = int16_t(kind);
    mLeave = false;
    mHop = true;
    zibbi->setTurnToTargetVelocity(true);
    // All kinds draw on this one parameter, lengthened by up to a tenth: 5 becomes 5 to 5.5, so
    // Zibbis caught together do not all end in the same frame.
    mPanicTime = zibbi->zibbiParms().zibbiParms.fireDeathTime.value * (1.0f + 0.1f * randomFraction());
    mTurnTimer = 0.1f;
    mSpeedFactor = 1.0f;
    mRunDirection = zibbi->faceDir;
    letGo(*zibbi);
    // Step 2 means the intro is over. Only the kinds in the default case go back to 0, to wait up
    // to 0.3 and look up before they run.
    mIntro = 2;
    efx::TZbkEffect& effect = *zibbi->mEffect;
    switch (mKind) {
    case kFire:
        playMotion(*zibbi, kMotionPanicRun, nullptr);
        effect.mFlags |= efx::TZbkEffect::kMoe;
        effect.createMoe(&zibbi->mHappaTop);
        break;
    case kBubble:
        effect.mFlags |= efx::TZbkEffect::kBubble;
        effect.createBubble(&zibbi->mHappaBase);
        playMotion(*zibbi, kMotionPanicRun, nullptr);
        break;
    case kGas:
        effect.mFlags |= efx::TZbkEffect::kGas;
        effect.createGas(&zibbi->mHappaTop);
        playMotion(*zibbi, kMotionGasHop, nullptr);
        // The hop sets the facing itself, so turning toward the target velocity is off until
        // cleanup switches it on again.
        zibbi->setTurnToTargetVelocity(false);
        break;
    default:
        mIntro = 0;
        mTurnTimer = 0.3f * randomFraction();
        break;
    }
    zibbi->startSoundOnChannel(kVoices[mKind], 7);
    mCutsceneDelay = 2.0f;
}

void ZibbiPanicState::execIntro(Zibbi* zibbi) {
    zibbi->targetVelocity = Vector3f(0.0f, 0.0f, 0.0f);
    if (mIntro == 0) {
        mTurnTimer -= frameTime();
        if (mTurnTimer <= 0.0f) {
            mIntro = 1;
            playMotion(*zibbi, kMotionLookUp, zibbi);
        }
    } else if (motionEnded(*zibbi, kMotionLookUp)) {
        mIntro = 2;
    }
}

// The first fire, bubble or gas of a save in story play shows its cutscene,
// a moment after it began.
void ZibbiPanicState::execFirstCutscene(Zibbi* zibbi) {
    // The table has three entries; the kinds with an intro return from exec before this call,
    // which keeps the index inside it.
    const int flag = kFirstTimeFlags[mKind];
    if (playData().isDemoFlag(flag) || !storyPlay()) return;
    // The delay runs down only in story play with the flag unset, so time spent outside play does
    // not shorten it.
    mCutsceneDelay -= frameTime();
    if (mCutsceneDelay > 0.0f) return;
    playData().setDemoFlag(flag);
    if (moviePlayer) {
        moviePlayer->focusCreature = zibbi;
        moviePlayer->play(MoviePlayArg("x16_hiba", zibbi->getPosition(), zibbi->faceDir));
    }
}

void ZibbiPanicState::exec(Zibbi* zibbi) {
    if (hasIntro()) {
        if (mIntro < 2) execIntro(zibbi);
        // Asked a second time because execIntro may just have finished the intro; the run then
        // starts in the same frame.
        if (mIntro < 2) return;
        run(zibbi);
        return;
    }
    execFirstCutscene(zibbi);
    if (mKind == kGas)
        hop(zibbi);
    else
        run(zibbi);
}

void ZibbiPanicState::run(Zibbi* zibbi) {
    zibbi->setSpeed(mSpeedFactor, heading(mRunDirection));
    mPanicTime -= frameTime();
    mTurnTimer -= frameTime();
    if (mPanicTime <= 0.0f) {
        // The state may have changed inside this call, so nothing after it may touch the run any
        // more.
        timeUp(zibbi);
        return;
    }
    if (mTurnTimer < 0.0f) {
        zibbi->startSoundOnChannel(kVoices[mKind], 7);
        // A roll of 0.5 in both places gives the next turn after 0.3 and an angle of 37.5 degrees.
        mTurnTimer = 0.2f + 0.2f * randomFraction();
        mRunDirection = turnedBy(*zibbi, mRunDirection, (30.0f + 15.0f * randomFraction()) * kDegree);
    }
    // Slows the run gradually: after one second the factor is 0.99 to the 30th power, about 0.74.
    mSpeedFactor *= perThirtieth(0.99f);
}

void ZibbiPanicState::hop(Zibbi* zibbi) {
    // The flag allows a single leap and is cleared at once, while the panic time below keeps
    // running in each call. Middle rolls turn the leap by 17.5 degrees, with 130 along the ground
    // and 140 upward.
    if (mHop) {
        mHop = false;
        const float angle = turnedBy(*zibbi, zibbi->faceDir, (10.0f + 15.0f * randomFraction()) * kDegree);
        const float along = 120.0f + 20.0f * randomFraction();
        const float up = 100.0f + 80.0f * randomFraction();
        zibbi->velocity = Vector3f(tableSin(angle) * along, up, tableCos(angle) * along);
        zibbi->faceDir = angle;
        zibbi->startSound(kVoiceGasHop, true);
    }
    mPanicTime -= frameTime();
    if (mPanicTime > 0.0f) return;
    countDeath(*zibbi, DeathMgr::Poisoned);
    DyingStateArg dying(kMotionGasDeath, 0);
    zibbi->changeState(Zibbi::kStateDying, &dying);
}

// A frightened Zibbi calms down; one lured away by an enemy dies uncounted.
void ZibbiPanicState::timeUp(Zibbi* zibbi) {
    if (mKind == kFright) {
        zibbi->changeState(Zibbi::kStateWalk);
        return;
    }
    if (mKind == kFire)
        countDeath(*zibbi, DeathMgr::Burnt);
    else if (mKind == kBubble)
        countDeath(*zibbi, DeathMgr::Drowned);
    zibbi->changeState(Zibbi::kStateDying);
}

void ZibbiPanicState::onKeyEvent(Zibbi* zibbi, const SysShape::KeyEvent&) {
    // The key's type does not matter: the look-up is the one motion here started with the Zibbi as
    // listener, so a key from it ends the intro.
    mIntro = 2;
    playMotion(*zibbi, kMotionPanicRun, nullptr);
}

void ZibbiPanicState::onWhistle(Zibbi* zibbi, Navi*) {
    const int kind = mKind;
    // Has to be set before the change of state, because transittable refuses walking to the kinds
    // other than fright until it is.
    mLeave = true;
    zibbi->changeState(Zibbi::kStateWalk);
    if (kind == kGas) zibbi->setSearchPause(kGasImmuneTicks);
    stopEffects(*zibbi->mEffect);
}

// A Zibbi that dies of its panic dies burning, bubbled or gassed.
void ZibbiPanicState::cleanup(Zibbi* zibbi) {
    // Stands before the early return so that a Zibbi dying of gas gets its turning back too.
    zibbi->setTurnToTargetVelocity(true);
    if (mStateMachine && static_cast<ZibbiFSM*>(mStateMachine)->mRequestedID == Zibbi::kStateDying) return;
    stopEffects(*zibbi->mEffect);
}

bool ZibbiPanicState::transittable(Zibbi::StateID id) {
    // A fright can be broken off by any state. The other kinds yield only to the states listed
    // below, or to any once the whistle has set mLeave.
    if (mKind == kFright) return true;
    switch (id) {
    case Zibbi::kStateHanged:
    case Zibbi::kStateFlying:
    case Zibbi::kStateDrown:
    case Zibbi::kStateSwallowed:
    case Zibbi::kStatePressed:
    case Zibbi::kStatePanic:
    case Zibbi::kStateDenkiDying:
    case Zibbi::kStateDying:
    case Zibbi::kStateSuikomi: return true;
    default: return mLeave;
    }
}

bool ZibbiPanicState::acceptsTransit(Zibbi*, Zibbi::StateID id) {
    return id != Zibbi::kStatePanic && id != Zibbi::kStateFallMeck && id != Zibbi::kStateBlow;
}

// --- ESCAPE --------------------------------------------------------------------

void ZibbiEscapeState::init(Zibbi*, StateArg*) {
    mTrip = 0;
    // This field has two uses: the side to run around a threat on, and during a trip the number of
    // struggles left.
    mSide = randomFraction() > 0.5f;
}

namespace {

// The nearest living creature within reach that takes stickers and is
// still alive.
Creature* nearestThreat(Zibbi& zibbi) {
    if (!cellPyramid) return nullptr;
    const Vector3f at = zibbi.getPosition();
    CellIteratorArg query(Sys::Sphere(at, kEscapeRange));
    CellIterator it(query);
    Creature* nearest = nullptr;
    // Starting at the range with a strict comparison leaves out creatures found by the query whose
    // position is 200 or more away.
    float best = kEscapeRange;
    for (it.first(); !it.isDone(); it.next()) {
        auto* creature = static_cast<Creature*>(*it);
        if (creature == &zibbi || !creature->isLivingThing() || !zibbiStates::acceptsStickers(*creature) ||
            !creature->isAlive())
            continue;
        const float distance = creature->getPosition().distance(at);
        if (distance < best) {
            best = distance;
            nearest = creature;
        }
    }
    return nearest;
}

} // namespace

void ZibbiEscapeState::flee(Zibbi* zibbi, Creature* from) {
    Vector3f away = zibbi->getPosition() - from->getPosition();
    const float distance = away.normalise();
    // A quarter turn on the ground: for away = (1, 0, 0) the side is (0, 0, -1) if mSide is set,
    // else (0, 0, 1).
    Vector3f side = mSide ? Vector3f(away.z, 0.0f, -away.x) : Vector3f(-away.z, 0.0f, away.x);
    side.normalise();
    // The roll lies between -10 and 10. With a gap of 5 to the threat's body it is larger one time
    // in four; beyond a gap of 10 the Zibbi always goes around.
    const bool tooClose = 20.0f * randomFraction() - 10.0f > distance - from->getBodyRadius();
    zibbi->setSpeed(0.6f, tooClose ? away : side);
}

void ZibbiEscapeState::exec(Zibbi* zibbi) {
    if (mTrip != 0) {
        zibbi->targetVelocity = zibbi->targetVelocity * 0.955f;
        return;
    }
    Creature* threat = nearestThreat(*zibbi);
    if (!threat) return;
    flee(zibbi, threat);
    // The tick is tested first, so the one in a hundred chance of a trip is drawn only when a tick
    // is due, not on every displayed frame.
    if (frame_timing::tickDue() && randomFraction() < 0.01f) {
        const bool longFall = randomFraction() < 0.2f;
        mTrip = longFall ? 2 : 1;
        playMotion(*zibbi, longFall ? kZibbiStatePanicMotionTripLong : kZibbiStatePanicMotionTripShort, zibbi);
        // Replaces the side by 3 to 6 struggles for the loop keys to count down; the end key draws
        // a new side.
        mSide = uint8_t(3 + int(4.0f * randomFraction()));
    } else if (randomFraction() < 0.1f) {
        mSide = randomFraction() > 0.5f;
    }
}

void ZibbiEscapeState::onKeyEvent(Zibbi* zibbi, const SysShape::KeyEvent& event) {
    if (mTrip == 0) return;
    switch (event.type) {
    case kKeyLoop: struggleLoop(*zibbi, mSide); break;
    case kKeyAction: standStill(*zibbi); break;
    case kKeyVoice: zibbi->startSound(mTrip == 1 ? kVoiceTripShort : kVoiceTripLong, true); break;
    case kKeyEnd:
        mTrip = 0;
        mSide = randomFraction() > 0.5f;
        break;
    default: break;
    }
}

} // namespace Game
