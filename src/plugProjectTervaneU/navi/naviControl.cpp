// How the pad steers the captain: the stick, the walk or the turn towards
// the cursor, the mouse on the cursor, the squad's formation and swarm, the
// next Zibbi to throw and its arc, and the dismissal.
#include <cmath>
#include <cstdio>

#include "Camera.h"
#include "Controller.h"
#include "Game/Zibbi/AIConstants.h"
#include "Game/GameSystem.h"
#include "Game/Interaction.h"
#include "Game/Movie/MoviePlayer.h"
#include "Game/Navi/Navi.h"
#include "Game/Navi/NaviHands.h"
#include "Game/Navi/NaviLockOn.h"
#include "Game/Navi/NaviFrame.h"
#include "Game/Navi/NaviMgr.h"
#include "Game/PlayData/PlayData.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "Game/ZibbiAI/Action.h"
#include "Game/ZibbiAI/Brain.h"
#include "Game/Zibbi/ZibbiState.h"
#include "Game/hooks/settings.h"
#include "Game/hooks/vr_controls.h"
#include "ZSM/ActorSound.h"
#include "hooks/modes.h"
#include "naviPeers.h"
#include "naviTime.h"
#include "pc_port/host/hooks/settings.h"
#include "pc_port/host/pc_gyro.h"
#include "pc_port/host/pc_input.h"

