// A Zibbi's frame: its animation and update, where it looks, its safe point
// and the way back from water, drowning, and the repair of a position that
// went past the usable range.
#include "Game/Zibbi/Zibbi.h"

#include <cmath>
#include <cstdio>

#include "FrameTiming.h"
#include "Game/PlayData/BirthDeathMgr.h"
#include "Game/CellPyramid.h"
#include "Game/PlayData/GameStat.h"
#include "Game/GameSystem.h"
#include "Game/Items/ItemOnyon.h"
#include "Game/Map/MapMgr.h"
#include "Game/Movie/MoviePlayer.h"
#include "Game/Navi/Navi.h"
#include "Game/Map/PlatMgr.h"
#include "Game/PlayData/PlayData.h"
#include "Game/Sections/VsGameSection.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "Game/Zibbi/ZibbiParms.h"
#include "Game/Zibbi/ZibbiSound.h"
#include "Game/Zibbi/ZibbiState.h"
#include "Game/Map/seaMgr.h"
#include "CollInfo.h"
#include "Game/hooks/settings.h"
#include "QSystem/QUtility/QUTException.h"
#include "Sys/Triangle.h"
#include "QSystem/Q3D/Q3DJoint.h"
#include "Radar.h"
#include "SysShape/Model.h"
#include "efx/TZbkEffect.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "src/plugProjectTervaneU/system/systemFrameTime.h"
#include "zibbiLinks.h"

