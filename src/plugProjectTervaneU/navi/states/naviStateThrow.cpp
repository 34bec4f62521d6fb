/*
 * Two states cover a throw: one gets a Zibbi into the captain's hand and charges while A is held,
 * the other plays the throw and lets it go. A Zibbi too far away is first called and waited for,
 * and becomes the held one when it reaches the hand. Each loop of the hold motion raises the
 * charge level, which sets throw distance and height. While holding, the player can swap colour or
 * head stage. Letting go of A passes the held Zibbi to the throw state, whose action key launches
 * it.
 */
#include "Game/NaviStates/Throw.h"

#include <cmath>

#include "Game/Navi/Navi.h"
#include "Game/RumbleMgr.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/Zibbi/ZibbiState.h"
#include "Game/hooks/settings.h"
#include "hooks/sound.h"
#include "naviPlay.h"
#include "pc_port/host/pc_input.h"

namespace Game {

using namespace navi_play;

namespace {

constexpr int kMotionHold = 34;
constexpr int kMotionThrow = 33;
constexpr int kRumbleTake = 2;
constexpr uint32_t kSoundSwap = 6178;
constexpr uint32_t kSoundHold = 10242;
constexpr uint32_t kSoundHoldGloamlet = 10347;
constexpr int kNaviStateThrowColours = 7;
constexpr int kHeadStages = 3;

bool wheelPicksColour(const Navi& navi) {
    return settings_get_mouseWheelAction() == 0 && navi_peers::isMousePlayer(navi);
}

float throwSpeedRate() { return FakeZibbi::kBaseRate * settings_factor_throwSpeedPct(); }

} // namespace

// --- throw-wait -------------------------------------------------------------

Zibbi* NaviThrowWaitState::pickCandidate(float& score) {
    const bool quick = settings_get_quickGrab();
    const float sinFace = std::sin(mNavi->faceDir), cosFace = std::cos(mNavi->faceDir);
    CPlate* plate = mNavi->mPlate;
    Zibbi* best = nullptr;
    for (void* c = plate->getStart(); c != plate->getEnd(); c = plate->getNext(c)) {
        Zibbi* zibbi = navi_peers::asSquadZibbi(plate->get(c));
        if (!zibbi) continue;
        const Vector3f offset = zibbi->position - mNavi->position;
        float d = offset.length();
        // The sum is the offset along his facing. Those beside or ahead of him get the penalty, so
        // one at his back wins at equal distance. The penalty counts towards the range limit too.
        if (offset.x * sinFace + offset.z * cosFace > -0.1f) d += kFrontPenalty;
        const bool inRange = d < kPickRange && std::fabs(offset.y) <= kPickHeight;
        // Quick grab lifts the distance and height limits, but the Zibbi must still be ready to
        // throw.
        if (!quick && !inRange) continue;
        if (!navi_peers::readyToThrow(*zibbi)) continue;
        if (!best || d < score) {
            best = zibbi;
            score = d;
        }
    }
    return best;
}

void NaviThrowWaitState::takeIntoHand(Zibbi* zibbi) {
    held = zibbi;
    called = nullptr;
    mNavi->motionRate = throwSpeedRate();
    startBoth(*mNavi, kMotionHold, this);
    restartWalk(*mNavi);
    RumbleMgr::startRumble(kRumbleTake, playerOf(*mNavi));
    zibbi->changeState(Zibbi::kStateHanged);
    // From here on onHandHook() pins the Zibbi to the hand, and exec treats its leaving the held
    // states as a loss.
    holding = true;
}

// Blends from minimum to maximum in thirds of the charge level. With limits of 100 and 160, level
// 0 gives 100, level 2 gives 140 and level 3 gives 160.
void NaviThrowWaitState::updateThrowReach() {
    const NaviParmSet& p = mNavi->mParms->naviParms;
    const float level = float(chargeLevel) / 3.0f;
    mNavi->throwDistance = p.throwDistanceMin.value + (p.throwDistanceMax.value - p.throwDistanceMin.value) * level;
    mNavi->throwHeight = p.throwHeightMin.value + (p.throwHeightMax.value - p.throwHeightMin.value) * level;
}

void NaviThrowWaitState::init(Navi* captain, StateArg*) {
    // Throws away wheel steps turned before this state, which would otherwise swap the colour at
    // once.
    if (wheelPicksColour(*captain)) pc_input_take_wheel_steps();
    headStageChoice = -1;
    mNavi = captain;
    mNavi->chargeTime = 0.0f;
    held = called = nullptr;
    holding = false;
    float score = 0.0f;
    if (Zibbi* winner = pickCandidate(score)) {
        // Within reach, or with quick grab at any distance, the Zibbi is taken now; otherwise it
        // is told to come. With no candidate both pointers stay null and exec turns the press into
        // a punch.
        if (settings_get_quickGrab() || score <= mNavi->mParms->naviParms.grabReach.value) {
            takeIntoHand(winner);
        } else {
            called = winner;
            winner->changeState(Zibbi::kStateGoHang);
        }
    }
    chargeLevel = 0;
    updateThrowReach();
    callWait = kCallWait;
    regroupDelay = kRegroupDelay;
    mNavi->setPostAnimationDelegate(&handHook);
}

// Stops both hold sounds, since swaps may have changed which kind was last in hand. The -1 marks
// him as holding nothing.
void NaviThrowWaitState::cleanup(Navi* captain) {
    captain->stopPlaySound(kSoundHoldGloamlet);
    captain->stopPlaySound(kSoundHold);
    captain->clearPostAnimationDelegate();
    captain->heldZibbiState = -1;
}

void NaviThrowWaitState::restart(Navi* captain) { captain->transit(NSID_Walk, nullptr); }

void NaviThrowWaitState::onKeyEvent(const SysShape::KeyEvent& event) {
    if (event.type == kKeyLoop && chargeLevel < kMaxChargeLevel) ++chargeLevel;
}

// Runs after the animation, so the hand is already in this frame's pose. The Zibbi hangs 6 units
// below it.
void NaviThrowWaitState::onHandHook() {
    if (!held || !holding) return;
    Vector3f point = mNavi->getHandPosition();
    point.y -= 6.0f;
    held->setPosition(point, false);
}

// True tells exec to stop for this frame, either because the wait goes on or because he has left
// the state. False means the Zibbi is now in hand and exec can carry on.
bool NaviThrowWaitState::waitForCalled() {
    callWait -= frameTime();
    if (callWait < 0.0f || isPressed(*mNavi, kButtonB)) {
        mNavi->transit(NSID_Walk, nullptr);
        return true;
    }
    if ((called->position - mNavi->getHandPosition()).length() < kHandReach) {
        takeIntoHand(called);
        return false;
    }
    return true;
}

// Finds the nearest ready Zibbi of the colour within kSwapRange. A headStageChoice of -1 accepts
// any head stage.
Zibbi* NaviThrowWaitState::findSwapZibbi(int colour) {
    CPlate* plate = mNavi->mPlate;
    Zibbi* best = nullptr;
    float bestDistance = kSwapRange;
    for (void* c = plate->getStart(); c != plate->getEnd(); c = plate->getNext(c)) {
        Zibbi* zibbi = navi_peers::asSquadZibbi(plate->get(c));
        if (!zibbi || zibbi->mKind != colour) continue;
        if (headStageChoice != -1 && zibbi->mHappa != headStageChoice) continue;
        if (!navi_peers::readyToThrow(*zibbi)) continue;
        const float d = (zibbi->position - mNavi->position).length();
        if (d < bestDistance) {
            best = zibbi;
            bestDistance = d;
        }
    }
    return best;
}

void NaviThrowWaitState::regroup() {
    if (held) mNavi->mPlate->sortByColor(held, headStageChoice);
    placePlate(mNavi);
}

void NaviThrowWaitState::swapTo(Zibbi* zibbi) {
    // The sound depends on the kind still in hand, so it must be stopped before held is
    // overwritten.
    mNavi->stopPlaySound(held->mKind == Zibbi::Gloamlet ? kSoundHoldGloamlet : kSoundHold);
    held->changeState(Zibbi::kStateWalk);
    held = zibbi;
    zibbi->changeState(Zibbi::kStateHanged);
    regroup();
    zs_play_system_se(kSoundSwap);
    RumbleMgr::startRumble(kRumbleTake, playerOf(*mNavi));
}

// Returns true for a press even when no other colour was found, which keeps exec from trying a
// head stage swap in the same frame.
bool NaviThrowWaitState::swapColour() {
    int step = 0;
    const int wheel = wheelPicksColour(*mNavi) ? pc_input_take_wheel_steps() : 0;
    if (isPressed(*mNavi, kPadRight) || wheel < 0)
        step = 1;
    else if (isPressed(*mNavi, kPadLeft) || wheel > 0)
        step = -1;
    if (step == 0) return false;
    // Tries the six other colours in turn and never comes back to his own. The second modulo
    // handles stepping below zero: from colour 0 a step of -1 gives (-1 + 7) % 7 = 6.
    for (int i = 1; i < kNaviStateThrowColours; ++i) {
        const int colour =
            ((held->mKind + step * i) % kNaviStateThrowColours + kNaviStateThrowColours) % kNaviStateThrowColours;
        // A new colour drops the chosen head stage, so any stage of it will do.
        headStageChoice = -1;
        if (Zibbi* zibbi = findSwapZibbi(colour)) {
            swapTo(zibbi);
            break;
        }
    }
    return true;
}

// Among three stages, advancing by 2 is one step back: from stage 1, down gives (1 + 2) % 3 = 0.
// Two attempts let it pass over a stage that is absent or the same as the one in hand.
bool NaviThrowWaitState::swapHeadStage() {
    int advance = 0;
    if (isPressed(*mNavi, kPadUp))
        advance = 1;
    else if (isPressed(*mNavi, kPadDown))
        advance = 2;
    if (advance == 0) return false;
    for (int attempt = 0; attempt < 2; ++attempt) {
        headStageChoice = ((headStageChoice + advance) % kHeadStages + kHeadStages) % kHeadStages;
        Zibbi* zibbi = findSwapZibbi(held->mKind);
        if (zibbi && zibbi->mHappa != held->mHappa) {
            swapTo(zibbi);
            break;
        }
    }
    return true;
}

void NaviThrowWaitState::charge() {
    const float limit = mNavi->mParms->naviParms.throwChargeLimit.value;
    mNavi->chargeTime += frameTime();
    if (mNavi->chargeTime > limit) mNavi->chargeTime = limit;
    // The squad regroups once when the delay runs out. After that it does so only when the first
    // slot has drifted too far, with the plate put back behind him by adding half a turn to his
    // facing.
    if (regroupDelay > 0.0f) {
        regroupDelay -= frameTime();
        if (regroupDelay <= 0.0f) regroup();
        return;
    }
    CPlate* plate = mNavi->mPlate;
    if (plate->mUsed > 0 && (plate->getSlotPosition(0) - mNavi->position).length() > kRegroupSlotDistance) {
        plate->setPos(mNavi->position, normalizeAngle(mNavi->faceDir + kPi), mNavi->velocity, 1.0f);
        regroup();
    }
}

void NaviThrowWaitState::exec(Navi* captain) {
    if (cutscenePlays()) {
        captain->transit(NSID_Walk, nullptr);
        return;
    }
    if (!captain->mController) return;
    captain->control();
    if (!held) {
        if (!called) {
            captain->transit(NSID_Punch, nullptr);
            return;
        }
        if (waitForCalled()) return;
    }
    captain->nextThrowZibbi = held;
    updateThrowReach();
    const int heldState = held->getStateID();
    // The seesaw weighs him with what he holds.
    captain->heldZibbiState = heldState;
    captain->heldZibbiColour = held->mKind;
    // Something other than this state took the Zibbi out of his hand, so there is nothing left to
    // throw.
    if (holding && heldState != Zibbi::kStateGoHang && heldState != Zibbi::kStateHanged) {
        captain->transit(NSID_Walk, nullptr);
        return;
    }
    if (settings_get_throwCancelB() && isPressed(*captain, kButtonB)) {
        held->changeState(Zibbi::kStateWalk);
        // Forgotten before leaving, as the Zibbi is walking with the squad again.
        held = nullptr;
        captain->transit(NSID_Walk, nullptr);
        return;
    }
    if (!swapColour()) swapHeadStage();
    if (isHeld(*captain, kButtonA)) {
        charge();
        return;
    }
    regroup();
    // Replaces the running time with the share that belongs to the level reached: level 2 with a
    // limit of 1.5 gives 1.0.
    captain->chargeTime = float(chargeLevel) / 3.0f * captain->mParms->naviParms.throwChargeLimit.value;
    NaviThrowInitArg arg(held);
    captain->transit(NSID_Throw, &arg);
}

// --- throw ------------------------------------------------------------------

void NaviThrowState::init(Navi* captain, StateArg* arg) {
    captain->motionRate = throwSpeedRate();
    startBoth(*captain, kMotionThrow, this);
    restartWalk(*captain);
    mNavi = captain;
    thrown = false;
    zibbi = arg ? static_cast<NaviThrowInitArg*>(arg)->zibbi : nullptr;
    // The throw and the exit both hang on this motion's keys, so if it did not start he must not
    // stay.
    if (!captain->isMotion(kMotionThrow)) captain->transit(NSID_Walk, nullptr);
}

void NaviThrowState::onKeyEvent(const SysShape::KeyEvent& event) {
    if (event.type == kKeyAction) {
        if (zibbi && zibbi->isThrowable()) {
            mNavi->throwZibbi(zibbi, mNavi->cursor.position);
            zibbi->changeState(Zibbi::kStateFlying);
        }
        // Set even when there was nothing to throw, because exec ignores A and B until then.
        thrown = true;
    } else if (event.type == kKeyEnd) {
        mNavi->transit(NSID_Walk, nullptr);
    }
}

void NaviThrowState::exec(Navi* captain) {
    if (!captain->mController) return;
    captain->control();
    captain->chooseNextThrowZibbi();
    if (!thrown) return;
    // Pressing A again goes straight to the next Zibbi without waiting for the motion to end, but
    // not before the pluck hold is over.
    if (isPressed(*captain, kButtonA) && captain->isPluckHoldOver()) captain->transit(NSID_ThrowWait, nullptr);
    if (isPressed(*captain, kButtonB)) captain->transit(NSID_Gather, nullptr);
}

} // namespace Game
