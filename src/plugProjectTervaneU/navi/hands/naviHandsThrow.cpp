// The swing throw from a hand: a ballistic arc from the hand to the landing
// (bent by the aim assist, or up to a creature's raised part), the Zibbi
// launched along it, and a record that follows the flight until it lands.
// Zibbis plucked by hand are followed the same way.
#include <cmath>
#include <cstdio>

#include "CollInfo.h"
#include "Game/Navi/NaviMgr.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "Game/Zibbi/ZibbiState.h"
#include "naviHandsRecords.h"
#include "Sys/Sphere.h"
#include "sysMath.h"
#include "src/plugProjectTervaneU/system/systemFrameTime.h"

namespace Game::hands {

namespace {

// Ground is looked for from this far above the higher end of the throw.
constexpr float kGroundAsk = 110.0f;
constexpr float kNoMapAbove = 60.0f;
// The ground below a target is looked for from this far above the target.
constexpr float kRaisedAsk = 50.0f;
// A target higher over its ground than this is aimed at where it is, not at the ground below.
constexpr float kRaisedAbove = 12.0f;
constexpr float kRaisedClearance = 20.0f;
// Lower limit of the factor that flattens a shortened throw in launch().
constexpr float kShortestApexScale = 0.6f;
// The arc's top over the higher end is kept at least this high: with an
// apex factor of 0 or below, or a zero throw height, no speed would be
// finite without it.
constexpr float kLowestApex = 0.5f;
// A Zibbi still in flight after this many seconds is reported as landed, which frees its record.
constexpr float kThrowFlightLimit = 6.0f;
constexpr float kPluckFlightLimit = 5.0f;
constexpr float kPluckLogStep = 0.25f;

// The path's two ends and what launch() needs to shape it. `clearance` counts when `raised` is
// set: the least height of the arc's top over the aim.
struct Arc {
    Vector3f start;
    Vector3f aim;
    bool raised = false;
    float clearance = 0.0f;
    float asked = 0.0f; // horizontal distance asked for
};

float flatDistance(const Vector3f& a, const Vector3f& b) { return distance2D(a.x, a.z, b.x, b.z); }

// The aim's height on the ground under it.
void landOnGround(Arc& arc) {
    const float top = arc.aim.y > arc.start.y ? arc.aim.y : arc.start.y;
    arc.aim.y = groundUnder(Vector3f(arc.aim.x, top + kGroundAsk, arc.aim.z), top + kNoMapAbove);
}

// Picks the aim from the target if there is one, else from the direction and distance. A target at
// height 40 over ground at 10 is 30 up, more than kRaisedAbove, so its own height is kept; lower
// ones are dropped to the ground.
void chooseAim(Arc& arc, float dirX, float dirZ, float distance, const Vector3f* target) {
    if (target) {
        const float ground = groundUnder(Vector3f(target->x, target->y + kRaisedAsk, target->z), target->y);
        if (target->y - ground > kRaisedAbove) {
            arc.aim = *target;
            arc.raised = true;
            arc.clearance = kRaisedClearance;
            arc.asked = flatDistance(arc.aim, arc.start);
            return;
        }
        arc.aim = Vector3f(target->x, target->y, target->z);
    } else {
        arc.aim = arc.start + Vector3f(dirX, 0.0f, dirZ) * distance;
    }
    landOnGround(arc);
    // Noted before the aim assist can move the aim: launch() compares this with the final distance
    // to see whether the throw got shorter.
    arc.asked = flatDistance(arc.aim, arc.start);
}

// Meant for arcs that are not raised yet. The fourth value of `part` tells the outcome: above 0,
// the first three are a raised point to aim at and the fourth is the clearance over it.
void assist(Arc& arc, Zibbi& z, float apex, const BwAssistParms& parms, bool nearRule, bool log, BwThrowPlan& plan) {
    float part[4] = {};
    float turn = 0.0f;
    plan.assistWeight = Navi::assistThrow(arc.start, arc.aim, parms.cone, parms.along, parms.pull, parms.weightScale,
                                          turn, nearRule, apex, z.mKind == Zibbi::Purple, part, log);
    plan.assistTurn = turn;
    if (part[3] > 0.0f) {
        arc.aim = Vector3f(part[0], part[1], part[2]);
        arc.raised = true;
        arc.clearance = part[3];
        return;
    }
    // The aim may have moved sideways, so its height is looked up again.
    landOnGround(arc);
}

struct Launch {
    float vy = 0.0f;
    float flightTime = 0.0f;
    float apex = 0.0f; // over the higher end
};

// Turns the two ends and the wanted height into an upward speed and a flight time. From 30 to 0
// with an apex of 80 and gravity 1000, the top is at 110: vy is sqrt(2000 * 80) = 400, the rise
// takes 0.4 s and the fall sqrt(220 / 1000) = 0.47 s.
Launch launch(const Arc& arc, float apex, bool risesOnly) {
    const float b = flatDistance(arc.aim, arc.start);
    float a = 1.0f;
    // A throw shortened from its asked distance gets a flatter arc. From 200 down to 100 the apex
    // is scaled by 0.71; down to 50 it would be 0.5, which the limit lifts to 0.6. Asked distances
    // of 1 or less skip this and its division.
    if (arc.asked > 1.0f && b < arc.asked) {
        a = std::sqrt(b / arc.asked);
        if (a < kShortestApexScale) a = kShortestApexScale;
    }
    float top = apex * a;
    const float s = arc.start.y, e = arc.aim.y;
    const float m = s > e ? s : e;
    if (arc.raised) {
        // For a raised aim the apex counts from the start, unless the clearance over the aim asks
        // for more. With start 0, aim 100, apex 80 and clearance 20, the top is at 120, which is
        // 20 over the higher end.
        const float high = top + s, clear = arc.clearance + e;
        top = (high > clear ? high : clear) - m;
    }
    // Written as a negated test so that a NaN is replaced as well.
    if (!(top >= kLowestApex)) top = kLowestApex;
    const float g = worldGravity();
    Launch out;
    out.apex = top;
    out.vy = std::sqrt(2.0f * g * (m + top - s));
    const float fall = std::sqrt(2.0f * (m + top - e) / g);
    // With `risesOnly` the time ends at the top of the arc. fly() divides the flat distance by it,
    // so the Zibbi is over the aim when it stops rising.
    out.flightTime = risesOnly ? out.vy / g : out.vy / g + fall;
    return out;
}

void printBodyLineOnce(Zibbi& z) {
    Records& r = state().records;
    if (r.bodyLinePrinted) return;
    r.bodyLinePrinted = true;
    Sys::Sphere ball;
    // Centre and radius start as the bare position and 0, so a Zibbi without a collision tree
    // still prints defined numbers.
    ball.center = z.position;
    ball.radius = 0.0f;
    if (z.collTree) z.collTree->getBoundingSphere(ball);
    std::printf("[Brimwater] a thrown Zibbet's body: a ball of radius %.1f, %.1f units over its feet (scale %.2f)\n",
                ball.radius, ball.center.y - z.position.y, z.getBaseScale());
}

ThrowRecord& freeThrowRecord() {
    for (ThrowRecord& r : state().records.throws)
        if (!r.zibbi) return r;
    // With all slots busy the first is given up: its throw flies on, but its landing goes
    // unreported.
    return state().records.throws[0];
}

// Position, speed and facing are written after throwZibbi(), so the arc's own values are the ones
// that stand when the flying state begins.
void fly(Zibbi& z, Navi& captain, const Arc& arc, const Launch& l) {
    captain.throwZibbi(&z, arc.aim);
    z.setPosition(arc.start, true);
    const float g = worldGravity();
    // Half a frame's gravity is added to the upward speed, 16.7 at gravity 1000 and a frame of
    // 1/30 s. It makes up for the height lost against the smooth curve when speed is stepped
    // before position.
    const Vector3f v((arc.aim.x - arc.start.x) / l.flightTime, l.vy + g * systemFrameTime() / 2.0f,
                     (arc.aim.z - arc.start.z) / l.flightTime);
    z.velocity = v;
    z.targetVelocity = v;
    // With x before z, yaw 0 looks along +z, the same convention alongFacing() uses.
    z.faceDir = std::atan2(v.x, v.z);
    z.changeState(Zibbi::kStateFlying, nullptr);
}

void record(int hand, Zibbi& z, const Arc& arc, const BwThrowPlan& plan, float gameApexHeight, float apexFactor) {
    ThrowRecord& r = freeThrowRecord();
    // The counter lies outside the stage's records and is raised before use, so numbers start at 1
    // and run on when the records are cleared.
    r = ThrowRecord{&z, arc.start, arc.aim, 0.0f, plan.flightTime, ++state().throwCounter};
    std::printf(
        "[Brimwater] throw #%d: hand %d, kind %d from (%.1f %.1f %.1f) to (%.1f %.1f %.1f), %.0f units, apex %.0f "
        "over the start (the game's %.0f x %.2f), %.2f s%s%s\n",
        r.number, hand, z.mKind, arc.start.x, arc.start.y, arc.start.z, arc.aim.x, arc.aim.y, arc.aim.z,
        flatDistance(arc.aim, arc.start), plan.apexOverStart, gameApexHeight, apexFactor, plan.flightTime,
        plan.assistWeight > 0.0f ? " (aim assist)" : "", arc.raised ? " - to its part up in the air" : "");
}

// The creature's part the Zibbi holds on to, if it sticks to one.
const char* stuckPartName(Zibbi& z) { return z.stickPart ? z.stickPart->tag.getStr() : "-"; }

// Returns true while the flight should be followed further; on false followThrows() empties the
// record. Liveness is tested before the pointer is read, as the Zibbi may be gone since the last
// frame.
bool followThrow(ThrowRecord& r, float dt) {
    r.time += dt;
    if (!isLiveZibbi(r.zibbi)) {
        std::printf("[Brimwater] throw #%d: gone before it landed\n", r.number);
        return false;
    }
    Zibbi& z = *r.zibbi;
    // Comes before the state test, so catching hold of a creature ends the record even if the
    // state still says flying.
    if (z.stickTarget) {
        const float over = z.position.y - groundUnder(z.position, z.position.y);
        std::printf(
            "[Brimwater] throw #%d hit %s after %.2f s (planned %.2f): holds on to its part '%s', %.0f units over the "
            "ground, %.0f units from the start\n",
            r.number, z.stickTarget->getCreatureName(), r.time, r.planned, stuckPartName(z), over,
            flatDistance(z.position, r.start));
        return false;
    }
    const int st = z.getStateID();
    if ((st == Zibbi::kStateFlying || st == Zibbi::kStateHipDrop) && r.time < kThrowFlightLimit) return true;
    std::printf(
        "[Brimwater] throw #%d landed after %.2f s (planned %.2f): %.0f units from the start (aimed %.0f), %.1f from "
        "the aim point; state %d action %d\n",
        r.number, r.time, r.planned, flatDistance(z.position, r.start), flatDistance(r.aim, r.start),
        flatDistance(z.position, r.aim), st, z.getCurrActionID());
    return false;
}

struct Split {
    float ahead, side;
};

// Splits a flat offset into the parts along and across a yaw. At yaw 0 the offset (3, 4) in x and
// z gives 4 ahead and 3 to the side; at a quarter turn it gives 3 ahead and -4 to the side.
Split alongFacing(const Vector3f& offset, float face) {
    const float s = std::sin(face), c = std::cos(face);
    return {offset.x * s + offset.z * c, offset.x * c - offset.z * s};
}

Vector3f bodyCentre(Zibbi& z) {
    Sys::Sphere ball;
    ball.center = z.position;
    if (z.collTree) z.collTree->getBoundingSphere(ball);
    return ball.center;
}

bool followPluck(PluckRecord& r, float dt) {
    const float before = r.time;
    r.time += dt;
    if (!isLiveZibbi(r.zibbi)) return false;
    Zibbi& z = *r.zibbi;
    if (z.getStateID() == Zibbi::kStateNukare && r.time < kPluckFlightLimit) {
        // True in the frame that crosses a multiple of the step: going from 0.24 to 0.27 s the
        // floor goes from 0 to 1 and one line is printed.
        if (logHold() && std::floor(r.time / kPluckLogStep) > std::floor(before / kPluckLogStep)) {
            const Vector3f body = bodyCentre(z) - r.sprout;
            const Split sp = alongFacing(body, r.faceAtPluck);
            std::printf(
                "[Brimwater] plucked, in flight %.2f s: its body %.1f ahead of the way it faced, %.1f to its side, "
                "%.1f up; facing now %.2f (was %.2f)\n",
                r.time, sp.ahead, sp.side, body.y, z.faceDir, r.faceAtPluck);
        }
        return true;
    }
    const Vector3f off = z.position - r.sprout;
    const float toX = r.sprout.x - r.handX, toZ = r.sprout.z - r.handZ;
    const float toLength = std::sqrt(toX * toX + toZ * toZ);
    // The landing offset projected on the way from the hand to the sprout. With the hand at z 0,
    // the sprout at 10 and the landing at 4, this is -6, so 6 back toward the hand. A sprout right
    // at the hand gives no direction, hence the 0.
    const float along = toLength > 0.001f ? (off.x * toX + off.z * toZ) / toLength : 0.0f;
    const Split sp = alongFacing(off, r.faceAtPluck);
    std::printf(
        "[Brimwater] plucked: it landed after %.2f s, %.1f units from the sprout (%.1f along the way from you to it), "
        "%.1f from you; %.1f ahead of the way it faced, %.1f to its side; state %d action %d\n",
        r.time, std::sqrt(off.x * off.x + off.z * off.z), along,
        distance2D(z.position.x, z.position.z, r.handX, r.handZ), sp.ahead, sp.side, z.getStateID(),
        z.getCurrActionID());
    return false;
}

// The hand number is checked before it indexes the records. `captain` and `z` are filled in even
// when the answer is no, so use them after a true.
bool throwableInHand(int hand, Navi*& captain, Zibbi*& z) {
    if (!validHand(hand)) return false;
    captain = activeCaptain();
    z = state().records.hands[hand].zibbi;
    return captain && isHeldLive(z) && z->isThrowable();
}

} // namespace

// Same sum as Navi::getThrowApex(), for one Zibbi: here `v` is the rise time and `u` the speed.
// With height 100, landing time 1 and gravity 1000 the apex is 101.25; Purple's halved time gives
// u = 525 and 137.8.
float gameApex(Zibbi& zibbi, Navi& captain) {
    const float h = zibbi.getThrowHeight();
    const float g = worldGravity();
    float v = captain.mParms->naviParms.landingTime.value / 2.0f;
    if (zibbi.mKind == Zibbi::Purple) v /= 2.0f;
    if (!(g > 0.0f && v > 0.0f)) return h;
    const float u = h / v + g * v / 2.0f;
    return u * u / (2.0f * g);
}

// Assigning an empty record clears its Zibbi pointer, which is what marks the slot free for
// freeThrowRecord().
void followThrows(float frameTime) {
    for (ThrowRecord& r : state().records.throws)
        if (r.zibbi && !followThrow(r, frameTime)) r = ThrowRecord{};
}

void followPlucks(float frameTime) {
    for (PluckRecord& r : state().records.plucks)
        if (r.zibbi && !followPluck(r, frameTime)) r = PluckRecord{};
}

} // namespace Game::hands

