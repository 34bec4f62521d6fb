/*
 * Runs the captain's walking state, in which he moves freely and from which the button actions
 * branch off. On each frame exec moves him and then splits: a captain without a controller only
 * idles, while a controlled one idles after resting long enough and then has his buttons read in a
 * fixed order of priority. A button handler that returns true has used up the frame, so the
 * captain change comes last and only when nothing else acted. The idle behaviour is a small
 * machine over idleMode, with idleTimer and lookTarget carried from frame to frame, and collision
 * callbacks feed it and the bomb counter from outside exec.
 */
#include "Game/NaviStates/Walk.h"

#include <cmath>

#include "Game/Sections/BaseGameSection.h"
#include "Game/CellPyramid.h"
#include "Game/GameSystem.h"
#include "Game/Interaction.h"
#include "Game/Items/ItemHoney.h"
#include "Game/Items/ItemOnyon.h"
#include "Game/Navi/Navi.h"
#include "Game/Navi/NaviMgr.h"
#include "Game/PlayData/PlayData.h"
#include "Game/hooks/plugProjectCorvaleU.h"
#include "Game/hooks/modes.h"
#include "Game/hooks/vr_view.h"
#include "SysShape/hooks/vr_controls.h"
#include "ZSM/ActorSound.h"
#include "hooks/modes.h"
#include "hooks/sound.h"
#include "naviPlay.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "sysMath.h"

