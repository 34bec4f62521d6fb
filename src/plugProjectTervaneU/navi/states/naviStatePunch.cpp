/*
 * Runs a captain's punches, timed by the key events of the punch motion. The action key tests a
 * sphere in front of him against nearby creatures, and the end key starts a follow-up or finishes
 * the punch. A press of A seen in exec is stored in comboRequested until that end key spends it.
 * The creature being tested is kept in target, because the collision callback that deals the
 * damage receives only the struck part.
 */
#include "Game/NaviStates/Punch.h"

#include <cmath>

#include "CollInfo.h"
#include "Game/CellPyramid.h"
#include "Game/Interaction.h"
#include "Game/Navi/Navi.h"
#include "Game/Navi/NaviMgr.h"
#include "Game/PlayData/PlayData.h"
#include "SysShape/hooks/vr_controls.h"
#include "efx/TSimple.h"
#include "naviPlay.h"

namespace Game {

using namespace navi_play;

namespace {

constexpr uint32_t kNaviStatePunchSoundSwing = 2048;
constexpr uint32_t kNaviStatePunchSoundHit = 2049;
constexpr uint32_t kSoundStrongHit = 10280;
constexpr float kDamage = 7.5f;
constexpr float kStrongDamage = 18.75f;
constexpr float kSparkReach = 15.0f; // from the fist towards the struck part
// The glove: follow-up punches.
constexpr int kGloveItem = 0;
// Punches hurt once the captain has learnt to fight.
constexpr int kNaviStatePunchFightFlag = 35;

// One number serves as height and radius, so the sphere just touches the level of his feet. The
// normal one spans 0 to 40 in height and reaches 15 + 20 = 35 ahead; the last punch spans 0 to 70
// and reaches 60.
struct PunchSphere {
    float forward;
    float height; // also the radius
};
constexpr PunchSphere kPunchSphere{15.0f, 20.0f};
constexpr PunchSphere kLastPunchSphere{25.0f, 35.0f};

bool ownsGlove() { return ownsItem(kGloveItem); }

} // namespace

void NaviPunchState::startPunchMotion(Navi* captain, int motion) {
    startBoth(*captain, motion, captain);
    captain->startPlaySound(kNaviStatePunchSoundSwing);
    restartWalk(*captain);
}

// Without an argument this is a plain punch that returns to walking. The yaw is used only if the
// call supplies one and the headset plays this captain; a punch begun from following keeps its
// direction.
void NaviPunchState::init(Navi* captain, StateArg* arg) {
    auto* punch = static_cast<NaviPunchInitArg*>(arg);
    fromFollow = punch && punch->fromFollow != 0;
    nextState = punch ? punch->nextState : NSID_Walk;
    // The headset player punches where his hand points.
    float yaw = 0.0f;
    if (!fromFollow && bw_play_throwing_yaw(&yaw) && headsetOwns(*captain)) captain->faceDir = yaw;
    startPunchMotion(captain, kMotionPunch);
    target = nullptr;
    mNavi = captain;
    comboRequested = false;
    comboCount = 0;
    endDelay = 0;
}

void NaviPunchState::exec(Navi* captain) {
    if (endDelay == 0) {
        // At most one follow-up is stored per punch, and none once comboCount has reached
        // kMaxCombo. A punch begun from following takes no button input.
        if (!fromFollow && isPressed(*captain, kButtonA) && !comboRequested && comboCount < kMaxCombo)
            comboRequested = true;
        captain->control();
        captain->chooseNextThrowZibbi();
    } else if (gameTick() && --endDelay == 0) {
        captain->transit(nextState, nullptr);
        return;
    }
    // If another motion has taken over, no punch key will come to end the state, so it ends here.
    if (!captain->isMotion(kMotionPunch) && !captain->isMotion(kMotionFollowUp) && !captain->isMotion(kMotionLastPunch))
        captain->transit(nextState, nullptr);
}

void NaviPunchState::hitKey(Navi* captain) {
    const PunchSphere& shape = captain->isMotion(kMotionLastPunch) ? kLastPunchSphere : kPunchSphere;
    // Facing 0 puts the normal centre 20 up and 15 along +z.
    const Vector3f centre = captain->position + Vector3f(std::sin(captain->faceDir) * shape.forward, shape.height,
                                                         std::cos(captain->faceDir) * shape.forward);
    const Sys::Sphere sphere(centre, shape.height);
    Delegate1<NaviPunchState, CollPart*> onPart(this, &NaviPunchState::onHitPart);
    CellIteratorArg arg(sphere);
    CellIterator it(arg);
    for (it.first(); !it.isDone(); it.next()) {
        auto* creature = static_cast<Creature*>(*it);
        if (creature == captain || creature->isNavi() || !creature->collTree || !creature->isAlive()) continue;
        // Must be set before the collision check, whose callback reads it.
        target = creature;
        creature->collTree->checkCollision(sphere, &onPart);
    }
}

void NaviPunchState::endKey(Navi* captain) {
    // A stored press counts only if he owns the glove. The first follow-up has its own motion and
    // later ones use the last punch, which also selects the larger sphere and the stronger damage.
    if (comboRequested && ownsGlove()) {
        ++comboCount;
        startPunchMotion(captain, comboCount == 1 ? kMotionFollowUp : kMotionLastPunch);
        target = nullptr;
        comboRequested = false;
        return;
    }
    endDelay = kEndTicks;
    startBoth(*captain, FakeZibbi::kMotionStand, nullptr);
}

void NaviPunchState::onKeyEvent(Navi* captain, const SysShape::KeyEvent& event) {
    if (event.type == kKeyAction) hitKey(captain);
    if (event.type == kKeyEnd) endKey(captain);
}

void NaviPunchState::onHitPart(CollPart* part) {
    // Until the fight flag is set the punch still swings and sounds, but stops here without harm.
    if (!part || !target || !playData().isDemoFlag(kNaviStatePunchFightFlag)) return;
    const bool strong = mNavi->isMotion(kMotionLastPunch);
    InteractAttack attack(mNavi, strong ? kStrongDamage : kDamage, part);
    // A creature that refuses the attack gives no spark and no hit sound, and the other captain is
    // not called.
    if (!target->stimulate(attack)) return;
    // The spark flies off the fist towards the part it struck.
    const Vector3f hand = mNavi->getHandPosition();
    Vector3f away = part->center - hand;
    away.normalise();
    efx::Arg at(hand + away * kSparkReach);
    efx::TKestopunch().create(&at);
    mNavi->startPlaySound(strong ? kSoundStrongHit : kNaviStatePunchSoundHit);
    // Only a punch that did not come from following calls for help, so a recruited captain does
    // not call in his turn.
    if (!fromFollow) callFollower(target);
}

void NaviPunchState::callFollower(Creature* enemy) {
    if (!enemy->isLivingThing()) return;
    Navi* other = otherCaptain(*mNavi);
    // The state test is also what makes the cast below valid.
    if (!other || !other->isAlive() || other->getStateID() != NSID_Follow) return;
    static_cast<NaviFollowState*>(other->currState())->recruitForPunch(other, enemy);
}

} // namespace Game