using namespace Game;
using namespace Game::hands;

// Plans a throw and, unless `planOnly` is set, carries it out. Returns 1 with the plan filled in,
// or 0 with it cleared. A plan-only call leaves the Zibbi in the hand and its hop running.
int bw_hands_throw(int hand, float dirX, float dirZ, float distance, const Vector3f* target,
                   const BwAssistParms& assistParms, float apexFactor, bool planOnly, BwThrowPlan* plan) {
    GameHeapScope heaps;
    BwThrowPlan local;
    BwThrowPlan& out = plan ? *plan : local;
    out = BwThrowPlan{};
    // Comes before any record is read, since the records hold plain pointers into the stage.
    bw_hands_check_stage();
    Navi* captain = nullptr;
    Zibbi* z = nullptr;
    if (!throwableInHand(hand, captain, z)) return 0;
    Arc arc;
    if (planOnly) {
        arc.start = z->position;
    } else {
        // The hop must end before the position is read, or the arc would start from a point midway
        // through it.
        finishHop(hand);
        arc.start = bw_hands_keep_on_this_side(captain, z->position);
    }
    chooseAim(arc, dirX, dirZ, distance, target);
    const float apexHeight = gameApex(*z, *captain);
    const float apex = apexHeight * apexFactor;
    if (!arc.raised) assist(arc, *z, apex, assistParms, target == nullptr, !planOnly, out);
    const Launch l = launch(arc, apex, z->mKind == Zibbi::Purple);
    // Catches zero, negative, infinite and NaN results while the hand's record is still set, so a
    // refused throw leaves the Zibbi held.
    if (!(l.flightTime > 0.0f) || !std::isfinite(l.flightTime) || !std::isfinite(arc.aim.x) ||
        !std::isfinite(arc.aim.z)) {
        // The assist may already have written its weight and turn.
        out = BwThrowPlan{};
        return 0;
    }
    const float over = arc.aim.y - arc.start.y;
    out.aim = arc.aim;
    out.flightTime = l.flightTime;
    out.start = arc.start;
    // launch() gives the apex over the higher end; this turns it into height over the start. An
    // aim 30 higher with an apex of 50 gives 80, one 30 lower gives 50.
    out.apexOverStart = (over > 0.0f ? over : 0.0f) + l.apex;
    if (planOnly) return 1;
    // Emptied before fly() changes the Zibbi's state, so the hand no longer claims it during the
    // launch.
    state().records.hands[hand].zibbi = nullptr;
    printBodyLineOnce(*z);
    fly(*z, *captain, arc, l);
    record(hand, *z, arc, out, apexHeight, apexFactor);
    return 1;
}

// Starts following a pluck and returns the slot used. When all slots are taken the first is
// overwritten. A null Zibbi leaves the slot free.
int bw_hands_track_pluck(Zibbi* zibbi, const Vector3f& sprout, float handX, float handZ) {
    bw_hands_check_stage();
    PluckRecord* plucks = state().records.plucks;
    int index = 0;
    for (int i = 0; i < kPluckRecords; ++i)
        if (!plucks[i].zibbi) {
            index = i;
            break;
        }
    plucks[index] = PluckRecord{zibbi, sprout, handX, handZ, 0.0f, zibbi ? zibbi->faceDir : 0.0f};
    return index;
}