namespace Game {

using namespace navi_play;

namespace {

constexpr int kMotionStanding = 1;
// A press of X for which disband() returns false starts the hold count here instead of at 1, so
// the pellet state comes 19 ticks sooner.
constexpr uint8_t kDismissedNothing = 20;
// Equipment that opens the pellet state on a long X.
constexpr int kPelletItem = 9;
// The second captain has joined.
constexpr int kNaviStateWalkSecondCaptainFlag = 37;
constexpr int kOnionShipPod = 3;
// Serves both as the radius of the scan for something to watch and as the ground distance beyond
// which idleWait forgets it.
constexpr float kLookRange = 100.0f;
// The ring is measured from the target's surface: nearer than 15 he backs straight off, from 15 to
// 35 he circles, and beyond 35 he stops.
constexpr float kCircleOut = 35.0f;
constexpr float kCircleIn = 15.0f;
constexpr float kNaviStateWalkPunchReach = 10.0f;
// Ticks that must pass after a wall has turned his circling round before a wall may turn it again.
constexpr uint8_t kCircleCooldown = 10;
constexpr int kEnemyBombRock = 36;

// Pairs an idle motion with three lines, one for each voice index. Every motion in the two idle
// tables below needs an entry here, or it plays without a voice.
constexpr IdleVoice kNaviStateWalkIdleVoices[] = {
    {0, {2173, 2174, 2175}},  {11, {2176, 2177, 2178}}, {13, {2179, 2180, 2181}},
    {50, {2164, 2165, 2166}}, {54, {2170, 2171, 2172}},
};
constexpr uint32_t kChangeJingles[3] = {6285, 6286, 6287};
constexpr uint32_t kChangeVoices[3] = {2214, 2215, 2216};
constexpr int kControlledIdles[4] = {0, 11, 54, 13};
constexpr int kUncontrolledIdles[4] = {0, 11, 54, 50};

// The distance from the captain to the surface of the creature's sphere.
float toSurface(Navi& navi, Creature& target) {
    Sys::Sphere sphere;
    target.getBoundingSphere(sphere);
    // Negative once he is inside the sphere, which the callers' "less than" tests handle without a
    // special case.
    return (target.getPosition() - navi.position).length() - sphere.radius;
}

// The height is dropped before normalising, not after, so a target far above or below does not
// shorten the step along the ground.
Vector3f flatUnit(const Vector3f& v) {
    Vector3f u(v.x, 0.0f, v.z);
    u.normalise();
    return u;
}

} // namespace

// A dead captain, or one in a cutscene, keeps the motion he has, but the idle fields are reset in
// every case so that no target from an earlier walk is followed.
void NaviWalkState::init(Navi* navi, StateArg*) {
    if (navi->isAlive() && !underCutscene(*navi)) startBoth(*navi, FakeZibbi::kMotionWalk, nullptr);
    idleMode = kPlaying;
    idleTimer = 3.0f;
    lookTarget = nullptr;
    bombPushCounter = 0;
}

void NaviWalkState::onKeyEvent(Navi* navi, const SysShape::KeyEvent& event) {
    // The end key of an idle motion brings him back to standing. updateIdle covers the other way
    // out, when another motion has replaced it and this key does not come.
    if (idleMode == kIdleMotion && event.type == kKeyEnd) {
        idleMode = kStanding;
        startBoth(*navi, kMotionStanding, nullptr);
    }
    playMotionKeyVoice(*navi, event);
}

void NaviWalkState::onWallHit(Navi*, Vector3f&) {
    if (idleMode == kCircling && circleCooldown == 0) {
        // Flips 0 to 1 and 1 to 0, so he circles the other way. Without the cooldown, touching the
        // wall for several ticks would flip him back and forth on the spot.
        circleSide ^= 1;
        circleCooldown = kCircleCooldown;
    }
}

void NaviWalkState::onCreatureHit(Navi* navi, CollEvent& event) {
    if (cutscenePlays() || !event.other) return;
    Creature* other = event.other;
    if (other->typeID == Creature::kTypeHoney) {
        // Until the drops answer the captain themselves, one they would give
        // a Zibbi is his.
        auto* drop = static_cast<ItemHoney::Item*>(other);
        if (drop->canTake()) {
            NaviCreatureArg arg(drop);
            navi->transit(NSID_Absorb, &arg);
        }
        if (cutscenePlays()) return;
    }
    if (gameSystem && gameSystem->mMode == GAME_MODE_VERSUS) pushBomb(navi, other);
}

// Picking up a bomb rock takes sustained pushing. A hit adds 3 in a tick and exec takes 1 away per
// tick, so steady contact gains 2 a tick and letting go drains the count slowly instead of
// clearing it.
void NaviWalkState::pushBomb(Navi* navi, Creature* rock) {
    if (!rock->isLivingThing() || rock->captureMatrix || !rock->isAlive()) return;
    if (game_enemy_type_id(*rock) != kEnemyBombRock || !navi->mController) return;
    const auto& stick = navi->mController->getMainStick();
    // Compares the squared tilt, so the stick must be pushed past about 0.71: (0.7, 0) gives 0.49
    // and is too little, (0.6, 0.6) gives 0.72 and counts.
    if (stick.x * stick.x + stick.y * stick.y <= 0.5f) return;
    // Adding stops above 99, so the counter peaks at 102 and cannot overflow its eight bits.
    if (gameTick() && bombPushCounter <= 99) bombPushCounter = uint8_t(bombPushCounter + 3);
    if (bombPushCounter < kBombPickUp) return;
    NaviCreatureArg arg(rock);
    navi->transit(NSID_CarryBomb, &arg);
}

void NaviWalkState::exec(Navi* navi) {
    // The test for zero comes first because the counter is unsigned and would wrap to 255.
    if (bombPushCounter > 0 && gameTick()) --bombPushCounter;
    if (!navi->isAlive()) return;
    navi->control();
    navi->chooseNextThrowZibbi();
    if (!navi->mController) {
        if (!underCutscene(*navi)) {
            // kPlaying is the mode of a steered captain and updateIdle does nothing in it, so a
            // captain without a controller must first be moved on to standing.
            if (idleMode == kPlaying) {
                idleMode = kStanding;
                idleTimer = 2.0f;
            }
            updateIdle(navi);
        }
        return;
    }
    // Comes before the cutscene test because controlledIdle can still take a captain who is no
    // longer resting out of his idle mode during a cutscene.
    controlledIdle(navi);
    if (underCutscene(*navi) || cutscenePlays()) return;
    if (actions(navi)) return;
    changeCaptain(navi);
}

void NaviWalkState::controlledIdle(Navi* navi) {
    const bool resting = navi->mIdleTime > kIdleAfter;
    if (underCutscene(*navi) || !resting) {
        if (idleMode != kPlaying && !resting) {
            idleMode = kPlaying;
            startBoth(*navi, FakeZibbi::kMotionStand, nullptr);
        }
        return;
    }
    // The first idle motion starts at once, without waiting for idleTimer. The timer only counts
    // while he stands, so it sets the pause before the next motion.
    if (idleMode == kPlaying) startIdleMotion(navi);
    updateIdle(navi);
}

bool NaviWalkState::actions(Navi* navi) {
    // Zibbi stuck to him come before every button, so no action can start while he carries any.
    if (navi->stuckZibbiCount != 0) {
        navi->transit(NSID_Stuck, nullptr);
        return true;
    }
    Onyon* onyon = navi->findOnionInReach();
    const bool a = isPressed(*navi, kButtonA);
    // An onion of kind 3 does not open the container state; with it in reach, A goes on to
    // plucking and throwing as if nothing were there.
    if (onyon && a && onyon->kind != kOnionShipPod) {
        NaviContainerArg arg(onyon);
        navi->transit(NSID_Container, &arg);
        return true;
    }
    if (isPressed(*navi, kButtonB)) {
        navi->transit(NSID_Gather, nullptr);
        return true;
    }
    if (a) return actionA(navi);
    return buttonsOther(navi);
}

// Returns true on every path, even when nothing starts, so a press of A keeps the other buttons
// and the captain change from being read in that frame. Plucking is tried before throwing.
bool NaviWalkState::actionA(Navi* navi) {
    if (navi->searchPluck()) return true;
    // The headset player throws with his hands; only the tabletop view hands
    // the throw back to the pad's A.
    if (bw_play_in_play() && headsetOwns(*navi) && !bw_view_tabletop_on()) return true;
    if (!navi->isPluckHoldOver()) return true;
    navi->transit(NSID_ThrowWait, nullptr);
    return true;
}

bool NaviWalkState::buttonsOther(Navi* navi) {
    if (isPressed(*navi, kPadUp) || isPressed(*navi, kPadDown)) {
        // Up gives 1 and down gives 0; with both pressed in one frame up wins.
        NaviDopeArg arg(isPressed(*navi, kPadUp) ? 1 : 0);
        navi->transit(NSID_Dope, &arg);
        return true;
    }
    const bool xHeld = isHeld(*navi, kButtonX);
    if (isPressed(*navi, kButtonX)) {
        holdXCounter = navi->disband() ? 1 : kDismissedNothing;
        // A press already released within the same frame still dismisses, but must not begin a
        // hold.
        if (!xHeld) holdXCounter = 0;
    } else if (!xHeld || holdXCounter == 0) {
        holdXCounter = 0;
    }
    // A count of zero means no hold is running. It stays zero until the next press, so after the
    // threshold has been passed X must be let go and pressed again.
    if (!xHeld || holdXCounter == 0) return false;
    if (gameTick()) ++holdXCounter;
    if (holdXCounter <= kHoldXTicks) return false;
    holdXCounter = 0;
    // Outside story mode the pellet state opens without the equipment. Without a gameSystem the
    // equipment is required.
    const bool modeAllows = gameSystem && gameSystem->mMode != GAME_MODE_STORY;
    if (!ownsItem(kPelletItem) && !modeAllows) return false;
    navi->transit(NSID_Pellet, nullptr);
    return true;
}

void NaviWalkState::changeCaptain(Navi* navi) {
    if (!gameSystem || gameSystem->isPaused() || cutscenePlays()) return;
    const int mode = gameSystem->mMode;
    if (mode == GAME_MODE_VERSUS || mode == GAME_MODE_CHALLENGE_2P || rules_coop_two_captains()) return;
    if (!isPressed(*navi, kButtonY) || !playData().isDemoFlag(kNaviStateWalkSecondCaptainFlag)) return;
    Navi* other = otherCaptain(*navi);
    if (!other || !other->isAlive()) return;
    // Read before togglePlayer, so the tests further down judge the state the other captain was in
    // before the switch.
    const int otherState = other->getStateID();
    if (otherState == NSID_Nuku || otherState == NSID_NukuAdjust || otherState == NSID_Punch) return;
    if (gameSystem->mSection) gameSystem->mSection->togglePlayer();
    playChangeVoice(other);
    if (otherState == NSID_Follow) {
        // The call is built with the former follower and delivered to the captain being left, not
        // the other way round.
        InteractFue call(other, false, false);
        navi->stimulate(call);
    }
    if (other->currState() && other->currState()->changeable()) other->transit(NSID_Change, nullptr);
}

// A captain played with a creature's model has no jingle and speaks the
// first line; otherwise his voice type's jingle, then its line.
void NaviState::playChangeVoice(Navi* navi) {
    if (captains_model_is_creature(captains_current_model(navi->mIndex))) {
        navi->startPlaySound(kChangeVoices[0]);
        return;
    }
    // Indexes two tables of three entries without a check, so it must stay between 0 and 2.
    const int voice = voiceIndex(*navi);
    zs_play_system_se(kChangeJingles[voice]);
    navi->startPlaySound(kChangeVoices[voice]);
}

// --- idle -------------------------------------------------------------------

void NaviWalkState::startIdleMotion(Navi* navi) {
    idleMode = kIdleMotion;
    const int* motions = navi->mController ? kControlledIdles : kUncontrolledIdles;
    const int pick = int(pc_rand_fraction() * 4.0f);
    // A fraction of 0.6 gives 2.4, cut to 2, and so motion 54. The limit of 3 keeps the index
    // inside the table should the fraction ever come out as 1.
    idleMotion = uint8_t(motions[pick < 4 ? pick : 3]);
    startBoth(*navi, idleMotion, navi);
    // While the game is frozen the motion still starts, but silently.
    if (gameFrozen()) return;
    for (const IdleVoice& voice : kNaviStateWalkIdleVoices)
        if (voice.motion == idleMotion) navi->startPlaySound(voice.sounds[voiceIndex(*navi)]);
}

void NaviWalkState::idleWait(Navi* navi) {
    idleTimer -= frameTime();
    if (idleTimer <= 0.0f) {
        startIdleMotion(navi);
        // Spreads the motions out by a random pause of 2 to 3, counted only while he stands.
        idleTimer = 2.0f + pc_rand_fraction();
        return;
    }
    if (!lookTarget) return;
    const Vector3f way = lookTarget->getPosition() - navi->position;
    if (way.x * way.x + way.z * way.z > kLookRange * kLookRange) {
        lookTarget = nullptr;
        return;
    }
    // He closes a share of the remaining angle, so the turn slows as it nears its end: with a
    // share of 0.2 and 1.0 to go he turns 0.2, then 0.16.
    const float share = navi_time::closeByPerTick(0.2f);
    const float wanted = normalizeAngle(tableAtan2(way.x, way.z));
    navi->faceDir = normalizeAngle(navi->faceDir + angleDifference(wanted, navi->faceDir) * share);
}

void NaviWalkState::dropTarget(Navi* navi, float timer) {
    idleMode = kStanding;
    idleTimer = timer;
    lookTarget = nullptr;
    startBoth(*navi, kMotionStanding, nullptr);
}

void NaviWalkState::circleTarget(Navi* navi) {
    if (!lookTarget->isAlive()) {
        dropTarget(navi, 5.0f);
        return;
    }
    if (gameTick() && circleCooldown > 0) --circleCooldown;
    const float d = toSurface(*navi, *lookTarget);
    if (d > kCircleOut) {
        // Out of the ring: he stands and keeps watching.
        idleMode = kStanding;
        // lookTarget stays set, so watchEnemy returns early for this enemy and circling does not
        // resume until lookTarget has changed, for instance after idleWait forgot an enemy that
        // went out of range.
        idleTimer = 5.0f;
        startBoth(*navi, kMotionStanding, nullptr);
        return;
    }
    const Vector3f away = flatUnit(navi->position - lookTarget->getPosition());
    Vector3f way = away;
    // Turns the outward direction by a quarter to get the way round the ring: from away (1, 0, 0),
    // side 1 goes towards (0, 0, 1) and side 0 towards (0, 0, -1). Inside the inner limit the way
    // stays purely outward.
    if (d > kCircleIn) way = circleSide ? Vector3f(-away.z, 0.0f, away.x) : Vector3f(away.z, 0.0f, -away.x);
    navi->control();
    navi->targetVelocity = navi->targetVelocity + way * navi->mParms->naviParms.moveSpeed.value;
}

void NaviWalkState::approachTarget(Navi* navi) {
    if (!lookTarget->isAlive()) {
        dropTarget(navi, idleTimer);
        return;
    }
    navi->control();
    const Vector3f way = flatUnit(lookTarget->getPosition() - navi->position);
    navi->targetVelocity = navi->targetVelocity + way * (0.5f * navi->mParms->naviParms.moveSpeed.value);
    if (toSurface(*navi, *lookTarget) < kNaviStateWalkPunchReach) {
        navi->turnTo(lookTarget->getPosition());
        navi->transit(NSID_Punch, nullptr);
    }
}

void NaviWalkState::startCircling(Navi*) {
    idleMode = kCircling;
    circleCooldown = 0;
    // Picks the direction by chance: a fraction of 0.3 gives 0, one of 0.7 gives 1.
    circleSide = int(2.0f * pc_rand_fraction()) != 0 ? 1 : 0;
}

// Standing and idle motion go on to the scan for a target, while the other modes return before it,
// so a captain who is circling is not distracted by a second enemy.
void NaviWalkState::updateIdle(Navi* navi) {
    switch (idleMode) {
    case kStanding: idleWait(navi); break;
    case kIdleMotion:
        if (!navi->isMotion(idleMotion)) {
            idleMode = kStanding;
            startBoth(*navi, kMotionStanding, nullptr);
        }
        break;
    case kCircling:
        if (lookTarget) circleTarget(navi);
        return;
    case kApproaching:
        if (lookTarget) approachTarget(navi);
        return;
    default: return;
    }
    if (!navi->mController) findIdleTarget(navi);
}

// The scan runs every idle frame: an enemy he already watches keeps his
// stance, or his standing motion would start over on every frame and he
// would never get to his idle motions.
void NaviWalkState::watchEnemy(Navi* navi, Creature* enemy) {
    if (enemy == lookTarget) return;
    lookTarget = enemy;
    if (game_enemy_circled_when_watched(*enemy)) {
        startCircling(navi);
    } else {
        idleMode = kStanding;
        startBoth(*navi, kMotionStanding, nullptr);
    }
}

// An enemy he may watch wins over the other captain, who is only looked at.
void NaviWalkState::findIdleTarget(Navi* navi) {
    CellIteratorArg arg(Sys::Sphere(navi->position, kLookRange));
    CellIterator it(arg);
    // The first captain met is only remembered, because an enemy may still turn up later in the
    // iteration. An enemy ends the scan at once, so the first one in cell order is taken, not the
    // nearest.
    Creature* captain = nullptr;
    for (it.first(); !it.isDone(); it.next()) {
        auto* creature = static_cast<Creature*>(*it);
        if (creature == navi) continue;
        if (creature->isLivingThing() && creature->isAlive()) {
            // The enemy's two target queries leave out one under the ground
            // or out of the fight; its kind says whether he watches it.
            const bool target = !creature->isUnderground() && creature->isAttackable();
            if (target && game_enemy_idle_watchable(*creature)) {
                watchEnemy(navi, creature);
                return;
            }
        }
        if (!captain && creature->isNavi()) captain = creature;
    }
    // Only the target is set, with no change of mode or motion, so seeing the other captain on
    // every frame does not disturb the idle timer or a running motion.
    if (captain) lookTarget = captain;
}

} // namespace Game