namespace Game {

namespace {

// The process-wide record of the NaN repair: how many report lines this run
// has printed.
struct ZibbiProcessState {
    int nanReports = 0;
};
ZibbiProcessState gProcess;

// NaN and the infinities fail the first test. A finite value may reach the limit itself, on either
// side of zero.
bool isUsable(float v) { return std::isfinite(v) && std::fabs(v) <= Zibbi::kNaNLimit; }
bool isUsable(const Vector3f& v) { return isUsable(v.x) && isUsable(v.y) && isUsable(v.z); }

// The states in which a Zibbi is not sent back from water: it is held,
// flying, drowning or otherwise out of its own control.
bool keepsWaterState(int state) {
    switch (state) {
    case Zibbi::kStateHanged:
    case Zibbi::kStateWaterHanged:
    case Zibbi::kStateFlying:
    case Zibbi::kStateBlow:
    case Zibbi::kStateFlick:
    case Zibbi::kStateDrown:
    case Zibbi::kStateSwallowed:
    case Zibbi::kStatePressed:
    case Zibbi::kStateDenkiDying:
    case Zibbi::kStateFallMeck:
    case Zibbi::kStateDying:
    case Zibbi::kStateDead:
    case Zibbi::kStateSuikomi:
    case Zibbi::kStateHoleIn:
    case Zibbi::kStateFountainOn: return true;
    default: return false;
    }
}

// The main motions during which a Zibbi looks around.
bool looksAroundIn(int motion) {
    switch (motion) {
    case 21:
    case 28:
    case 29:
    case 30:
    case 31:
    case 56: return true;
    default: return false;
    }
}

bool isNotZibbi(CellObject* object) { return !object->isZibbi(); }

} // namespace

// --- per frame ---------------------------------------------------------------

void Zibbi::doAnimation() {
    FakeZibbi::doAnimation();
    updateDope();
}

// The order matters: the state machine runs before the alive test because a state may end the
// Zibbi, and the position check comes last so that it sees what the states and the water return
// did to position and velocity.
void Zibbi::frameUpdate() {
    mSound->frameStep();
    tickSearchPause();
    if (settings_get_allFlowers() && mKind < Gloamlet && mHappa != Flower) mHappa = Flower;
    updateLook();
    updateLookCreature();
    // A movie actor that has no movie motion keeps its state frozen; all others run theirs.
    if (!(isMovieActor() && !isMovieMotion())) mFsm->exec(this);
    if (isAlive()) {
        mEffect->update();
        mEffectContext = mHappaTop;
        if (!waterBox) updateSafePoint();
    }
    // The return is tried first. Drowning is considered only when it answers false, that is, when
    // it did not move the Zibbi.
    if (waterBox && !tryWaterReturn()) checkDrownInWater();
    checkNaN();
}

// Keeps the present look target while its timer runs, otherwise draws a new one at random from the
// cell objects around the Zibbi that are not Zibbis themselves. It needs two walks over the same
// query, because the draw must know the number of candidates beforehand.
void Zibbi::chooseLookTarget() {
    if (isMovieActor() && !isMovieMotion()) {
        clearLook();
        return;
    }
    if (!optimiseController || !optimiseController->mZibbiNeck.value) return;
    if (lookCreature) {
        mLookAtTimer -= systemFrameTime();
        // While time is left the target is kept, or dropped once it is more than 200 units away;
        // either way no new one is chosen this frame.
        if (mLookAtTimer > 0.0f) {
            if (lookCreature->getPosition().distance(position) > 200.0f) clearLook();
            return;
        }
    }
    if (!mUpdateContext.updatable()) return;
    if (!looksAroundIn(motionId(mainAnimator))) {
        clearLook();
        return;
    }
    if (!cellPyramid) return;
    Sys::Sphere sphere{position, 200.0f};
    CellIteratorArg query(sphere);
    int candidates = 0;
    CellIterator count(query);
    for (count.first(); !count.isDone(); count.next())
        if (isNotZibbi(*count)) ++candidates;
    if (candidates == 0) return;
    CellIterator pick(query);
    for (pick.first(); !pick.isDone(); pick.next()) {
        if (!isNotZibbi(*pick)) continue;
        // Each candidate is taken with chance one over those left, which makes the draw even. With
        // three, the first has 1/3, the second 1/2 of the remaining 2/3, and the last takes what
        // is left, so each ends at 1/3.
        if (1.0f / float(candidates--) >= pc_rand_fraction()) {
            lookAtRandomPart(static_cast<Creature*>(*pick));
            mLookAtTimer = 3.0f + 3.0f * pc_rand_fraction();
            return;
        }
    }
}

void Zibbi::updateSafePoint() {
    // For a unit normal, 0.7 means ground tilted by up to about 45 degrees; steeper ground gives
    // no safe point.
    if (!groundTriangle || floorNormal.y < 0.7f) return;
    // An existing point is held until 20 flat frames have been counted, and after that it follows
    // the Zibbi every flat frame. Without a valid point the current position is taken at once. As
    // a water return sets the count to 0, the point just used stays put for a while.
    if (mSafePointValid && mFlatFrames <= 19) {
        ++mFlatFrames;
        return;
    }
    mSafePoint = position;
    mSafePointValid = true;
    ++mFlatFrames;
    // More than 60 flat frames mean the Zibbi got clear of the water, so its earlier returns no
    // longer count towards the limit.
    if (mFlatFrames > 60) mReturnCount = 0;
}

// The velocity is cleared too, or the Zibbi would carry its old motion on from the new place.
void Zibbi::putAt(const Vector3f& point) {
    setPosition(point, false);
    velocity = Vector3f();
}

// Answers true only when the Zibbi was moved, to its safe point or to its captain. The callers
// then skip their drowning steps, so each path that leaves it in the water has to answer false.
bool Zibbi::tryWaterReturn() {
    if (!settings_get_bluesOnlyWater() || !isAlive() || canSwim() || keepsWaterState(getStateID())) return false;
    if (getCurrState() && getCurrState()->isDeadOrDying()) return false;
    // With the captain in the water too, returns are not counted and the captain is no refuge, so
    // without a safe point the answer is false.
    if (mCaptain && mCaptain->inWater()) {
        if (!mSafePointValid) {
            mFlatFrames = 0;
            return false;
        }
    } else {
        ++mReturnCount;
        // Four returns in a row go to the safe point. The fifth, or one without a valid point,
        // drops the point and goes to the captain instead.
        if (mReturnCount > 4 || !mSafePointValid) {
            mSafePointValid = false;
            mReturnCount = 0;
            mFlatFrames = 0;
            if (!mCaptain) return false;
            putAt(mCaptain->getPosition());
            return true;
        }
    }
    // Above 20 the point was still following the Zibbi and so may lie right at the edge. It is
    // pushed 40 units further from the water along the ground: with the point at x 10 and the
    // Zibbi at x 13, it moves to x -30. The height stays.
    if (mFlatFrames > 20) {
        Vector3f away = mSafePoint - position;
        away.y = 0.0f;
        const float horizontal = away.length();
        if (horizontal > 0.001f) mSafePoint += away * (40.0f / horizontal);
    }
    mFlatFrames = 0;
    putAt(mSafePoint);
    return true;
}

// Needs a water box, since its sea height is read below; frameUpdate tests for one before calling.
void Zibbi::checkDrownInWater() {
    const int state = getStateID();
    if (state == kStateWaterHanged || state == kStateDrown) return;
    if (getCurrState() && getCurrState()->isDeadOrDying()) return;
    // A Zibbi still rising faster than 0.1 is left alone, so one leaping through the surface does
    // not drown on the way up.
    if (canSwim() || settings_get_zibbiInvincible() || moviePlays() || velocity.y > 0.1f) return;
    changeState(kStateDrown);
    mEffect->mWaterHeight = waterBox->getSeaHeightPtr();
}

void Zibbi::inWaterCallback(WaterBox* box) {
    if (tryWaterReturn()) return;
    const int state = getStateID();
    if (state != kStateWaterHanged && state != kStateDrown) {
        const bool dying = getCurrState() && getCurrState()->isDeadOrDying();
        // A swimmer, an invincible Zibbi or one already dying skips the drowning but still gets
        // the water effects and sound below.
        if (!dying && !canSwim() && !settings_get_zibbiInvincible()) {
            if (moviePlays() || velocity.y > 0.1f) return;
            changeState(kStateDrown);
        }
    }
    mEffect->mWaterHeight = box ? box->getSeaHeightPtr() : nullptr;
    if (!isAlive()) return;
    // The flag stays set until outWaterCallback clears it, so the splash comes once per entry
    // while the ripple update and the sound are repeated on each call.
    const bool firstEntry = !(mEffect->mFlags & kEffectInWater);
    mEffect->mFlags |= kEffectInWater;
    mEffect->updateHamon();
    if (firstEntry) efx::createWaterIn(mEffect->mHamonPos);
    startSoundOnChannel(10257, 6);
}

void Zibbi::outWaterCallback() {
    if (ZibbiState* state = getCurrState()) state->onLeaveWater(this);
    mEffect->mFlags &= ~kEffectInWater;
    mEffect->killHamonA();
    mEffect->killHamonB();
}

// A frame with both vectors usable becomes the fallback for later ones. Otherwise the Zibbi is let
// go from whatever it sticks to and put at the last good position, or at its captain if there
// never was one.
void Zibbi::checkNaN() {
    if (!isAlive()) return;
    if (isUsable(position) && isUsable(velocity)) {
        mLastGoodPosition = position;
        mLastGoodValid = true;
        return;
    }
    // Only the printing is limited; the repair itself goes on after the limit is reached.
    if (gProcess.nanReports < kNaNReportLimit) {
        ++gProcess.nanReports;
        std::fprintf(stderr,
                     "[NAN] Zibbi kind=%d state=%d action=%d pos=(%f,%f,%f) vel=(%f,%f,%f) stuckTo=%s part=%s "
                     "type=%d\n",
                     int(mKind), getStateID(), getCurrActionID(), double(position.x), double(position.y),
                     double(position.z), double(velocity.x), double(velocity.y), double(velocity.z),
                     stickTarget ? stickTarget->getCreatureName() : "-", stickPart ? "yes" : "-",
                     stickPart ? int(stickPart->type) : -1);
        std::fflush(stderr);
    }
    if (isStickTo()) endStick();
    if (mLastGoodValid)
        putAt(mLastGoodPosition);
    else if (mCaptain)
        putAt(mCaptain->getPosition());
}

void Zibbi::resetProcessState() {
    gProcess = ZibbiProcessState{};
    FakeZibbi::resetProcessState();
}
int Zibbi::nanReportCount() { return gProcess.nanReports; }

} // namespace Game