namespace Game {

namespace {
constexpr uint32_t kIdleButtons = 0xF7F;
constexpr float kMouseStep = 0.25f;
constexpr float kCameraTurnScale = 3.2f;
constexpr float kFirstPersonCursor = 0.8f;
// The swarm counts as held above this input, and the plate spreads wide
// after this many ticks of it.
constexpr float kSwarmInput = 0.05f;
constexpr uint8_t kWideSwarmTicks = 40;
constexpr float kSwarmSpread = 3.0f;
constexpr float kSwarmFullSqueeze = 0.9f;
constexpr float kSwarmReach = 450.0f;
constexpr float kTurnAngleFollow = 0.4f;
constexpr float kBehindSpeed = 50.0f;
constexpr float kNoMemberDistance = 12800.0f;
constexpr float kThrowChoiceRange = 200.0f;
constexpr float kThrowBehind = 15.0f;
constexpr float kThrowAbove = 10.0f;
constexpr uint32_t kSoundDismissed = 10240;
constexpr uint32_t kNaviControlSoundThrow = 2054;
constexpr int kDismissGroups = 8;
constexpr float kGroupSpacing = 6.25f;
constexpr float kGroupGap = 20.0f;
constexpr float kCaptainRoom = 25.0f;
constexpr int kGroupPasses = 4;
constexpr uint8_t kDismissFrames = 60;
constexpr int kDismissAllowed = 0x2;

// The view's axes on the ground: `side` to his right on screen, `forward`
// into the screen.
struct CameraAxes {
    Vector3f side;
    Vector3f forward;
};

Vector3f naviControlFlat(Vector3f v) {
    v.y = 0.0f;
    v.normalise();
    return v;
}

CameraAxes cameraAxes(const Navi& navi) {
    Matrix34f identity;
    const Matrix34f* view = &identity;
    if (navi.mCamera) view = static_cast<CullFrustum*>(navi.mCamera)->getViewMatrix(false);
    const auto row = [&](int i) { return Vector3f(view->m[i][0], view->m[i][1], view->m[i][2]); };
    const Vector3f up = row(1);
    const Vector3f look = row(2) * -1.0f;
    return {naviControlFlat(row(0) * -1.0f), naviControlFlat(up.y < look.y ? up : look)};
}

Vector3f toWorld(const CameraAxes& axes, const Vector3f& stick) { return axes.side * stick.x + axes.forward * stick.z; }

float worldGravity() { return aiConstants ? aiConstants->mGravity.value : AIConstants::kDefaultGravity; }

// The turn towards the cursor: a fifth of what is left on a game tick.
void turnToCursor(Navi& navi) {
    const Vector3f& to = navi.whistle.offset;
    const float wanted = std::atan2(to.x, to.z);
    const float share = navi_time::closeByPerTick(0.2f);
    navi.faceDir = normalizeAngle(navi.faceDir + share * angleDifference(wanted, navi.faceDir));
}

Vector3f clampedTo(const Vector3f& v, float reach) { return v.length() > reach ? v.normalised() * reach : v; }

Creature* lockedTarget(const Navi& navi) { return lock_on::recordOf(navi).target; }

// The mouse pushes the cursor; at the clamp the cut-off part turns a free
// camera. With a locked target the cursor stays on it, so the cut is taken
// from the offset the player steers underneath, the saved one.
void steerCursorByMouse(Navi& navi, const CameraAxes& axes) {
    const NaviParmSet& p = navi.mParms->naviParms;
    const float dx = pc_input_get_cursor_dx(), dy = pc_input_get_cursor_dy();
    pc_input_clear_cursor_delta();
    if (dx == 0.0f && dy == 0.0f) return;
    const Vector3f push = axes.side * (kMouseStep * dx) + axes.forward * (kMouseStep * dy);
    const Vector3f unclamped = navi.whistle.offset - push;
    const Vector3f moved = clampedTo(unclamped, p.cursorRadiusMax.value);
    navi.whistle.offset = moved;
    navi.breakRest();
    const int player = navi_peers::playerOf(navi);
    if (!settings_get_freeCamera() || settings_first_person_active(player)) return;
    Vector3f cutOff = unclamped - moved;
    if (lockedTarget(navi)) {
        const Vector3f saved = lock_on::recordOf(navi).savedCursor - push;
        cutOff = saved - clampedTo(saved, p.cursorRadiusMax.value);
    }
    const float cut = cutOff.dot(axes.side) / p.cursorRadiusMax.value / kCameraTurnScale;
    if (cut != 0.0f) pc_input_add_view_yaw_for(player, std::fmax(-1.0f, std::fmin(1.0f, cut)));
}

// The cursor sits on the locked target; what the player moved it by since
// it was last put there moves the saved offset instead.
void holdCursorOnTarget(Navi& navi, NaviLockOn& record) {
    const NaviParmSet& p = navi.mParms->naviParms;
    record.savedCursor =
        clampedTo(record.savedCursor + (navi.whistle.offset - record.savedCursor2), p.cursorRadiusMax.value);
    Vector3f onTarget = record.target->getPosition() - navi.position;
    onTarget.y = 0.0f;
    record.savedCursor2 = navi.whistle.offset = onTarget;
}

// The headset player aims the cursor with his hand: where its ray meets the
// ground (or the tabletop's or the whistle-round-you point) replaces what
// the pad moved.
void aimCursorFromHeadset(Navi& navi) {
    if (!navi_peers::headsetOwns(navi)) return;
    float x = 0.0f, z = 0.0f;
    if (!bw_play_whistle_point(navi.position.x, navi.position.y, navi.position.z, &x, &z)) return;
    navi.whistle.offset = Vector3f(x - navi.position.x, 0.0f, z - navi.position.z);
    navi.whistle.placeOnGround();
}

void steerCursor(Navi& navi, const CameraAxes& axes) {
    const NaviParmSet& p = navi.mParms->naviParms;
    if (navi.mController->getPort() == 0 && pc_gyro_take_recentre()) {
        navi.whistle.offset = axes.forward * (p.cursorRadiusMax.value / 2.0f);
        pc_input_clear_cursor_delta();
    }
    if (navi_peers::isMousePlayer(navi)) steerCursorByMouse(navi, axes);
    NaviLockOn& record = lock_on::recordOf(navi);
    if (record.target)
        holdCursorOnTarget(navi, record);
    else if (settings_first_person_active(navi_peers::playerOf(navi)))
        navi.whistle.offset = axes.forward * (kFirstPersonCursor * p.cursorRadiusMax.value);
}

// The swarm input and whether it came from a point (the cursor).
struct SwarmInput {
    Vector3f input;
    bool towardsPoint = false;
    Vector3f point;
};

// The headset's swarm mode is the first player's swarm key.
bool headsetSwarms(const Navi& navi) { return navi_peers::playerOf(navi) == 0 && bw_play_swarm_active(); }

bool swarmHeld(const Navi& navi) {
    return navi_peers::playerOf(navi) == 0 ? pc_input_swarm_held_p1() : pc_input_swarm_held_p2();
}

// The squad swarms to a point when it is more than a unit away; the
// charge trail runs to it.
void towardsPoint(Navi& navi, SwarmInput& s, Vector3f offset, const Vector3f& at) {
    offset.y = 0.0f;
    if (offset.length() <= 1.0f) return;
    s.input = offset.normalised();
    s.towardsPoint = true;
    s.point = Vector3f(at.x, navi.position.y, at.z);
    lock_on::markTrail(navi.mIndex & 1, s.point);
}

SwarmInput readSwarm(Navi& navi, bool suppress, const CameraAxes& axes) {
    SwarmInput s;
    if (navi.mController && !moviePlays()) {
        const auto& sub = navi.mController->getSubStick();
        s.input = toWorld(axes, Vector3f(-sub.x, 0.0f, sub.y));
    }
    if (suppress) return {};
    const NaviLockOn& record = lock_on::recordOf(navi);
    if (record.target && record.chargeTimer > 0.0f)
        towardsPoint(navi, s, record.target->getPosition() - navi.position, record.target->getPosition());
    else if (navi.mController && (swarmHeld(navi) || headsetSwarms(navi)))
        towardsPoint(navi, s, navi.whistle.offset, navi.whistle.worldPos);
    return s;
}

float swarmSqueeze(float length) {
    const float scaled = (length - kSwarmInput) / (1.0f - kSwarmInput);
    return scaled >= kSwarmFullSqueeze ? 1.0f : scaled / kSwarmFullSqueeze * 0.6f;
}

void swarm(Navi& navi, const SwarmInput& s) {
    CPlate& plate = *navi.mPlate;
    navi.swarming = true;
    navi.breakRest();
    navi.swarmDir = s.input;
    float angle = std::atan2(s.input.x, s.input.z);
    if (std::cos(angle - plate.mDirection) > std::cos(kTwoPi / 3.0f))
        angle = plate.mDirection + kTurnAngleFollow * angleDifference(angle, plate.mDirection);
    navi.formationAngle = normalizeAngle(angle);
    plate.shape(plate.mUsed, swarmSqueeze(s.input.length()));
    if (navi.swarmFrames < kWideSwarmTicks && navi_time::tickDue()) ++navi.swarmFrames;
    plate.setPos(navi.position, navi.formationAngle, navi.targetVelocity,
                 navi.swarmFrames < kWideSwarmTicks ? 1.0f : kSwarmSpread);
    if (s.towardsPoint) {
        plate.shape(plate.mUsed, 0.0f);
        Vector3f centre = s.point;
        const float reach = kSwarmReach - plate.mNaturalRadius;
        Vector3f out = centre - navi.position;
        if (out.length() > reach) centre = navi.position + out.normalised() * reach;
        plate.mCentre = centre;
    }
    navi.formationBehind = false;
    navi.formationMoved = false;
}

float nearestMemberDistance(Navi& navi) {
    float nearest = kNoMemberDistance;
    CPlate& plate = *navi.mPlate;
    for (int i = 0; i < plate.mUsed; ++i) {
        Creature* member = plate.mSlots[i].creature;
        // One a hand holds or sets down is not waiting by him.
        if (!member || (member->isZibbi() && bw_hands_is_held(static_cast<Zibbi*>(member)))) continue;
        nearest = std::fmin(nearest, navi.position.distance(member->getPosition()));
    }
    return nearest;
}

void setFormationMode(Navi& navi, uint8_t mode) {
    navi.formationModeFrames = mode == navi.formationMode ? navi.formationModeFrames + 1 : 0;
    navi.formationMode = mode;
}

void keepFormation(Navi& navi) {
    CPlate& plate = *navi.mPlate;
    navi.swarmFrames = 0;
    float angle = navi.formationAngle;
    bool behind = navi.formationBehind;
    if (!behind) {
        navi.formationMoved = true;
        behind = navi.velocity.length() >= kBehindSpeed || navi.getStateID() == NSID_ThrowWait;
    }
    if (behind) {
        navi.formationBehind = true;
        angle = navi.faceDir + kPi;
    } else {
        plate.setPos(navi.position, angle, navi.targetVelocity, 1.0f);
    }
    plate.shape(plate.mUsed, 0.0f);
    const NaviParmSet& p = navi.mParms->naviParms;
    const float nearest = nearestMemberDistance(navi);
    if (nearest < p.squadWaitRange.value) {
        setFormationMode(navi, 0);
        navi.formationSpread = true;
    } else if (nearest < p.squadReformRange.value) {
        setFormationMode(navi, 1);
        navi.formationSpread = true;
        const Vector3f to = plate.mCentre - navi.position;
        plate.setPosKeepDirection(navi.position, std::atan2(to.x, to.z), navi.targetVelocity, 1.0f);
    } else {
        setFormationMode(navi, 2);
        navi.formationMoved = false;
        if (navi.formationSpread) {
            plate.sortByDistance(navi.position);
            navi.formationSpread = false;
        }
        plate.setPos(navi.position, angle, navi.targetVelocity, 1.0f);
    }
}

bool throwCandidate(Navi& navi, Zibbi* zibbi) {
    return zibbi && zibbi->mCaptain == &navi && navi_peers::readyToThrow(*zibbi);
}

// A group of dismissed Zibbis of one colour.
struct DismissGroup {
    Vector3f centre;
    float radius = 0.0f;
    int count = 0;
};

// Pushes `centre` straight away from `from` until their gap is kGroupGap.
void keepAway(Vector3f& centre, const Vector3f& from, float room) {
    Vector3f away = centre - from;
    away.y = 0.0f;
    const float gap = away.length() - room;
    if (gap >= kGroupGap) return;
    away.normalise();
    centre = centre + away * (kGroupGap - gap);
}

void spreadGroups(DismissGroup (&groups)[kDismissGroups], Navi& navi, Navi* other) {
    for (int pass = 0; pass < kGroupPasses; ++pass) {
        for (int i = 0; i < kDismissGroups; ++i) {
            DismissGroup& g = groups[i];
            if (g.count == 0) continue;
            keepAway(g.centre, navi.position, g.radius + kCaptainRoom);
            if (other && other->isAlive()) keepAway(g.centre, other->position, g.radius + kCaptainRoom);
            for (int j = i + 1; j < kDismissGroups; ++j) {
                DismissGroup& h = groups[j];
                if (h.count == 0) continue;
                Vector3f apart = g.centre - h.centre;
                apart.y = 0.0f;
                const float gap = apart.length() - g.radius - h.radius;
                if (gap >= kGroupGap) continue;
                apart.normalise();
                const Vector3f shift = apart * (kGroupGap - gap);
                g.centre = g.centre + shift;
                h.centre = h.centre - shift;
            }
        }
    }
}
} // namespace

void Navi::mapStick(Vector3f& v) {
    const NaviParmSet& p = mParms->naviParms;
    float len = v.length();
    float angle = std::atan2(v.x, v.z);
    if (angle < 0.0f) angle += kTwoPi;
    const float step = p.antiShakeAngle.value * kPi / 180.0f;
    angle = float(int((angle + step / 2.0f) / step)) * step;
    const float octant = kPi / 4.0f;
    const float f = float(int(angle / octant)) * octant - angle;
    len = len / (std::sin(octant) / (std::sin(f + octant) + std::sin(-f)));
    if (len >= p.p048Clamp.value) len = 1.0f;
    if (len < p.neutralStickTime.value) len = 0.0f;
    v = Vector3f(std::sin(angle) * len, 0.0f, std::cos(angle) * len);
}

void Navi::controlMove() {
    const NaviParmSet& p = mParms->naviParms;
    const float dt = systemFrameTime();
    Vector3f stick;
    if (mController) {
        const auto& main = mController->getMainStick();
        stick = Vector3f(-main.x, 0.0f, main.y);
    }
    mapStick(stick);
    const CameraAxes axes = cameraAxes(*this);
    const Vector3f direction = toWorld(axes, stick);
    // The squad reads his stick, steering and rest from here. He rests once
    // his walk has gone into its idle stance (at once without a player, else
    // after a while untouched), not as soon as the stick is let go: the
    // squad keeps to its slots between his moves. A button held breaks the
    // rest as the stick does.
    setStick(direction, dt);
    mIdle = mCurrentState && currState()->resting();
    if (mController && (mController->getButton() & 0xFFFF & kIdleButtons) != 0) breakRest();
    const float speed = navi_peers::walkSpeed(p);
    const float length = direction.length();
    targetVelocity = direction * (speed * settings_factor_naviSpeedPct());
    if (mController) {
        const float look = p.cursorLookTime.value;
        const bool turn =
            (mIdleTime < look && length > p.neutralStickTime.value && length <= p.cursorStickAmount.value) ||
            (mIdleTime >= look && length <= p.cursorStickAmount.value);
        if (turn) {
            targetVelocity = Vector3f();
            turnToCursor(*this);
        }
        // Turning in place, he keeps the facing the turn gave him.
        setTurnToTargetVelocity(!turn);
        steerCursor(*this, axes);
    }
    const bool mouseCursor = navi_peers::isMousePlayer(*this) && pc_input_get_control_mode() == PC_CONTROL_MOUSE_CURSOR;
    whistle.update(mouseCursor ? Vector3f() : direction, false);
    aimCursorFromHeadset(*this);
}

void Navi::controlFormation(bool suppress) {
    const SwarmInput s = readSwarm(*this, suppress, cameraAxes(*this));
    swarmDir = Vector3f();
    swarming = false;
    if (s.input.length() > kSwarmInput) {
        swarm(*this, s);
    } else {
        keepFormation(*this);
    }
    swarmStick = s.input;
}

namespace {

// In story play outside a co-op stage only the captain the player steers
// makes the swarm sound; a captain acting in a cutscene makes none.
bool naviControlHearsSwarm(Navi& navi) {
    if (navi.isMovieActor()) return false;
    const bool story = gameSystem && gameSystem->mMode == GAME_MODE_STORY;
    return !story || rules_coop_story_stage() || (naviMgr && naviMgr->getActiveNavi() == &navi);
}

} // namespace

void Navi::control() {
    controlMove();
    controlFormation(false);
    if (soundObj && naviControlHearsSwarm(*this)) soundObj->updateSwarm(swarmDir.x, swarmDir.z);
}

namespace {

constexpr int kAnyColour = -1;

// Runs every frame over the whole squad: the cheap distance first, as most
// members are no nearer than the best so far, and the root only for those
// that may be. The plate is read once.
Zibbi* nearestThrowable(Navi& navi, int colour) {
    const Vector3f from = navi.position;
    const auto* slots = navi.mPlate->mSlots;
    const int used = navi.mPlate->mUsed;
    Zibbi* chosen = nullptr;
    float best = kThrowChoiceRange;
    float bestSquared = kThrowChoiceRange * kThrowChoiceRange;
    for (int i = 0; i < used; ++i) {
        Creature* member = slots[i].creature;
        if (!member || member->typeID != Creature::kTypeZibbi) continue;
        auto* zibbi = static_cast<Zibbi*>(member);
        if (colour != kAnyColour && zibbi->mKind != colour) continue;
        const float dx = from.x - zibbi->position.x, dz = from.z - zibbi->position.z;
        const float squared = dx * dx + dz * dz;
        if (squared > bestSquared) continue;
        const float d = std::sqrt(squared);
        if (d >= best || !throwCandidate(navi, zibbi)) continue;
        best = d;
        bestSquared = squared;
        chosen = zibbi;
    }
    return chosen;
}

} // namespace

void Navi::chooseNextThrowZibbi() {
    Zibbi* chosen = nearestThrowable(*this, kAnyColour);
    // The headset's colour wheel picks among the squad; a colour none of
    // them has keeps the nearest.
    const int wheel = chosen && navi_peers::headsetOwns(*this) ? bw_play_wheel_colour() : kAnyColour;
    if (wheel != kAnyColour && wheel != chosen->mKind) {
        if (Zibbi* ofColour = nearestThrowable(*this, wheel)) chosen = ofColour;
    }
    nextThrowZibbi = chosen;
}

int Navi::getNextThrowIcon() const {
    if (!nextThrowZibbi || !nextThrowZibbi->isZibbi()) return 0;
    const auto* zibbi = static_cast<const Zibbi*>(nextThrowZibbi);
    return zibbi->mKind * 3 + zibbi->mHappa + 1;
}

void Navi::throwZibbi(Zibbi* zibbi, Vector3f target) {
    const NaviParmSet& p = mParms->naviParms;
    Creature* locked = lockedTarget(*this);
    if (locked) target = locked->getPosition();
    startPlaySound(kNaviControlSoundThrow);
    const Vector3f back(std::sin(faceDir), 0.0f, std::cos(faceDir));
    zibbi->setPosition(position - back * kThrowBehind + Vector3f(0.0f, kThrowAbove, 0.0f), false);
    const Vector3f from = zibbi->getPosition();
    zibbi->faceDir = std::atan2(target.x - from.x, target.z - from.z);

    const float t = p.landingTime.value / 2.0f;
    const Navi* leader = zibbi->mCaptain;
    float h = 0.0f;
    if (leader) {
        switch (zibbi->mKind) {
        case Zibbi::Purple: h = leader->throwHeightBlack(); break;
        case Zibbi::White: h = leader->throwHeightWhite(); break;
        case Zibbi::Yellow: h = leader->throwHeightYellow(); break;
        default: h = leader->throwHeightMin(); break;
        }
    }
    const float g = worldGravity();
    float up, flight;
    if (zibbi->mKind == Zibbi::Purple) {
        up = h / (t / 2.0f) + (t / 2.0f) * g / 2.0f;
        flight = up / g / 2.0f;
    } else {
        up = g / 2.0f * t + h / t;
        flight = up / g;
    }
    Vector3f across(target.x - from.x, 0.0f, target.z - from.z);
    const float distance = across.normalise();
    Vector3f v = across * (distance / (2.0f * flight));
    v.y = up;
    if (mIdleTime <= 0.0f && !locked) v = v + Vector3f(targetVelocity.x, 0.0f, targetVelocity.z);
    zibbi->targetVelocity = v;
    zibbi->velocity = v;
    if (navi_frame::squadLogOn()) {
        std::printf("[Brimwater] throw: a kind %d Zibbet thrown at (%.0f %.0f %.0f)\n", zibbi->mKind, target.x,
                    target.y, target.z);
        std::fflush(stdout);
    }
}

bool Navi::disband() {
    if (!gameSystem || !(gameSystem->mFlags & kDismissAllowed)) return false;
    // No Zibbi stays in a quirk's motion through a dismissal.
    ZibbiMgr::releaseAllQuirks();
    Navi* other = navi_peers::otherCaptain(*this);
    bool result = false;
    if (other && other != this) {
        // Asked before the interaction, which sends a follower walking.
        result = other->getStateID() == NSID_Follow;
        InteractKaisan kaisan(this);
        other->stimulate(kaisan);
    }
    Zibbi* collected[kPlateSlots];
    int count = 0;
    for (int i = 0; i < mPlate->mUsed && count < kPlateSlots; ++i) {
        Zibbi* zibbi = navi_peers::asSquadZibbi(mPlate->mSlots[i].creature);
        if (!zibbi || !zibbi->isAlive()) continue;
        ZibbiState* state = zibbi->getCurrState();
        if (!state || state->dismissable()) collected[count++] = zibbi;
    }
    if (count == 0 && !result) return false;
    if (soundObj) soundObj->startDismissCall();
    if (count == 0) return true;

    DismissGroup groups[kDismissGroups];
    for (int i = 0; i < count; ++i) {
        DismissGroup& g = groups[collected[i]->mKind % kDismissGroups];
        g.centre = g.centre + collected[i]->getPosition();
        ++g.count;
    }
    for (DismissGroup& g : groups) {
        if (g.count == 0) continue;
        g.centre = g.centre * (1.0f / float(g.count));
        g.radius = kGroupSpacing * std::sqrt(float(g.count));
    }
    spreadGroups(groups, *this, other == this ? nullptr : other);
    for (int i = 0; i < count; ++i) {
        Zibbi* zibbi = collected[i];
        const DismissGroup& g = groups[zibbi->mKind % kDismissGroups];
        zibbi->startSound(kSoundDismissed, false);
        ZibbiAI::ActFreeArg free;
        free.gatherFirst = true;
        free.gatherPoint = g.centre;
        free.gatherRadius = g.radius;
        if (zibbi->mBrain) zibbi->mBrain->start(Zibbi::kActionFree, &free);
    }
    dismissTimer = kDismissFrames;
    return true;
}

} // namespace Game
