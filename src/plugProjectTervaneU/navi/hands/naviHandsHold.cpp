// A tracked hand takes a squad Zibbi where it touched it, or calls one that
// hops into it; the Zibbi hangs at the hand every frame until the grip opens
// and it is set down gently on the ground below, then rejoins the squad and
// cannot be taken again for a moment.
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "Game/Zibbi/AIConstants.h"
#include "Game/GameSystem.h"
#include "Game/Map/MapMgr.h"
#include "Game/Navi/NaviMgr.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "SysShape/Animator.h"
#include "SysShape/AnimMgr.h"
#include "SysShape/Model.h"
#include "Game/Navi/gameCPlate.h"
#include "Game/hooks/vr_controls.h"
#include "Game/Zibbi/ZibbiState.h"
#include "naviHandsRecords.h"
#include "src/plugProjectTervaneU/navi/naviPeers.h"
#include "SysShape/hooks/vr_controls.h"
#include "sysMath.h"
#include "src/plugProjectTervaneU/system/systemFrameTime.h"

namespace Game::hands {

namespace {

// The body model that decides what a hand touches, in colour scales above
// the feet.
constexpr float kBodyLow = 1.0f, kBodyHigh = 5.5f, kBodyRadius = 2.6f;
constexpr float kHeadHeight = 9.8f, kHeadRadius = 3.6f;
// The stem begins where the head's sphere ends: 9.8 + 3.6 = 13.4.
constexpr float kStemLow = 13.4f, kStemHigh = 19.0f, kStemRadius = 1.8f;
// Where the grip's allowed radius steps from body to head to stem.
constexpr float kGripBodyTop = 6.2f;
// Limits for the grip height, and the share of the body part's radius a grip may sit off the axis.
constexpr float kGripLow = 3.0f, kGripHigh = 20.0f, kGripInset = 0.6f;
// A touch looks this far round the point, and feet this far above or below.
constexpr float kTouchSide = 12.0f, kTouchFeetAbove = 4.0f, kTouchFeetBelow = 30.0f;
// A hop's duration limits in seconds, and its arc height as a share of the distance covered.
constexpr float kHopShortest = 0.1f, kHopLongest = 0.26f, kHopArc = 0.3f;
// A touched Zibbi slides into the hand in this time, without an arc.
constexpr float kTouchHop = 0.08f;
constexpr float kAboveGround = 0.5f;
// The ground is asked for from this far above the point where the hand opened.
constexpr float kSetDownAsk = 50.0f;
// Limits of the fall time in seconds, and the drop at or below which the Zibbi is put back at
// once.
constexpr float kSetDownShortest = 0.12f, kSetDownLongest = 0.8f, kSetDownMinDrop = 0.5f;
// Seconds during which a Zibbi that was put back cannot be grabbed again.
constexpr float kLetGoTime = 0.4f;
constexpr float kHoldLogPeriod = 0.25f, kFollowLogPeriod = 0.5f;
constexpr float kWallLiftCaptain = 8.0f, kWallLift = 5.0f, kWallRadius = 4.0f;
constexpr uint32_t kSoundHop = 10297;
constexpr uint32_t kSoundPutBack = 10244;
constexpr uint32_t kHeldVoices[] = {10242, 10347};
constexpr int kVoiceStopRounds = 3;

// Shared by everything below. A new stage replaces its records, while the cached switches survive.
HandState g_state;

// A negative cache means the variable has not been looked up yet. Being set is what counts, so a
// value of 0 also turns the switch on.
bool readSwitch(int8_t& cached, const char* name) {
    if (cached < 0) cached = std::getenv(name) ? 1 : 0;
    return cached != 0;
}

float clampf(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Distance from the point to a vertical segment on the Zibbi's axis.
float axisDistance(const Vector3f& p, const Vector3f& feet, float low, float high) {
    // Clamping the height picks the nearest point of the segment. For a segment from 1 to 5.5
    // above the feet, a point at height 8 is measured from 5.5, and one at height 3 straight
    // sideways.
    const float y = clampf(p.y, feet.y + low, feet.y + high);
    return (p - Vector3f(feet.x, y, feet.z)).length();
}

// Distance from the point to the surface of the nearest body part, negative inside it. At scale 1,
// a point 9.8 up and 5 off the axis scores 5 - 3.6 = 1.4 from the head, less than from the body or
// stem.
float touchScore(Zibbi& zibbi, const Vector3f& p) {
    const float s = zibbi.getBaseScale();
    const Vector3f feet = zibbi.position;
    const float body = axisDistance(p, feet, kBodyLow * s, kBodyHigh * s) - kBodyRadius * s;
    const float head = (p - Vector3f(feet.x, feet.y + kHeadHeight * s, feet.z)).length() - kHeadRadius * s;
    const float stem = axisDistance(p, feet, kStemLow * s, kStemHigh * s) - kStemRadius * s;
    const float nearer = body < head ? body : head;
    return nearer < stem ? nearer : stem;
}

// Compares pointers without following them. Null would match an empty hand, so callers pass a real
// Zibbi.
bool inAnyHand(const Zibbi* zibbi) {
    for (const HandRecord& h : g_state.records.hands)
        if (h.zibbi == zibbi) return true;
    return false;
}

// The result points into the records and stops being meaningful once putBack or a stage change
// clears that record.
SetDownRecord* setDownOf(const Zibbi* zibbi) {
    for (SetDownRecord& r : g_state.records.setDowns)
        if (r.zibbi && r.zibbi == zibbi) return &r;
    return nullptr;
}

bool letGoRunning(const Zibbi* zibbi) {
    for (const LetGoSlot& slot : g_state.records.letGo)
        if (slot.zibbi == zibbi && slot.timer > 0.0f) return true;
    return false;
}

// Rules out a Zibbi that is already in a hand, on its way down or only just let go, so two records
// cannot claim the same one. A free Zibbi may be taken by anyone, one in formation only by its own
// captain.
bool isGrabbable(Zibbi& z, Navi* captain) {
    if (!z.isAlive() || !z.countsDeath() || z.isMovieActor()) return false;
    if (inAnyHand(&z) || setDownOf(&z) || letGoRunning(&z) || !z.isThrowable()) return false;
    const int st = z.getStateID();
    if (st != Zibbi::kStateWalk && st != Zibbi::kStateEmotion) return false;
    const int action = z.getCurrActionID();
    return action == Zibbi::kActionFree || (action == Zibbi::kActionFormation && z.mCaptain == captain);
}

// A free flag of zero marks a pool slot in use. Without a manager nothing is visited.
template <class F>
void forEachLiveZibbi(F&& visit) {
    if (!zibbiMgr) return;
    for (int i = 0; i < zibbiMgr->capacity; ++i)
        if (zibbiMgr->freeFlags[i] == 0) visit(zibbiMgr->objects[i]);
}

struct Touch {
    Zibbi* zibbi = nullptr;
    float score = 0.0f;
};

// Finds the best-scoring Zibbi within reach, but holds on to the one remembered for this hand so
// the choice does not flicker between neighbours. With a margin of 0.5 and the remembered one at
// 1.0, a rival at 0.7 loses and one at 0.4 wins. The remembered one must still be grabbable and in
// reach itself.
Touch bestTouch(int hand, Navi* captain, const Vector3f& p, float reach, float margin) {
    Touch best, last;
    Zibbi* remembered = g_state.records.lastCandidate[hand];
    forEachLiveZibbi([&](Zibbi& z) {
        if (!isGrabbable(z, captain)) return;
        // A plain box test before the three-part score: up to 12 to the side, with the feet from
        // 30 below the point to 4 above it.
        if (std::fabs(z.position.x - p.x) > kTouchSide || std::fabs(z.position.z - p.z) > kTouchSide) return;
        if (z.position.y > p.y + kTouchFeetAbove || z.position.y < p.y - kTouchFeetBelow) return;
        const float score = touchScore(z, p);
        if (score > reach) return;
        if (&z == remembered) last = {&z, score};
        if (!best.zibbi || score < best.score) best = {&z, score};
    });
    // The remembered one keeps the hand unless another is clearly nearer.
    if (last.zibbi && best.zibbi != last.zibbi && !(best.score < last.score - margin)) return last;
    return best;
}

// Searches the captain's squad by ground distance, ignoring height. It is stricter than a touch,
// since the Zibbi must be in the walk state. A negative colour accepts all kinds.
Zibbi* nearestSquadZibbi(Navi& captain, const Vector3f& p, float radius, int colour) {
    Zibbi* best = nullptr;
    float bestDistance = radius;
    for (Zibbi* z : navi_peers::squadZibbis(captain)) {
        if (!isLiveZibbi(z) || z->getStateID() != Zibbi::kStateWalk || !isGrabbable(*z, &captain)) continue;
        if (colour >= 0 && z->mKind != colour) continue;
        const float d = distance2D(z->position.x, z->position.z, p.x, p.z);
        // A Zibbi exactly at the radius still counts; among equal distances the first one found
        // stays.
        if (d <= bestDistance && (!best || d < bestDistance)) {
            best = z;
            bestDistance = d;
        }
    }
    return best;
}

// The part of the body the grip lands on bounds how far off the axis it
// may sit.
float gripRadius(float height, float s) {
    // At scale 1, height 5 allows the body's 2.6, height 10 the head's 3.6 and height 15 the
    // stem's 1.8.
    if (height < kGripBodyTop * s) return kBodyRadius * s;
    if (height <= kStemLow * s) return kHeadRadius * s;
    return kStemRadius * s;
}

// Stores where the hand holds the Zibbi, relative to its feet, pulling the grip inwards when the
// hand is too far off the axis. At scale 1, a hand 10 up and 5 off may sit 0.6 * 3.6 = 2.16 off,
// so the offset shrinks to that in the same direction. The height is clamped first because it
// decides which part's radius applies.
void gripByTouch(HandRecord& h, Zibbi& z, const Vector3f& handPoint) {
    const float s = z.getBaseScale();
    const float g = clampf(handPoint.y - z.position.y, kGripLow * s, kGripHigh * s);
    const float allowed = kGripInset * gripRadius(g, s);
    float dx = handPoint.x - z.position.x;
    float dz = handPoint.z - z.position.z;
    const float length = std::sqrt(dx * dx + dz * dz);
    if (length > allowed && length > 0.0f) {
        dx *= allowed / length;
        dz *= allowed / length;
    }
    h.offsetX = dx;
    h.offsetZ = dz;
    h.gripHeight = g;
}

// The offset is not turned here, so this fits the moment of taking, before the hand has rotated.
Vector3f gripPoint(const HandRecord& h, const Zibbi& z) {
    return Vector3f(z.position.x + h.offsetX, z.position.y + h.gripHeight, z.position.z + h.offsetZ);
}

// Where the held Zibbi's feet go for the hand at this pose.
Vector3f gripTarget(const HandRecord& h, const Vector3f& hand, float yaw) {
    // Turns the stored offset by how far the hand has rotated since the grip, then subtracts it
    // from the hand. After a quarter turn an offset of (2, 0) becomes (0, -2), which puts the feet
    // 2 towards +z from the hand.
    const float t = yaw - h.gripYaw;
    const float c = std::cos(t), s = std::sin(t);
    return Vector3f(hand.x - (h.offsetX * c + h.offsetZ * s), hand.y - h.gripHeight,
                    hand.z - (h.offsetZ * c - h.offsetX * s));
}

// Both the current and the wanted velocity are zeroed so that no earlier movement carries on while
// the position is being set from here.
void holdStill(Zibbi& z, const Vector3f& at) {
    z.setPosition(at, true);
    z.velocity = Vector3f();
    z.targetVelocity = Vector3f();
}

// Lifts the feet to just over the ground when the hand is lower, and otherwise leaves the height
// alone. Without a map the position is used as given.
void placeAt(Zibbi& z, Vector3f at, float yaw) {
    if (mapMgr) {
        const float floor = mapMgr->getMinY(at) + kAboveGround;
        if (at.y < floor) at.y = floor;
    }
    holdStill(z, at);
    z.faceDir = yaw;
}

// A fresh record also drops the grip and any hop under way.
void clearHand(HandRecord& h) { h = HandRecord{}; }

// Reads the translation column of the joint's world matrix. A missing model or joint gives a zero
// offset, which is what the log then prints.
Vector3f jointOffset(Zibbi& z, const char* name) {
    SysShape::Joint* joint = z.model ? z.model->getJoint(name) : nullptr;
    if (!joint) return Vector3f();
    pc_mtx34& m = *joint->getWorldMatrix();
    return Vector3f(m[0][3], m[1][3], m[2][3]) - z.position;
}

int motionOf(const Zibbi& z) { return z.mainAnimator.animation ? int(z.mainAnimator.animation->id) : -1; }

void logHoldProbe(const char* text, int hand, Zibbi& z, const Vector3f* fist) {
    const Vector3f stem = jointOffset(z, "happajnt1");
    const Vector3f head = jointOffset(z, "headjnt");
    const Vector3f leg = jointOffset(z, "rlegjnt");
    std::printf(
        "[Brimwater] hold probe (%s): hand %d kind %d state %d anim %d frame %.1f lod 0x%x | from its feet: stem "
        "(%.1f %.1f %.1f) head (%.1f %.1f %.1f) right leg (%.2f %.2f %.2f)",
        text, hand, z.mKind, z.getStateID(), motionOf(z), z.mainAnimator.frame, unsigned(z.getLODInfo()), stem.x,
        stem.y, stem.z, head.x, head.y, head.z, leg.x, leg.y, leg.z);
    if (fist) {
        const Vector3f f = *fist - z.position;
        const Vector3f fs = f - stem;
        std::printf(" | the fist from its feet (%.1f %.1f %.1f), from its stem (%.1f %.1f %.1f)", f.x, f.y, f.z, fs.x,
                    fs.y, fs.z);
    }
    std::printf("\n");
}

// Does nothing while either hand still holds a Zibbi, so a caller has to empty its hand first. The
// pending mark is cleared past the manager check, and until then bw_hands_frame keeps trying.
void stopHeldVoice(const char* reason) {
    for (const HandRecord& h : g_state.records.hands)
        if (h.zibbi) return;
    if (!naviMgr) return;
    g_state.records.heldVoicePending = 0;
    int playing = 0, left = 0;
    for (int i = 0; i < naviMgr->capacity; ++i) {
        if (naviMgr->freeFlags[i] != 0) continue;
        Navi* navi = &naviMgr->objects[i];
        for (int round = 0; round < kVoiceStopRounds; ++round)
            for (uint32_t id : kHeldVoices) {
                // Counted before the stop, so the first total covers what was found playing over
                // the rounds and the second what remains after them.
                if (navi->playSounds.played(id) && navi->playSounds.lastStopped != id) ++playing;
                navi->stopPlaySound(id);
            }
        for (uint32_t id : kHeldVoices)
            if (navi->playSounds.played(id) && navi->playSounds.lastStopped != id) ++left;
    }
    std::printf("[Brimwater] the held voice stops (%s): %d playing, %d left\n", reason, playing, left);
}

// A Zibbi already listed has its timer restarted rather than taking a second slot. Otherwise the
// slot with the least time left is overwritten.
void putIntoLetGo(Zibbi* z) {
    LetGoSlot* slot = nullptr;
    for (LetGoSlot& s : g_state.records.letGo)
        if (s.zibbi == z) slot = &s;
    if (!slot) {
        slot = &g_state.records.letGo[0];
        for (LetGoSlot& s : g_state.records.letGo)
            if (s.timer < slot->timer) slot = &s;
    }
    slot->zibbi = z;
    slot->timer = kLetGoTime;
}

// Begins the descent, or puts the Zibbi back on the spot when no record is free. The duration is
// that of a free fall, sqrt(2 * drop / gravity), within limits: a drop of 20 under a gravity of
// 250 takes 0.4 s. The Zibbi keeps its hanged state until putBack runs.
void startSetDown(int hand, Zibbi& z, const Vector3f& from) {
    SetDownRecord* record = nullptr;
    for (SetDownRecord& r : g_state.records.setDowns)
        if (!r.zibbi) {
            record = &r;
            break;
        }
    if (!record) {
        SetDownRecord once{&z, from, from, 0.0f, 0.0f};
        putBack(once);
        return;
    }
    // Without a map the point's own height is the answer, which makes the drop zero.
    const float ground = groundUnder(Vector3f(from.x, from.y + kSetDownAsk, from.z), from.y);
    const float drop = from.y - ground;
    const float duration = drop > kSetDownMinDrop
                               ? clampf(std::sqrt(2.0f * drop / worldGravity()), kSetDownShortest, kSetDownLongest)
                               : 0.0f;
    *record = SetDownRecord{&z, from, Vector3f(from.x, ground, from.z), 0.0f, duration};
    std::printf("[Brimwater] set down: hand %d, kind %d, %.1f units to the ground (%.2f s) [%p]\n", hand, z.mKind, drop,
                duration, static_cast<void*>(&z));
    // Small drops, and ground above the starting point, end here in the same call.
    if (duration == 0.0f) putBack(*record);
}

// Moves the Zibbi down by the square of the elapsed share, like a fall from rest: halfway through
// the time it has covered a quarter of the drop.
bool placeSetDown(SetDownRecord& r, float dt) {
    r.time += dt;
    // A zero duration counts as finished, which also avoids dividing by it.
    const float b = (r.duration <= 0.0f || r.time >= r.duration) ? 1.0f : r.time / r.duration;
    holdStill(*r.zibbi, Vector3f(r.from.x, r.from.y + (r.to.y - r.from.y) * b * b, r.from.z));
    // putBack clears the record, so nothing may read it afterwards.
    if (r.time >= r.duration) putBack(r);
    return true;
}

// Puts the held Zibbi at the hand for this frame. False means that play has stopped and the hand
// was emptied.
bool placeInHand(HandRecord& h, int hand, float dt) {
    Zibbi& z = *h.zibbi;
    if (!bw_play_in_play()) {
        clearHand(h);
        return false;
    }
    Vector3f at;
    float yaw = 0.0f;
    // Without a pose the Zibbi stays where it was, still held, and a hop does not advance.
    if (!handPose(hand, at, yaw)) return true;
    Vector3f target = gripTarget(h, at, yaw);
    // Blends from the start of the hop to the hand as it is now, so the end follows a moving hand.
    // At a quarter of the time the Zibbi has covered about 0.16 of the way and is at three
    // quarters of the arc's height; the arc peaks at the middle and is back to zero at the end.
    if (h.hopTime < h.hopDuration) {
        h.hopTime += dt;
        const float t = clampf(h.hopTime / h.hopDuration, 0.0f, 1.0f);
        const float e = (3.0f - 2.0f * t) * t * t;
        target = h.hopStart + (target - h.hopStart) * e;
        target.y += 4.0f * h.hopHeight * t * (1.0f - t);
    }
    placeAt(z, target, yaw);
    return true;
}

void countDownLetGo(float dt) {
    for (LetGoSlot& slot : g_state.records.letGo) {
        // The time stands still while the same Zibbi is being set down.
        if (slot.timer <= 0.0f || setDownOf(slot.zibbi)) continue;
        slot.timer -= dt;
        if (slot.timer <= 0.0f) slot = LetGoSlot{};
    }
}

void dropStaleSetDowns() {
    // When the game has moved a Zibbi out of the hanged state, its record is forgotten without
    // putBack, which would change its state once more.
    for (SetDownRecord& r : g_state.records.setDowns)
        if (r.zibbi && !isHeldLive(r.zibbi)) r = SetDownRecord{};
}

// Empties hands whose Zibbi died, vanished or changed state, so the hand can take another.
void dropHandsTheGameTook() {
    for (int i = 0; i < kHands; ++i) {
        HandRecord& h = g_state.records.hands[i];
        if (!h.zibbi || isHeldLive(h.zibbi)) continue;
        // Asked before the record is cleared, because the message needs the old pointer.
        const bool gone = !isLiveZibbi(h.zibbi);
        std::printf("[Brimwater] hand %d: the game took its Zibbet (%s)\n", i,
                    gone ? "gone" : "it left the hand's state");
        clearHand(h);
    }
}

void logHeldProbes(float dt) {
    Records& r = g_state.records;
    r.holdLogTimer += dt;
    // The timer goes back to zero instead of keeping the remainder, so lines are at least a period
    // apart.
    if (r.holdLogTimer < kHoldLogPeriod) return;
    r.holdLogTimer = 0.0f;
    for (int i = 0; i < kHands; ++i) {
        if (!r.hands[i].zibbi || !isLiveZibbi(r.hands[i].zibbi)) continue;
        Vector3f fist;
        float yaw = 0.0f;
        const bool tracked = handPose(i, fist, yaw);
        logHoldProbe("held", i, *r.hands[i].zibbi, tracked ? &fist : nullptr);
    }
}

struct FollowSpread {
    int free = 0, held = 0;
    float nearest = 0.0f, sum = 0.0f, farthest = 0.0f;
};

// Reports how closely the squad follows. Zibbis in a hand or on their way down are counted apart,
// so they do not distort the distances.
void logFollowLine(float dt) {
    Records& r = g_state.records;
    r.followLogTimer += dt;
    if (r.followLogTimer < kFollowLogPeriod) return;
    r.followLogTimer = 0.0f;
    Navi* captain = activeCaptain();
    if (!captain || !captain->mPlate) return;
    FollowSpread s;
    for (Zibbi* z : navi_peers::squadZibbis(*captain)) {
        if (inAnyHand(z) || setDownOf(z)) {
            ++s.held;
            continue;
        }
        const float d = distance2D(z->position.x, z->position.z, captain->position.x, captain->position.z);
        // The first free Zibbi sets the minimum whatever its distance; otherwise the initial zero
        // would win.
        s.nearest = s.free == 0 || d < s.nearest ? d : s.nearest;
        s.farthest = d > s.farthest ? d : s.farthest;
        s.sum += d;
        ++s.free;
    }
    const Vector3f at = captain->position;
    // The first line of a stage has no earlier position and reports zero movement.
    const float moved =
        r.hasFollowPosition ? distance2D(at.x, at.z, r.lastFollowPosition.x, r.lastFollowPosition.z) : 0.0f;
    const Vector3f centre = captain->mPlate->mCentre;
    std::printf(
        "[Brimwater] follow: the captain at (%.0f %.0f), %.0f units since the last line; squad %d + %d in a hand: "
        "nearest %.0f, mean %.0f, farthest %.0f units from him; the plate's middle %.0f from him\n",
        at.x, at.z, moved, s.free, s.held, s.nearest, s.free ? s.sum / float(s.free) : 0.0f, s.farthest,
        distance2D(centre.x, centre.z, at.x, at.z));
    r.lastFollowPosition = at;
    r.hasFollowPosition = true;
}

const char* hopSuffix(int kind, bool hops) {
    if (kind == 1) return "";
    return hops ? " (it hops in)" : " (in reach)";
}

// A hop runs while its time is below its duration, so equal values mean there is none.
void startHop(HandRecord& h, Zibbi& z, float duration, float height) {
    h.hopStart = z.position;
    h.hopDuration = duration;
    h.hopHeight = height;
    h.hopTime = 0.0f;
}

} // namespace

HandState& state() { return g_state; }
bool logHold() { return readSwitch(g_state.logHold, "BRIMWATER_LOG_HOLD"); }
bool logFollow() { return readSwitch(g_state.logFollow, "BRIMWATER_LOG_FOLLOW"); }
bool validHand(int hand) { return hand == 0 || hand == 1; }

// Checks that the address lies in the pool before using it as an index and does not follow the
// pointer, so a stale one can be asked about. It tells that the slot is in use.
bool isLiveZibbi(const Zibbi* zibbi) {
    if (!zibbi || !zibbiMgr || !zibbiMgr->objects) return false;
    const Zibbi* first = zibbiMgr->objects;
    if (zibbi < first || zibbi >= first + zibbiMgr->capacity) return false;
    return zibbiMgr->freeFlags[zibbi - first] == 0;
}

// The liveness test comes first because the others read the object. Leaving the hanged state ends
// a hold, whoever caused it.
bool isHeldLive(Zibbi* zibbi) {
    return isLiveZibbi(zibbi) && zibbi->isAlive() && zibbi->getStateID() == Zibbi::kStateHanged;
}

Navi* activeCaptain() { return naviMgr ? naviMgr->getActiveNavi() : nullptr; }

// Values of 1 or less give way to the fallback, which keeps the division in startSetDown sound.
float worldGravity() {
    const float g = aiGravity();
    return g > 1.0f ? g : kFallbackGravity;
}

float unitsPerMetre() {
    const float m = bw_play_units_per_metre();
    return m > 1.0f ? m : kDefaultUnitsPerMetre;
}

float groundUnder(const Vector3f& point, float fallback) { return mapMgr ? mapMgr->getMinY(point) : fallback; }

bool handPose(int hand, Vector3f& position, float& yaw) {
    Navi* captain = activeCaptain();
    const float dt = systemFrameTime();
    // The captain's travel during one frame goes along with the request, so the hand's position
    // takes his movement into account.
    const float gx = captain ? captain->velocity.x * dt : 0.0f;
    const float gz = captain ? captain->velocity.z * dt : 0.0f;
    float p[3];
    if (!bw_play_hand_world_position(hand, gx, gz, p, &yaw)) return false;
    position = Vector3f(p[0], p[1], p[2]);
    return true;
}

// Ends a running hop by putting the Zibbi straight into the hand, so a release starts from there
// and not from the middle of the arc. Without a pose it stays where it is, but the hop still
// counts as over.
void finishHop(int hand) {
    HandRecord& h = g_state.records.hands[hand];
    if (h.hopTime >= h.hopDuration) return;
    if (!isLiveZibbi(h.zibbi)) {
        clearHand(h);
        return;
    }
    h.hopTime = h.hopDuration;
    Vector3f at;
    float yaw = 0.0f;
    if (handPose(hand, at, yaw)) placeAt(*h.zibbi, gripTarget(h, at, yaw), yaw);
}

void putBack(SetDownRecord& record) {
    Zibbi* z = record.zibbi;
    const Vector3f to = record.to;
    // Cleared before the Zibbi is handed over, so setDownOf no longer finds it; the two values
    // needed later were copied first.
    record = SetDownRecord{};
    if (!z) return;
    // Starts the pause before the next grab. It applies with and without an active captain.
    putIntoLetGo(z);
    if (Navi* captain = activeCaptain())
        Navi::setDownZibbi(captain, z, to);
    else
        z->changeState(Zibbi::kStateWalk, nullptr);
    z->startSound(kSoundPutBack, true);
}

} // namespace Game::hands

using namespace Game;
using namespace Game::hands;

// Drops all records when the manager, object pool, map, serial or section status differs from the
// last call, because the stored pointers belong to the old stage. The entry points call it before
// they touch a record. The first call clears as well, but prints nothing.
void bw_hands_check_stage() {
    StageIdentity now;
    now.zibbiMgr = zibbiMgr;
    now.objects = zibbiMgr ? zibbiMgr->objects : nullptr;
    now.map = mapMgr;
    now.serial = ZibbiMgr::stageSerial();
    // No section reports a stage number yet: -1 inside one, -2 outside.
    now.stage = gameSystem && gameSystem->mSection ? -1 : -2;
    HandState& s = state();
    if (s.hasStage && s.stage == now) return;
    const bool hadStage = s.hasStage;
    s.stage = now;
    s.hasStage = true;
    s.records = Records{};
    if (hadStage) std::printf("[Brimwater] hands: a new stage - nothing of the last one is held, ringed or followed\n");
}

// Takes a Zibbi into the hand and returns its kind, or -1 when none was taken. Kind 1 takes what
// the hand touches; other kinds call the nearest squad member, which hops over. The state changes
// here, but the Zibbi is moved by later calls of bw_hands_update_held.
int bw_hands_take(int hand, int kind, const Vector3f& handPoint, const Vector3f& reachPoint, float reach, float margin,
                  int colour, float searchRadius, float hopSpeed, float hopHeightLimit, float* hopDuration,
                  float* distance) {
    GameHeapScope heaps;
    bw_hands_check_stage();
    // Both outputs are zeroed before the first check, so a refused call leaves no old values in
    // them.
    if (hopDuration) *hopDuration = 0.0f;
    if (distance) *distance = 0.0f;
    if (!validHand(hand)) return -1;
    Navi* captain = activeCaptain();
    HandRecord& h = state().records.hands[hand];
    if (!captain || !zibbiMgr || !captain->mPlate || isHeldLive(h.zibbi)) return -1;
    // A pointer left from a hold that has ended would otherwise make inAnyHand rule that Zibbi
    // out.
    h.zibbi = nullptr;
    Zibbi* z = nullptr;
    if (kind == 1) {
        z = bestTouch(hand, captain, reachPoint, reach, margin).zibbi;
    } else {
        // The chosen colour is preferred; if none is near enough, another kind is taken.
        if (colour >= 0) z = nearestSquadZibbi(*captain, handPoint, searchRadius, colour);
        if (!z) z = nearestSquadZibbi(*captain, handPoint, searchRadius, -1);
    }
    if (!z) return -1;
    clearHand(h);
    Vector3f fist;
    float yaw = 0.0f;
    // gripTarget measures the hand's later turning from this angle; without a pose the Zibbi's own
    // facing stands in.
    h.gripYaw = handPose(hand, fist, yaw) ? yaw : z->faceDir;
    if (kind == 1)
        gripByTouch(h, *z, handPoint);
    else
        h.gripHeight = kClearedGripHeight * z->getBaseScale();
    // A free Zibbi gets this captain, while one that already has a captain keeps him.
    if (!z->mCaptain) z->mCaptain = captain;
    if (logHold()) logHoldProbe(kind == 1 ? "taken, as it stood" : "called, as it stood", hand, *z, &handPoint);
    z->changeState(Zibbi::kStateHanged, nullptr);
    state().records.heldVoicePending = 1;
    // Set after the state change, so the record names the Zibbi once it is in the hanged state
    // that isHeldLive asks for.
    h.zibbi = z;
    const float d = (handPoint - gripPoint(h, *z)).length();
    bool hops = false;
    // A called Zibbi more than 2 away hops: 60 units at a speed of 300 take 0.2 s, with an arc of
    // 18 unless the limit is lower. A touched one more than 1 away slides in briefly. Anything
    // nearer is placed at the next update.
    if (kind != 1 && d > 2.0f && hopSpeed > 0.0f) {
        const float arc = kHopArc * d;
        startHop(h, *z, clampf(d / hopSpeed, kHopShortest, kHopLongest), arc < hopHeightLimit ? arc : hopHeightLimit);
        z->startSound(kSoundHop, true);
        hops = true;
    } else if (kind == 1 && d > 1.0f) {
        startHop(h, *z, kTouchHop, 0.0f);
    }
    if (hopDuration) *hopDuration = h.hopDuration;
    if (distance) *distance = d;
    std::printf(
        "[Brimwater] hand %d %s a kind %d Zibbet (chosen %d) from %.0f units%s, held %.1f up its body, %.1f off its "
        "middle [%p]\n",
        hand, kind == 1 ? "takes" : "calls", z->mKind, colour, d, hopSuffix(kind, hops), h.gripHeight,
        std::sqrt(h.offsetX * h.offsetX + h.offsetZ * h.offsetZ), static_cast<void*>(z));
    return z->mKind;
}

bool bw_hands_find_touch_candidate(int hand, const Vector3f& handPoint, float reach, float margin,
                                   Vector3f* candidate) {
    bw_hands_check_stage();
    if (!validHand(hand)) return false;
    Navi* captain = activeCaptain();
    Zibbi* z = captain && zibbiMgr ? bestTouch(hand, captain, handPoint, reach, margin).zibbi : nullptr;
    // Remembered even when nothing was found. bestTouch reads it on the next search and in
    // bw_hands_take, so the candidate shown is favoured when the grip closes.
    state().records.lastCandidate[hand] = z;
    if (!z) return false;
    if (candidate) *candidate = z->position;
    return true;
}

// More than a question: a record whose Zibbi is no longer held is cleared on the way.
int bw_hands_held_colour(int hand) {
    bw_hands_check_stage();
    if (!validHand(hand)) return -1;
    HandRecord& h = state().records.hands[hand];
    if (isHeldLive(h.zibbi)) return h.zibbi->mKind;
    clearHand(h);
    return -1;
}

// A hand of -1 stands for the throwing hand.
int bw_hands_held_colour_main(int hand) { return bw_hands_held_colour(hand == -1 ? bw_play_throwing_hand() : hand); }

// Positions one Zibbi for this frame, whether it is going down or in a hand. False means it is in
// neither, or that play has just stopped.
bool bw_hands_update_held(Zibbi* zibbi) {
    bw_hands_check_stage();
    if (!zibbi) return false;
    const float dt = systemFrameTime();
    if (SetDownRecord* r = setDownOf(zibbi)) return placeSetDown(*r, dt);
    for (int i = 0; i < kHands; ++i)
        if (state().records.hands[i].zibbi == zibbi) return placeInHand(state().records.hands[i], i, dt);
    return false;
}

// Opens the hand. A gentle release with an active captain starts the descent; otherwise the Zibbi
// goes straight back to walking where it is.
void bw_hands_release(int hand, int gently) {
    GameHeapScope heaps;
    bw_hands_check_stage();
    if (!validHand(hand)) return;
    finishHop(hand);
    HandRecord& h = state().records.hands[hand];
    Zibbi* z = h.zibbi;
    // Emptied before stopHeldVoice, which returns early while a hand still holds something.
    h.zibbi = nullptr;
    stopHeldVoice(gently ? "set down" : "let go");
    // When the game has already changed its state, the Zibbi is left alone.
    if (!isHeldLive(z)) return;
    Navi* captain = activeCaptain();
    if (captain && gently) {
        // The descent starts on the captain's side of a wall, even if the hand reached through it.
        startSetDown(hand, *z, bw_hands_keep_on_this_side(captain, z->position));
        return;
    }
    z->changeState(Zibbi::kStateWalk, nullptr);
}

bool bw_hands_is_held(Zibbi* zibbi) {
    bw_hands_check_stage();
    HandState& s = state();
    // The test switch makes held Zibbis answer as not held. The notice is printed once per stage,
    // since its mark lives in the records.
    if (readSwitch(s.heldWaits, "BRIMWATER_TEST_HELD_WAITS")) {
        if (!s.records.heldWaitsAnnounced) {
            s.records.heldWaitsAnnounced = true;
            std::printf(
                "[Brimwater] test: a Zibbet in a hand counts as one waiting by the captain (BRIMWATER_TEST_HELD_WAITS: "
                "the squad stops)\n");
        }
        return false;
    }
    // One that is being set down still counts as held.
    return zibbi && (inAnyHand(zibbi) || setDownOf(zibbi));
}

// Runs the upkeep once a frame: timers first, then records the game has overtaken, with throws and
// plucks followed in between.
void bw_hands_frame(float frameTime) {
    GameHeapScope heaps;
    bw_hands_check_stage();
    if (logHold()) logHeldProbes(frameTime);
    countDownLetGo(frameTime);
    dropStaleSetDowns();
    followThrows(frameTime);
    dropHandsTheGameTook();
    Records& r = state().records;
    // Comes after dropHandsTheGameTook because a hand emptied there did not pass through
    // bw_hands_release, which would have stopped the voice.
    if (r.heldVoicePending && !r.hands[0].zibbi && !r.hands[1].zibbi) stopHeldVoice("no Zibbet in either hand");
    followPlucks(frameTime);
    if (logFollow()) logFollowLine(frameTime);
}

// Traces a path from the captain to the point and returns where a wall stopped it, or the point
// itself when the way is clear or there is no map or captain.
Vector3f bw_hands_keep_on_this_side(Navi* navi, const Vector3f& point) {
    if (!mapMgr || !navi) return point;
    const Vector3f from = navi->position;
    const float lowest = from.y + kWallLiftCaptain;
    const float lift = point.y + kWallLift;
    MapPathCheck trace;
    // The path starts at the higher of 8 over the captain's feet and 5 over the point. With his
    // feet at 0, a point at 20 is traced level at 25, and one at 0 slopes from 8 down to 5.
    trace.start = Vector3f(from.x, lowest > lift ? lowest : lift, from.z);
    trace.end = Vector3f(point.x, point.y + kWallLift, point.z);
    trace.radius = kWallRadius;
    mapMgr->checkPath(trace);
    if (!trace.blocked) return point;
    std::printf("[Brimwater] let go at a wall: from %.0f units out to %.0f, on your side of it\n",
                distance2D(from.x, from.z, point.x, point.z), distance2D(from.x, from.z, trace.start.x, trace.start.z));
    // After a blocked check the start is read as the place reached, and the lift is taken off
    // again.
    return Vector3f(trace.start.x, trace.start.y - kWallLift, trace.start.z);
}

// Unlike a new stage, this also resets the cached switches and the remembered stage.
void bw_hands_reset_for_test() { state() = HandState{}; }
