// Everything a quirk does to a Zibbi: the list that switches single quirks
// off, the 500 listeners through which a quirk plays a motion in EMOTION and
// chains a second one, and the small requests (end, let go, release all,
// look up, join the squad, a sound).
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Game/GameSystem.h"
#include "Game/Interaction.h"
#include "Game/Navi/Navi.h"
#include "Game/Navi/NaviMgr.h"
#include "Game/ZibSceneMgr.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "Game/Zibbi/ZibbiState.h"
#include "Game/Zibbi/ZibbiStateArgs.h"
#include "Game/ZibbiStates/Reaction.h"
#include "Game/hooks/vr_controls.h"
#include "QSystem/QUtility/QUTException.h"
#include "zibbiVrState.h"

namespace Game {
namespace {

using namespace zibbiVr;

constexpr int kMotionLimit = 66;
// As nextMotion, -2 asks for the motion to be held at its end, and -1 asks for neither a hold nor
// a second motion.
constexpr int kNextHold = -2;
constexpr int16_t kQuirkEmotion = 7;
constexpr int kKeySound = 200;
constexpr int kMotionBow = 57;
constexpr int kMotionBowRise = 56;
constexpr int kMotionStand = 31;

// The EMOTION state's motion field, where the Zibbi is in it.
void setEmotionMotion(Zibbi& z, int motion) {
    if (z.getStateID() == Zibbi::kStateEmotion)
        static_cast<ZibbiEmotionState*>(z.getCurrState())->mMotion = int16_t(motion);
}

// The listener's motion has to match what the animator plays, because onKeyEvent picks the voice
// by it and endQuirkMotion picks the way out by it.
void startOn(Zibbi& z, BwQuirkListener& l, int motion) {
    l.motion = motion;
    setEmotionMotion(z, motion);
    z.startMotion(motion, motion, &l, nullptr);
}

// Plays the chained motion once from its loop start to its end.
void finishFromLoopStart(Zibbi& z) {
    z.mainAnimator.setFrameByKeyType(SysShape::KeyEvent::kLoopStart);
    z.lowerAnimator.setFrameByKeyType(SysShape::KeyEvent::kLoopStart);
    z.finishMotion();
}

// The game scene's say on an idle voice; a missing scene is a timing fault.
bool idleVoiceAllowed() {
    if (!ZSGame::ZibSceneMgr::getCurrentScene())
        QUTException::panic("include/ZSSystem/ZSScene", __LINE__, "get sound scene at\ninvalid timming\n");
    return ZSGame::ZibSceneMgr::isIdleVoiceAllowed();
}

// The index reaches the listener array only after getVrZibbi has found a Zibbi and quirkDriven has
// accepted it; otherwise the caller gets null.
BwQuirkListener* drivenListener(int index) {
    Zibbi* z = ZibbiMgr::getVrZibbi(index);
    if (!z || !quirkDriven(*z, index)) return nullptr;
    return &state().listeners[index];
}

// A quirk may begin on a free Zibbi or on one in the squad of the player's own captain, and only
// from the walk state. Mode 1 also admits a Zibbi that is still moving, up to a speed of 30; any
// other mode demands one standing idle.
bool mayStart(Zibbi& z, int mode) {
    if (!hasBrain(z)) return false;
    const int action = z.getCurrActionID();
    Navi* c = ZibbiMgr::getPlayerNavi();
    const bool squad = action == Zibbi::kActionFormation && c && z.mCaptain == c;
    if (!squad && action != Zibbi::kActionFree) return false;
    if (!ZibbiMgr::isUntied(z) || z.getStateID() != Zibbi::kStateWalk) return false;
    return ZibbiMgr::isStandingIdle(z) || (mode == 1 && xzLength(z.velocity) <= 30.0f);
}

} // namespace

BwQuirkListener& ZibbiMgr::quirkListener(int index) { return state().listeners[index]; }

void BwQuirkListener::onKeyEvent(const SysShape::KeyEvent& ev) {
    if (!zibbi) return;
    Zibbi& z = *zibbi;
    const int index = slotOf(z);
    // Once the slot is no longer driven by a quirk, or the event belongs to another slot's
    // listener, the event goes to the Zibbi unchanged, so a leftover listener cannot chain or hold
    // anything.
    if (!quirkDriven(z, index) || &state().listeners[index] != this) {
        z.onKeyEvent(ev);
        return;
    }
    if (ev.type == kKeySound) {
        if ((motion == 0 || motion == kMotionBow) && idleVoiceAllowed())
            z.startSound(motion == 0 ? 10292 : 10302, false);
        z.onKeyEvent(ev);
        return;
    }
    if (ev.type != SysShape::KeyEvent::kAnimEnd) {
        z.onKeyEvent(ev);
        return;
    }
    // A chained motion goes before a hold. The request is copied and cleared before the next
    // motion starts, so it is used once: with motion 57 and next 56, the end of 57 starts 56, and
    // the end of 56 finds nextMotion at -1 and goes on to the Zibbi.
    if (nextMotion >= 0) {
        const bool once = finishNext != 0;
        const int next = nextMotion;
        nextMotion = -1;
        finishNext = 0;
        hold = 0;
        startOn(z, *this, next);
        if (once) finishFromLoopStart(z);
        return;
    }
    // A held motion swallows its end event, so the Zibbi does not hear of the end and the quirk
    // lasts until something else ends it.
    if (hold) return;
    z.onKeyEvent(ev);
}

// A Zibbi already driven by a quirk skips mayStart, so a new motion can replace a running one. A
// refusal returns before the listener is touched.
bool ZibbiMgr::startQuirkMotion(int index, int motion, int nextMotion, int mode) {
    Zibbi* z = getVrZibbi(index);
    if (!z || motion < 0 || motion > kMotionLimit || nextMotion < kNextHold || nextMotion > kMotionLimit) return false;
    BwQuirkListener& l = state().listeners[index];
    if (!quirkDriven(*z, index)) {
        if (!mayStart(*z, mode)) return false;
        EmotionStateArg arg(kQuirkEmotion);
        z->changeState(Zibbi::kStateEmotion, &arg);
        // The state change may not take effect, so the state is read back before the listener is
        // filled.
        if (z->getStateID() != Zibbi::kStateEmotion) return false;
    }
    l.zibbi = z;
    // A nextMotion of 12 is stored as 12 with no hold, -1 as -1 with no hold, and -2 as -1 with
    // hold set. All of it is in place before startOn hands the listener over, so no event meets
    // the previous request's values.
    l.nextMotion = nextMotion >= 0 ? nextMotion : -1;
    l.finishNext = 0;
    l.hold = nextMotion == kNextHold ? 1 : 0;
    startOn(*z, l, motion);
    return true;
}

// Ends a quirk in one of three ways: straight back to walk, through the rise after a bow, or by
// letting the current motion finish. It returns false if no quirk drives the Zibbi.
bool ZibbiMgr::endQuirkMotion(int index, int immediately) {
    BwQuirkListener* l = drivenListener(index);
    if (!l) return false;
    Zibbi& z = *l->zibbi;
    if (immediately || l->motion == kMotionStand) {
        l->nextMotion = -1;
        l->hold = 0;
        z.changeState(Zibbi::kStateWalk);
    } else if (l->motion == kMotionBow) {
        l->hold = 0;
        // If the bow's end event has already been sent, as when it was held, there is none left to
        // wait for and the rise starts here. Otherwise the rise is queued, and onKeyEvent starts
        // it at the bow's end, with finishNext making it play from its loop start.
        if (z.mainAnimator.flags & SysShape::Animator::kEndSent) {
            l->nextMotion = -1;
            startOn(z, *l, kMotionBowRise);
            finishFromLoopStart(z);
        } else {
            l->nextMotion = kMotionBowRise;
            l->finishNext = 1;
        }
    } else {
        // With the chain and the hold both cleared, the end event that follows finishMotion
        // reaches the Zibbi itself.
        l->nextMotion = -1;
        l->hold = 0;
        z.finishMotion();
    }
    return true;
}

void ZibbiMgr::releaseAllQuirks() {
    if (!enter()) return;
    for (int i = 0; i < zibbiMgr->capacity && i < kSlots; ++i) {
        if (zibbiMgr->freeFlags[i] != 0) continue;
        Zibbi& z = zibbiMgr->objects[i];
        if (!z.isAlive() || !quirkDriven(z, i)) continue;
        BwQuirkListener& l = state().listeners[i];
        l.nextMotion = -1;
        l.hold = 0;
        // A movie actor without a movie motion keeps its state and only has its EMOTION motion set
        // to -1; the others go back to walk.
        if (!z.isMovieActor() || z.isMovieMotion())
            z.changeState(Zibbi::kStateWalk);
        else
            setEmotionMotion(z, -1);
    }
}

void ZibbiMgr::releaseQuirksNearHand(float radius) {
    if (!enter()) return;
    float hx, hy, hz;
    if (!bw_play_grab_hand_point(&hx, &hy, &hz)) return;
    // The hand point stands 6 below the palm.
    hy += 6.0f;
    for (int i = 0; i < zibbiMgr->capacity && i < kSlots; ++i) {
        if (zibbiMgr->freeFlags[i] != 0) continue;
        Zibbi& z = zibbiMgr->objects[i];
        if (!z.isAlive() || !quirkDriven(z, i)) continue;
        // The distance is taken to the nearest point of an upright line from 8 to 22 above the
        // Zibbi's position. With the Zibbi at height 0 and the hand at 30, that point is at 22 and
        // dy is 8; a hand at 15 gives a dy of 0.
        const float c = std::fmin(std::fmax(hy, z.position.y + 8.0f), z.position.y + 22.0f);
        const float dx = hx - z.position.x, dy = hy - c, dz = hz - z.position.z;
        if (dx * dx + dy * dy + dz * dz > radius * radius) continue;
        BwQuirkListener& l = state().listeners[i];
        l.nextMotion = -1;
        l.hold = 0;
        z.changeState(Zibbi::kStateWalk);
        std::printf("[Brimwater] quirks: Zibbet %d (kind %d) let go for the hand closing on it\n", i, int(z.mKind));
    }
}

// Zero or negative seconds ends the look, but only if the Zibbi is looking at this captain, so a
// look at something else is left alone. The result is true even when there was nothing to end.
bool ZibbiMgr::lookAtPlayer(int index, float seconds) {
    Zibbi* z = getVrZibbi(index);
    Navi* c = naviMgr ? getPlayerNavi() : nullptr;
    if (!z || !c || z->isMovieActor()) return false;
    if (seconds > 0.0f) {
        z->lookCreature = c;
        z->lookPosition = nullptr;
        z->mLookAtTimer = seconds;
    } else if (z->lookCreature == c) {
        z->mLookAtTimer = 0.0f;
    }
    return true;
}

// Joining goes through the same stimulus as a whistle, and its answer is the result. Only a free
// Zibbi qualifies, either walking or in a quirk.
bool ZibbiMgr::recruitZibbi(int index) {
    Zibbi* z = getVrZibbi(index);
    Navi* c = z ? getPlayerNavi() : nullptr;
    if (!z || !c || !c->mController || !hasBrain(*z) || z->getCurrActionID() != Zibbi::kActionFree) return false;
    if (!isUntied(*z) || (z->getStateID() != Zibbi::kStateWalk && !quirkDriven(*z, index))) return false;
    InteractFue whistle(c, false, true);
    return z->stimulate(whistle);
}

bool ZibbiMgr::playZibbiSound(int index, uint32_t soundId) {
    Zibbi* z = getVrZibbi(index);
    if (!z || !z->mSound || z->isMovieActor() || gameSystem->mMenuPause) return false;
    z->startSound(soundId, false);
    return true;
}

} // namespace Game

// Items match whole and exactly, with no trimming of spaces. In "bow,sit" the name "bo" fails
// because the lengths 2 and 3 differ, and in "bow, sit" the name "sit" fails because the item
// starts with a space.
bool bw_quirks_list_has(const char* list, const char* name) {
    if (!list || !name) return false;
    const size_t length = std::strlen(name);
    for (const char* item = list;;) {
        const char* comma = std::strchr(item, ',');
        const size_t itemLength = comma ? size_t(comma - item) : std::strlen(item);
        if (itemLength == length && std::memcmp(item, name, length) == 0) return true;
        if (!comma) return false;
        item = comma + 1;
    }
}

// With the variable unset, getenv gives null and no quirk is skipped. The variable is read again
// at each call.
bool bw_quirks_is_skipped(const char* name) { return bw_quirks_list_has(std::getenv("ZIBBET_VR_QUIRKS_SKIP"), name); }
