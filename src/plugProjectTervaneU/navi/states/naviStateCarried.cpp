/*
 * Runs the states in which something has hold of the captain: carried by a flyer, falling free of
 * it, and beset by clinging Zibbis. The first two follow each other, as enough stick presses give
 * a chance to break loose and the fall then lasts until ground is met. The third counts sharp
 * swings of the stick and flicks the clingers off. All of them end in the walk state, and the
 * switch between captains is offered while he hangs.
 */
#include <cmath>

#include "Controller.h"
#include "FrameTiming.h"
#include "Game/Sections/BaseGameSection.h"
#include "Game/GameSystem.h"
#include "Game/Interaction.h"
#include "Game/Navi/Navi.h"
#include "Game/Navi/NaviMgr.h"
#include "Game/NaviStates/Carried.h"
#include "Game/PlayData/PlayData.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "hooks/modes.h"
#include "naviPlay.h"
#include "sysMath.h"

namespace Game {

namespace {

constexpr int kMotionHang = 9;
constexpr uint32_t kMainStickSides =
    QUTGamePad::kMainLeft | QUTGamePad::kMainRight | QUTGamePad::kMainDown | QUTGamePad::kMainUp;
// The states the other captain may not be taken out of by a switch: the two
// plucks and the punch.
constexpr int kBusyStates[] = {NSID_Nuku, NSID_NukuAdjust, NSID_Punch};
// The second captain has joined the story.
constexpr int kNaviStateCarriedSecondCaptainFlag = 37;
// The chance that a clinger holds on through a shake, not that it is flicked: a draw at or below
// it skips the clinger, so about 95 in 100 fly off.
constexpr float kShakeChance = 0.05f;
// The chance that the default direction is kept; a draw above it, about nine times in ten, aims by
// the stick.
constexpr float kStickAimChance = 0.1f;
constexpr float kShakeStrength = 120.0f;
constexpr float kShakeStrengthSpread = 100.0f;
constexpr float kShakeDamage = 5.0f;
// The flick's own default direction: away from the captain.
constexpr float kAwayFromCaptain = -1000.0f;
// ±27 degrees around the stick's direction.
constexpr float kStickAimSpread = 0.9424779f;

void backToWalk(Navi* navi) { navi->transit(NSID_Walk, nullptr); }

bool isBusy(Navi& other) {
    for (int id : kBusyStates)
        if (other.getStateID() == id) return true;
    return false;
}

Navi* otherCaptain(Navi& navi) {
    // Swaps 0 and 1. Any other index gives a value the range test below rejects or one checked
    // against the capacity.
    const int index = 1 - navi.mIndex;
    if (!naviMgr || index < 0 || index >= naviMgr->capacity) return nullptr;
    return &naviMgr->objects[index];
}

} // namespace

void Navi::startStateMotion(int id, bool listens) {
    if (!mainAnimator.manager || !lowerAnimator.manager) return;
    startMotion(id, id, listens ? this : nullptr, listens ? this : nullptr);
}

// Hands control to the other captain when Y was pressed this frame. It is refused in the modes
// where both captains have a player, and when the other is dead or busy. True means the switch was
// made, even if his state did not allow the change motion.
bool tryChangeCaptain(Navi* navi, bool needsSecondCaptainFlag) {
    if (!gameSystem || gameSystem->isPaused()) return false;
    const int mode = gameSystemMode();
    if (mode == GAME_MODE_VERSUS || mode == GAME_MODE_CHALLENGE_2P || rules_coop_two_captains()) return false;
    if (!navi->mController || !(navi->mController->getTrigger() & navi_play::kButtonY)) return false;
    if (needsSecondCaptainFlag && !playData().isDemoFlag(kNaviStateCarriedSecondCaptainFlag)) return false;
    Navi* other = otherCaptain(*navi);
    if (!other || !other->isAlive() || isBusy(*other)) return false;
    if (BaseGameSection* section = gameSystem->mSection) section->togglePlayer();
    if (other->mCurrentState && other->currState()->changeable()) other->transit(NSID_Change, nullptr);
    return true;
}

// --- carried off by the flyer -----------------------------------------------

void NaviSaraiState::init(Navi* navi, StateArg*) {
    navi->startStateMotion(kMotionHang, false);
    pressHistory = 0;
    pressCount = 0;
    navi->disband();
}

void NaviSaraiState::exec(Navi* navi) {
    countPresses(navi);
    tryChangeCaptain(navi, false);
    struggle(navi);
}

void NaviSaraiState::countPresses(Navi* navi) {
    // The history is a row of bits, one per frame, that moves left each time. When a press reaches
    // the expiry bit it is taken off the count before the shift carries it on, so pressCount holds
    // only the recent presses.
    if ((pressHistory & kExpiryBit) && pressCount > 0) --pressCount;
    pressHistory <<= 1;
    if (!navi->isStickTo()) {
        // Let go by the flyer: he walks on, but the frame's switch and
        // struggle still run as they would.
        navi->endStick();
        backToWalk(navi);
        return;
    }
    if (navi->mController && (navi->mController->getTrigger() & kMainStickSides)) {
        pressHistory |= 1;
        ++pressCount;
    }
}

// Up to kIdlePresses he just hangs at the normal rate. Beyond that the motion quickens: a count of
// half kPressScale gives d = 0.5 and a rate of 60 * 0.5 + 60 = 90.
bool NaviSaraiState::struggle(Navi* navi) {
    const int presses = pressCount;
    float rate = kHangRate;
    bool free = false;
    if (presses > kIdlePresses) {
        const float d = float(presses) / kPressScale;
        rate = 60.0f * d + 60.0f;
        // Drawn only on game ticks, so a faster display gives no extra chances. At d = 0.5 the
        // first draw passes about one time in four, and the second must then fall below
        // kBreakChance as well.
        if (frame_timing::tickDue() && d * d > pc_rand_fraction() && pc_rand_fraction() < kBreakChance) {
            navi->transit(NSID_SaraiExit, nullptr);
            free = true;
        }
    }
    navi->motionRate = rate;
    return free;
}

void NaviSaraiState::cleanup(Navi* navi) { navi->motionRate = kHangRate; }

// --- falling free ------------------------------------------------------------

void NaviSaraiExitState::init(Navi* navi, StateArg*) {
    navi->endStick();
    navi->startStateMotion(kMotionHang, false);
    navi->setCollisionActive(false);
}

void NaviSaraiExitState::exec(Navi* navi) {
    // Asks for ground each frame besides listening for onGroundHit(), so either one ends the fall.
    if (navi->groundTriangle || navi->floorTriangle) backToWalk(navi);
}

void NaviSaraiExitState::onGroundHit(Navi* navi, Sys::Triangle*) { backToWalk(navi); }

// Undoes what init() switched off, whichever way the state is left.
void NaviSaraiExitState::cleanup(Navi* navi) { navi->setCollisionActive(true); }

// --- shaking off clinging Zibbis ---------------------------------------------

void NaviStuckState::init(Navi* navi, StateArg*) {
    shakeTimer = kFirstWindow;
    shakeCount = 0;
    // The stick's y is kept in z, which is why exec() multiplies y with lastStick.z.
    if (Controller* pad = navi->mController) lastStick = Vector3f(pad->getMainStick().x, 0.0f, pad->getMainStick().y);
    navi->disband();
}

void NaviStuckState::exec(Navi* navi) {
    Controller* pad = navi->mController;
    if (!pad || navi->stuckZibbiCount == 0) {
        backToWalk(navi);
        return;
    }
    navi->control();
    const float x = pad->getMainStick().x;
    const float y = pad->getMainStick().y;
    // A swing needs the stick pushed far enough and turned well away from the last noted
    // direction. The product of the two is 1 for full tilt the same way, 0 for a right angle and
    // -1 for the opposite side.
    const bool swing = std::sqrt(x * x + y * y) > kSwingLength && x * lastStick.x + y * lastStick.z < kSwingTurn;
    if (swing) {
        // The count has to exceed the limit, so it takes kSwingsToShake + 1 swings to shake once.
        if (++shakeCount > kSwingsToShake) {
            shakeOff(navi, x, y);
            shakeCount = 0;
        }
        // The reference moves only on a swing or when the window runs out, so a turn spread over
        // several frames still adds up to one swing.
        lastStick = Vector3f(x, 0.0f, y);
        shakeTimer = kSwingWindow;
    }
    shakeTimer -= Creature::frameTime();
    // Too slow: the swings so far are forgotten and the present stick becomes the new reference.
    if (shakeTimer < 0.0f) {
        shakeCount = 0;
        lastStick = Vector3f(x, 0.0f, y);
        shakeTimer = kResetWindow;
    }
}

void NaviStuckState::shakeOff(Navi* navi, float stickX, float stickY) {
    Stickers stickers(navi);
    for (void* it = stickers.getStart(); it != stickers.getEnd(); it = stickers.getNext(it)) {
        Creature* clinger = stickers.get(it);
        if (pc_rand_fraction() <= kShakeChance) continue;
        // Drawn anew for each clinger, from 120 up to 220.
        const float strength = kShakeStrength + kShakeStrengthSpread * pc_rand_fraction();
        float direction = kAwayFromCaptain;
        if (pc_rand_fraction() > kStickAimChance)
            direction = normalizeAngle(std::atan2(stickX, stickY) + (pc_rand_fraction() - 0.5f) * kStickAimSpread);
        InteractFlick flick(navi, strength, kShakeDamage, direction);
        clinger->stimulate(flick);
    }
}

} // namespace Game
