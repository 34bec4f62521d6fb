/*
 * Runs three captain states: holding and throwing a bomb rock, lying on the ground as a pellet,
 * and drinking a honey drop. In each, init starts a motion, exec checks every frame whether the
 * state must end, and onKeyEvent moves it on when the motion reaches a key or its end. They leave
 * through a transit to NSID_Walk, and cleanup then undoes what init took hold of: the bomb's
 * capture, the carrier and collision, or the camera.
 */
#include <cmath>

#include "Controller.h"
#include "Game/CameraMgr.h"
#include "Game/Interaction.h"
#include "Game/Items/ItemHoney.h"
#include "Game/Movie/MoviePlayer.h"
#include "Game/Navi/Navi.h"
#include "Game/NaviStates/Carried.h"
#include "Game/Navi/NaviSound.h"
#include "Game/NaviStates/Carry.h"
#include "QSystem/QUtility/QUTException.h"
#include "SysShape/AnimMgr.h"
#include "naviPlay.h"

namespace Game {

namespace {

constexpr const char* kNaviStateCarrySource = "src/plugProjectTervaneU/naviState";
// The bomb leaves his hands on this key, and the drink tests on it whether the drop is used up.
constexpr int kMotionKey = 1;
constexpr int kDrinkKey = 0;
constexpr int kMotionEnd = SysShape::KeyEvent::kAnimEnd;
// The drop is red (a spicy spray); any other kind gives a bitter one.
constexpr uint8_t kRedDrop = 1;
constexpr int kSpicy = 0;
constexpr int kNaviStateCarryBitter = 1;
// The body pellet rests this far above his feet.
constexpr float kBodyRise = 5.0f;
constexpr uint32_t kSoundLift = 2217;
constexpr uint32_t kNaviStateCarrySoundThrow = 2054;
constexpr uint32_t kSoundDrink = 2060;
// The first captain's voice, the second's and any other's.
struct Voices {
    uint32_t first, second, other;
};
constexpr Voices kVoiceLieDown{2199, 2200, 2205};
constexpr Voices kVoiceGetUp{2201, 2202, 2206};

void sound(Navi* navi, uint32_t id) { navi->soundObj->startSound(id, 0); }

// While he drinks, his player's camera leaves the pad and takes the close
// parameter set; afterwards it follows the pad and its zoom again.
constexpr int kDrinkParmSet = 0;

void holdCameraForDrink(const Navi& navi) {
    if (!cameraMgr) return;
    cameraMgr->controlOff(navi.mIndex);
    cameraMgr->setParmSet(navi.mIndex, kDrinkParmSet);
}

void releaseCameraAfterDrink(const Navi& navi) {
    if (!cameraMgr) return;
    cameraMgr->controlOn(navi.mIndex);
    cameraMgr->restoreParms(navi.mIndex);
}

void voice(Navi* navi, const Voices& voices) {
    const int set = navi->soundObj->voiceSet;
    sound(navi, set == ZSM::Navi::kVoiceFirst    ? voices.first
                : set == ZSM::Navi::kVoiceSecond ? voices.second
                                                 : voices.other);
}

void naviStateCarryBackToWalk(Navi* navi) { navi->transit(NSID_Walk, nullptr); }

uint32_t pressed(Navi* navi) { return navi->mController ? navi->mController->getTrigger() : 0; }

// The argument must be a NaviCreatureArg, since the cast is unchecked. A null result sends the
// bomb state back to walking but makes the drink state panic.
Creature* argCreature(StateArg* arg) { return arg ? static_cast<NaviCreatureArg*>(arg)->creature : nullptr; }

} // namespace

// --- carrying a bomb rock ----------------------------------------------------

void NaviCarryBombState::updateCarryMatrix(Navi* navi) {
    // Heading 0 looks along +z, so the bomb is then held at position + (0, kHoldHeight,
    // kHoldAhead); a quarter turn puts the same reach on +x.
    const float face = navi->faceDir;
    const Vector3f at =
        navi->position + Vector3f(kHoldAhead * std::sin(face), kHoldHeight, kHoldAhead * std::cos(face));
    carryMatrix.makeTR(at, Vector3f(0.0f, face, 0.0f));
}

void NaviCarryBombState::init(Navi* navi, StateArg* arg) {
    released = 0;
    bomb = argCreature(arg);
    if (!bomb) {
        naviStateCarryBackToWalk(navi);
        return;
    }
    navi->startStateMotion(kMotionCarry, true);
    if (navi->lowerAnimator.manager) navi->resetWalkMotion();
    sound(navi, kSoundLift);
    // The matrix must be filled before startCapture, which is given the address of this member
    // rather than a value. The state therefore has to end the capture before it is left.
    updateCarryMatrix(navi);
    bomb->startCapture(&carryMatrix);
}

void NaviCarryBombState::exec(Navi* navi) {
    navi->control();
    updateCarryMatrix(navi);
    if (bomb) {
        Matrix34f local;
        local.makeTR(Vector3f(), Vector3f(0.0f, navi->faceDir, 0.0f));
        bomb->updateCapture(local);
    }
    // Once A is pressed the buttons and the empty-hands test no longer count; the rest is up to
    // the motion's key events.
    if (released) return;
    // Blown up or taken from him: his hands are empty.
    if (!bomb || !bomb->captureMatrix) {
        naviStateCarryBackToWalk(navi);
        return;
    }
    const uint32_t buttons = pressed(navi);
    if (buttons & navi_play::kButtonA) {
        // A only lets the motion run on; the throw itself waits for the key in onKeyEvent.
        navi->finishMotion();
        released = 1;
    } else if (buttons & navi_play::kButtonB) {
        // B throws nothing: cleanup ends the capture without this state giving the bomb any
        // velocity.
        naviStateCarryBackToWalk(navi);
    }
}

void NaviCarryBombState::onKeyEvent(Navi* navi, const SysShape::KeyEvent& event) {
    // Without released, the same key passing during the carry would throw the bomb before A was
    // pressed.
    if (event.type == kMotionKey && released && bomb) {
        const float face = navi->faceDir;
        bomb->setVelocity(Vector3f(kThrowAhead * std::sin(face), kThrowRise, kThrowAhead * std::cos(face)));
        sound(navi, kNaviStateCarrySoundThrow);
        bomb->endCapture();
        // Forgetting the bomb here keeps cleanup from ending its capture a second time.
        bomb = nullptr;
    } else if (event.type == kMotionEnd) {
        naviStateCarryBackToWalk(navi);
    }
}

void NaviCarryBombState::cleanup(Navi*) {
    // The matrix test skips a bomb whose capture has already ended by other means.
    if (bomb && bomb->captureMatrix) bomb->endCapture();
}

// --- lying as a pellet -----------------------------------------------------------

void NaviPelletState::init(Navi* navi, StateArg*) {
    flag = 0;
    navi->startStateMotion(kMotionLieDown, true);
    voice(navi, kVoiceLieDown);
    PelletViewArg view;
    view.name = "kesto";
    view.position = navi->position + Vector3f(0.0f, kBodyRise, 0.0f);
    // The pellet view gets the address of his own matrix, not a copy.
    view.matrix = &navi->baseMatrix;
    view.creature = navi;
    const float s = navi->getModelScale();
    view.scale = Vector3f(s, s, s);
    navi->pelletView.baseScale = s;
    navi->pelletView.becomePellet(view);
    // Collision stays off for the whole state, and cleanup is what turns it on again.
    navi->setCollisionActive(false);
    phase = kLyingDown;
}

// He can lie here only while the pellet view has a carrier; losing it at any point sends him
// walking. Without a pad, or during a movie, he stays as he is and even a finished get-up waits.
void NaviPelletState::exec(Navi* navi) {
    Creature* carrier = navi->pelletView.getCarrier();
    if (!carrier) {
        naviStateCarryBackToWalk(navi);
        return;
    }
    if (!navi->mController || moviePlays()) return;
    // Should the other captain take over play, this one lies on.
    tryChangeCaptain(navi, true);
    // A press counts while he is still lying down as well. kGettingUp is left out so that another
    // press cannot restart the motion.
    if ((phase == kLyingDown || phase == kLying) && (pressed(navi) & kGetUpButtons)) {
        navi->startStateMotion(kMotionGetUp, true);
        voice(navi, kVoiceGetUp);
        phase = kGettingUp;
    }
    if (phase == kUp) {
        carrier->kill(nullptr);
        navi->pelletView.clearCarrier();
        naviStateCarryBackToWalk(navi);
        return;
    }
    // The carrier is asked for again, because the one read at the top may have gone during the
    // calls above.
    if (navi->pelletView.getCarrier())
        navi->targetVelocity = Vector3f();
    else
        naviStateCarryBackToWalk(navi);
}

// The phases run kLyingDown, kLying, kGettingUp, kUp. Motion ends make the first and last steps,
// the button in exec makes the middle one, and a press during kLyingDown skips kLying.
void NaviPelletState::onKeyEvent(Navi*, const SysShape::KeyEvent& event) {
    if (event.type != kMotionEnd) return;
    if (phase == kLyingDown)
        phase = kLying;
    else if (phase == kGettingUp)
        phase = kUp;
}

void NaviPelletState::cleanup(Navi* navi) {
    // After a normal get-up exec has already cleared the carrier, so this kills it only when he
    // leaves some other way.
    if (Creature* carrier = navi->pelletView.getCarrier()) {
        carrier->kill(nullptr);
        navi->pelletView.clearCarrier();
    }
    navi->setCollisionActive(true);
    navi->collisionPush = Vector3f();
    navi->targetVelocity = Vector3f();
    navi->velocity = Vector3f();
}

// --- drinking a honey drop --------------------------------------------------------

namespace {

// The type is checked before the downcast, so anything but a honey drop, null included, panics
// here.
ItemHoney::Item* honey(Creature* drop) {
    if (!drop || drop->typeID != Creature::kTypeHoney) QUTException::panic(kNaviStateCarrySource, __LINE__, "Z2Assert");
    return static_cast<ItemHoney::Item*>(drop);
}

} // namespace

void NaviAbsorbState::init(Navi* navi, StateArg* arg) {
    Creature* creature = argCreature(arg);
    if (!creature) QUTException::panic(kNaviStateCarrySource, __LINE__, "Z2Assert");
    drop = creature;
    navi->startStateMotion(kMotionDrink, true);
    sound(navi, kSoundDrink);
    phase = kBeforeDrink;
    absorbed = 0;
    navi->turnTo(drop->getPosition());
    holdCameraForDrink(*navi);
}

void NaviAbsorbState::exec(Navi* navi) {
    navi->velocity = Vector3f();
    navi->targetVelocity.x = 0.0f;
    navi->targetVelocity.z = 0.0f;
    // The drink key opens this phase, and absorbed limits the stimulus to one per visit, though
    // exec passes here every frame.
    if (phase == kDrinking && drop->isAlive() && !absorbed) {
        InteractAbsorb absorb(navi);
        drop->stimulate(absorb);
        absorbed = 1;
    }
    // Covers the drink motion being replaced by another, in which case its end event can't be
    // relied on to leave the state.
    if (!navi->isMotion(kMotionDrink)) naviStateCarryBackToWalk(navi);
}

void NaviAbsorbState::onKeyEvent(Navi* navi, const SysShape::KeyEvent& event) {
    if (event.type == kDrinkKey) {
        phase = kDrinking;
    } else if (event.type == kMotionKey) {
        ItemHoney::Item* item = honey(drop);
        // A drop that is dead or not shrinking gives nothing more, so the motion is let out of its
        // loop. kRunOut also stops exec from sending a late stimulus.
        if (!(item->isAlive() && item->isShrinking())) {
            phase = kRunOut;
            navi->finishMotion();
        }
    } else if (event.type == kMotionEnd) {
        // The spray is granted only at the motion's end, so a drink broken off earlier gives none.
        // Kind 1 adds type 0, and any other kind adds type 1.
        if (absorbed) navi->addDope(honey(drop)->kind == kRedDrop ? kSpicy : kNaviStateCarryBitter);
        naviStateCarryBackToWalk(navi);
    }
}

// Sits in cleanup so that the camera is handed back whichever way the drink ends.
void NaviAbsorbState::cleanup(Navi* navi) { releaseCameraAfterDrink(*navi); }

} // namespace Game
