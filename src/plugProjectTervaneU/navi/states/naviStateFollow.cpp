// The following captain: near his leader at the leader's pace, beside him
// while he throws, idling while he stands, and after what he punched.
#include <cmath>

#include "Game/Creature.h"
#include "Game/Movie/MoviePlayer.h"
#include "Game/Navi/Navi.h"
#include "SysShape/AnimMgr.h"
#include "Game/Navi/NaviState.h"
#include "src/plugProjectTervaneU/zibbi/ai/aiRandom.h"
#include "src/plugProjectTervaneU/navi/naviPeers.h"
#include "naviPlay.h"
#include "src/plugProjectTervaneU/navi/naviTime.h"

namespace Game {

namespace {
constexpr int kMotionFollow = 30;
// Each motion here needs a row in kNaviStateFollowIdleVoices, or it plays without a voice.
constexpr int kIdleMotions[4] = {50, 0, 3, 54};
constexpr uint8_t kIdleTicks = 90;
constexpr uint8_t kPunchGiveUpTicks = 59;
constexpr float kPunchReach = 8.0f;
constexpr float kPunchApproach = 0.5f;
constexpr float kLeaderStill = 20.0f;
constexpr float kBesideDistance = 30.0f;
// In radians, about 81 degrees from the leader's heading.
constexpr float kBesideTurn = 1.4137167f;
constexpr float kCloseBand = 30.0f;
constexpr float kNearBand = 60.0f;
constexpr float kLostBand = 430.0f;

// The enemy framework's exclusions of a punch target, as far as they exist:
// an enemy under the ground is out of reach.
bool excludedTarget(Creature* target) { return target->isUnderground(); }

bool leaderThrows(int state) { return state == NSID_Throw || state == NSID_ThrowWait; }

// Used for the greeting and the idles, whose end this state waits for. Motions it doesn't wait on
// go through startPlain, which passes null instead of navi.
void startOwnMotion(Navi* navi, int id) { navi_play::startBoth(*navi, id, navi); }
void startPlain(Navi* navi, int id) { navi_play::startBoth(*navi, id, nullptr); }

// The voices by voice type (first captain, second, any other).
constexpr uint32_t kGreetingVoices[3] = {2197, 2198, 2204};
constexpr navi_play::IdleVoice kNaviStateFollowIdleVoices[] = {
    {0, {2173, 2174, 2175}}, {3, {2182, 2183, 2184}}, {50, {2164, 2165, 2166}}, {54, {2170, 2171, 2172}}};

void greet(Navi* navi) { navi->startPlaySound(kGreetingVoices[navi_play::voiceIndex(*navi)]); }
void idleVoice(Navi* navi, int motion) {
    if (navi_play::gameFrozen()) return;
    for (const navi_play::IdleVoice& voice : kNaviStateFollowIdleVoices)
        if (voice.motion == motion) navi->startPlaySound(voice.sounds[navi_play::voiceIndex(*navi)]);
}
} // namespace

// The argument may be null, which means following at once without a greeting. A missing leader is
// not handled here; exec sends him walking when it finds none.
void NaviFollowState::init(Navi* navi, StateArg* arg) {
    const auto* follow = static_cast<NaviFollowArg*>(arg);
    if (follow && follow->flag != 0) {
        startOwnMotion(navi, kMotionGreet);
        followMode = kGreeting;
        greet(navi);
    } else {
        followMode = kFollowing;
        startPlain(navi, kMotionFollow);
    }
    leader = navi_peers::otherCaptain(*navi);
    navi->setTurnToTargetVelocity(true);
    idleCounter = 0;
    punchTarget = nullptr;
}

void NaviFollowState::onKeyEvent(Navi* navi, const SysShape::KeyEvent& event) {
    navi_play::playMotionKeyVoice(*navi, event);
    if (event.type != SysShape::KeyEvent::kAnimEnd) return;
    if (followMode == kGreeting) {
        followMode = kFollowing;
        startPlain(navi, kMotionFollow);
    } else if (followMode == kIdling) {
        // Restarting the count makes him stand through a full wait before the next idle.
        idleCounter = 0;
        followMode = kFollowing;
        startPlain(navi, kMotionIdleEnd);
    }
}

// Called from outside the state to send him after a creature; true means he took the job. He
// refuses while greeting or already chasing, and for anything that is not a teki.
bool NaviFollowState::recruitForPunch(Navi* navi, Creature* hit) {
    if (!navi->isAlive() || navi->getStateID() != NSID_Follow) return false;
    if ((followMode != kFollowing && followMode != kIdling) || !hit || hit->typeID != Creature::kTypeTeki) return false;
    punchTarget = hit;
    followMode = kToPunch;
    idleCounter = 0;
    punchTicks = 0;
    return true;
}

void NaviFollowState::exec(Navi* navi) {
    if (moviePlays()) return;
    // A captain who has been given a pad is being played, so he stops following.
    if (navi->mController) {
        navi->transit(NSID_Walk, nullptr);
        return;
    }
    if (followMode == kGreeting) {
        // A fallback for a greeting replaced by another motion; the usual way out is the end event
        // in onKeyEvent.
        if (!navi->isMotion(kMotionGreet)) {
            followMode = kFollowing;
            startPlain(navi, kMotionFollow);
        }
        navi->targetVelocity = Vector3f();
        return;
    }
    // This comes before the chase, so losing the leader also calls off a punch, and the calls
    // below can use leader without a null test.
    if (!leader || leader->isStickTo()) {
        navi->transit(NSID_Walk, nullptr);
        return;
    }
    if (followMode == kToPunch) {
        execToPunch(navi);
        return;
    }
    bool leaderMoving = false;
    // A false result means the idle or greeting has settled this frame, and following would
    // overwrite its standstill.
    if (execBesideLeader(navi, leaderMoving)) followLeader(navi, leaderMoving);
}

void NaviFollowState::execToPunch(Navi* navi) {
    if (!punchTarget || !punchTarget->isAlive() || excludedTarget(punchTarget)) {
        followMode = kFollowing;
        punchTarget = nullptr;
        startPlain(navi, kMotionFollow);
        return;
    }
    Sys::Sphere bounds;
    punchTarget->getBoundingSphere(bounds);
    Vector3f to = bounds.center - navi->position;
    // Reach is measured to the target's surface, not its centre: at distance 17 from a sphere of
    // radius 10 the gap is 7, below 8, so he punches.
    if (to.length() - bounds.radius < kPunchReach) {
        navi->faceDir = std::atan2(to.x, to.z);
        NaviPunchInitArg punch(1, NSID_Follow);
        navi->transit(NSID_Punch, &punch);
        return;
    }
    // Counted in ticks rather than frames, so the limit doesn't depend on the frame rate. The
    // chase is dropped when the count reaches 60.
    if (navi_time::tickDue()) ++punchTicks;
    if (punchTicks > kPunchGiveUpTicks) {
        followMode = kFollowing;
        startPlain(navi, kMotionFollow);
        punchTarget = nullptr;
        return;
    }
    navi->control();
    navi->targetVelocity = to.normalised() * (kPunchApproach * navi->mParms->naviParms.moveSpeed.value);
}

// Decides between idling and following, and returns whether followLeader should run. It also
// reports through leaderMoving whether the leader is faster than kLeaderStill.
bool NaviFollowState::execBesideLeader(Navi* navi, bool& leaderMoving) {
    leaderMoving = leader->velocity.length() > kLeaderStill;
    if (leaderMoving) {
        if (followMode == kIdling) {
            // When the leader sets off during an idle, he greets first and follows once that
            // motion is over.
            startOwnMotion(navi, kMotionGreet);
            followMode = kGreeting;
            return false;
        }
        idleCounter = 0;
        return true;
    }
    if (followMode == kIdling) {
        navi->targetVelocity = Vector3f();
        if (!navi->isMotion(idleMotion)) {
            followMode = kFollowing;
            startPlain(navi, kMotionFollow);
        }
        return false;
    }
    // The wait grows only while the leader stands still; any frame with him moving sets it back to
    // 0.
    if (idleCounter < kIdleTicks) {
        if (navi_time::tickDue()) ++idleCounter;
    } else {
        // A fraction of 0.6 gives 2.4, so pick 2 and motion 3. The clamp keeps a fraction of
        // exactly 1 from reading past the table.
        int pick = int(ZibbiAI::randomFraction() * 4.0f);
        if (pick > 3) pick = 3;
        idleMotion = uint8_t(kIdleMotions[pick]);
        startOwnMotion(navi, idleMotion);
        followMode = kIdling;
        idleVoice(navi, idleMotion);
    }
    return true;
}

// Picks a goal near the leader, then sets the speed by distance: below 30 he only matches the
// leader, below 60 he also closes in at half speed, up to 430 he walks at full speed, and beyond
// that he gives up following.
void NaviFollowState::followLeader(Navi* navi, bool leaderMoving) {
    const float f = leader->faceDir;
    const int k = leader->getStateID();
    Vector3f goal = leader->position;
    if (leaderMoving || !leaderThrows(k)) {
        // While the leader punches, the goal lies behind him by his plate's radius.
        if (k == NSID_Punch) goal = goal - Vector3f(std::sin(f), 0.0f, std::cos(f)) * leader->mPlate->mNaturalRadius;
    } else {
        // With the leader at heading 0 this is about (29.6, 0, 4.7) from him: almost straight to
        // the side and slightly ahead, out of the line of the throw.
        goal = goal + Vector3f(std::sin(f + kBesideTurn), 0.0f, std::cos(f + kBesideTurn)) * kBesideDistance;
    }
    Vector3f u = goal - navi->position;
    const float d = u.normalise();
    if (d > kLostBand) {
        navi->transit(NSID_Walk, nullptr);
        return;
    }
    const NaviParmSet& p = navi->mParms->naviParms;
    const float speed = navi_peers::walkSpeed(p);
    const Vector3f matched = leader->targetVelocity * 0.5f;
    navi->control();
    if (d < kCloseBand) {
        navi->targetVelocity = matched;
    } else if (d < kNearBand) {
        // With a walk speed of 100 and a leader heading straight away at 80, this gives 40 + 50 =
        // 90.
        navi->targetVelocity = matched + u * (0.5f * speed);
    } else {
        navi->targetVelocity = u * speed;
    }
}

} // namespace Game
