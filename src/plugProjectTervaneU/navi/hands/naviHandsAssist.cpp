// The swing throw's aim assist: among the lockable objects near the swing's
// landing, the best match turns the throw towards itself and stretches or
// shortens it, by a weight that falls off away from the swing's direction.
// A target the throw's own arc already meets is left alone. The developer
// probe prints how the assist answers a fan of test swings.
#include <cmath>
#include <cstdio>
#include <optional>

#include "Game/Navi/Navi.h"
#include "Game/Navi/NaviLockOn.h"
#include "Game/Navi/NaviMgr.h"
#include "Game/ScopeTimer.h"
#include "naviHandsRecords.h"
#include "src/plugProjectTervaneU/navi/naviLockablesWalk.h"
#include "sysMath.h"

namespace Game {

namespace {

constexpr float kNaviHandsAssistDegrees = 57.29578f;
constexpr float kShortestSwing = 10.0f;
constexpr float kNoScore = 1e9f;
// The pre-filter's generous margins round the swing.
constexpr float kBehindSwing = -5.0f;
constexpr float kFilterSlack = 10.0f + 48.0f + 20.0f;
constexpr float kSideSlack = 48.0f + 20.0f;
constexpr float kShortestAlong = 15.0f;
constexpr float kMostAngleWiden = 3.0f;
constexpr float kTolSlack = 10.0f;
constexpr float kNearMetres = 5.0f;
constexpr float kNearFullShare = 0.3f;
constexpr float kNearStretch = 3.5f;
constexpr float kGroundSpread = 120.0f;
constexpr float kArcPartLift = 4.0f;
constexpr float kHitSlack = 5.0f;
constexpr float kHitRadiusGrow = 10.0f;
// The probe looks at targets 3-12 m away, from a little over the captain.
constexpr float kProbeNearest = 45.0f, kProbeFarthest = 190.0f, kProbeLift = 15.0f;
constexpr int kProbeWidest = 14, kNaviHandsAssistProbeStep = 2;

struct Working {
    Vector3f origin;
    Vector3f landing;
    float dist, dirX, dirZ;
    float cone, along, pull, weightScale;
    float nearLimit, sideMargin, tanCone;
    bool nearRule;
    float arcApex;
    bool arcRisesOnly;
};

struct Best {
    Creature* object = nullptr;
    NaviAimPart part;
    float score = kNoScore;
    float angle = 0.0f, allowed = 0.0f, c = 0.0f, targetDist = 0.0f, w = 0.0f;
    bool nearOne = false;
};

struct Search {
    Best best;
    Creature* arcTarget = nullptr;
    NaviAimPart arcPart;
    int32_t lockables = 0;
    int32_t near = 0;
};

float along(const Working& k, const Vector3f& p) { return (p.x - k.origin.x) * k.dirX + (p.z - k.origin.z) * k.dirZ; }
float side(const Working& k, const Vector3f& p) { return k.dirX * (p.z - k.origin.z) - k.dirZ * (p.x - k.origin.x); }

bool passesFilter(const Working& k, float a, float s, float r) {
    if (a > (k.along + 1.0f) * k.dist + r + kFilterSlack) return false;
    const float cone = (a > 0.0f ? a : 0.0f) * k.tanCone;
    const float wide = r + k.sideMargin;
    return std::fabs(s) <= (cone > wide ? cone : wide) + kSideSlack;
}

// Where the throw's own arc passes the part's distance along the swing.
bool arcMeets(const Working& k, const NaviAimPart& part, float e, float c) {
    if (!part.upInAir || !(k.arcApex > 0.0f) || e > k.dist + part.radius) return false;
    const float g = hands::worldGravity();
    const float top = (k.origin.y > k.landing.y ? k.origin.y : k.landing.y) + k.arcApex;
    const float vUp = std::sqrt(2.0f * g * (top - k.origin.y));
    float t = vUp / g;
    if (!k.arcRisesOnly) t += std::sqrt(2.0f * (top - k.landing.y) / g);
    float y = k.origin.y;
    if (k.dist >= 1.0f && t > 0.0f) {
        const float tau = t * (k.dist < e ? k.dist : e) / k.dist;
        y = k.origin.y + vUp * tau - g * tau * tau / 2.0f;
    }
    const float dy = y + kArcPartLift - part.position.y;
    return std::sqrt(c * c + dy * dy) <= part.radius;
}

struct Judged {
    bool candidate = false; // all but the ground's height
    float score = 0.0f, angle = 0.0f, allowed = 0.0f, w = 0.0f;
    bool nearOne = false;
};

// A cone-rule part this far outside the widest cone (cone + 3 degrees) is
// rejected before its angle is measured; nearer the edge the exact angle
// decides.
constexpr float kConeEdgeSlack = 1.001f;

// The angle, near-one and distance rules on a part at e along and c across.
// The cheap tests come first: most parts near a swing fail one of them, and
// one whose distance share of the score alone does not beat `best` cannot
// beat it at all.
Judged judge(const Working& k, float e, float c, float r, float best) {
    Judged j;
    float tol = k.along * k.dist + r + kTolSlack;
    const float off = std::fabs(c) - r;
    j.nearOne = k.nearRule && e < k.dist && e <= k.nearLimit && k.dist <= (r + e) * kNearStretch && off <= k.sideMargin;
    if (j.nearOne) {
        const float m = k.sideMargin;
        j.w = off <= kNearFullShare * m ? 1.0f : (m - off) / (m - kNearFullShare * m);
        const float reach = k.dist - e + r + kTolSlack;
        tol = tol > reach ? tol : reach;
    } else if (k.weightScale <= 0.0f || std::fabs(c) > e * k.tanCone * kConeEdgeSlack) {
        return j;
    }
    const float miss = std::fabs(e - k.dist);
    if (miss > tol || !(miss / tol < best)) return j;
    j.angle = std::atan2(std::fabs(c), e) * kNaviHandsAssistDegrees;
    const float widen = std::atan2(r / 2.0f, e) * kNaviHandsAssistDegrees;
    j.allowed = k.cone + (widen < kMostAngleWiden ? widen : kMostAngleWiden);
    if (!j.nearOne && j.angle > j.allowed) return j;
    j.candidate = true;
    j.score = miss / tol + (j.nearOne ? 1.0f - j.w : j.angle / j.allowed);
    return j;
}

// What the pre-filter asked of the object it let through: where it stands
// and its target radius, which the closer look takes instead of asking
// again.
struct Asked {
    Vector3f position;
    float radius = 0.0f;
};

// Where the part stands along (e) and across (c) the swing and how the
// rules judge it there: nothing more is asked of the object.
struct FirstLook {
    float e = 0.0f, c = 0.0f;
    Judged j;
    bool beats = false;
};

FirstLook firstLook(const Working& k, const NaviAimPart& part, float r, float best) {
    FirstLook f;
    f.e = along(k, part.position);
    f.c = side(k, part.position);
    if (f.e < kShortestAlong) return f;
    f.j = judge(k, f.e, f.c, r, best);
    f.beats = f.j.candidate && f.j.score < best;
    return f;
}

// Whether an object that aims where it stands (`part`, as the pre-filter
// asked it) may change the search after `f`: it may meet the throw's arc or
// beat the best. One that may not is passed by before its ground is asked.
bool mayChangeSearch(const Working& k, const NaviAimPart& part, const FirstLook& f) {
    if (f.e < kShortestAlong) return false;
    const bool mayMeetArc = k.arcApex > 0.0f && f.e <= k.dist + part.radius && std::fabs(f.c) <= part.radius;
    return mayMeetArc || f.beats;
}

// The closer look's end, after `f`: false when the throw's own arc meets the
// object (the search ends).
bool finishLook(const Working& k, Creature& object, NaviAimPart part, bool aimsElsewhere, const FirstLook& f,
                Search& s) {
    if (f.e < kShortestAlong) return true;
    if (!aimsElsewhere) {
        if (!mayChangeSearch(k, part, f)) return true;
        part = Navi::getAimPart(&object);
    }
    if (arcMeets(k, part, f.e, f.c)) {
        s.arcTarget = &object;
        s.arcPart = part;
        return false;
    }
    if (!f.beats || std::fabs(part.ground - k.landing.y) > kGroundSpread) return true;
    const float targetDist = distance2D(k.origin.x, k.origin.z, part.position.x, part.position.z);
    s.best = Best{&object, part, f.j.score, f.j.angle, f.j.allowed, f.c, targetDist, f.j.w, f.j.nearOne};
    return true;
}

bool aimsElsewhere(const Creature& object) { return object.typeID == Creature::kTypePellet && object.captureMatrix; }

// The part as the pre-filter asked it: where the object stands, of its
// target radius.
NaviAimPart askedPart(const Asked& asked) {
    NaviAimPart part;
    part.position = asked.position;
    part.radius = asked.radius;
    return part;
}

// False when the throw's own arc meets the object: the search ends. Only a
// held pellet aims elsewhere than where it stands; any other object that
// can neither meet the arc nor beat the best is passed by before its
// ground is asked.
bool evaluate(const Working& k, Creature& object, const Asked& asked, Search& s) {
    s.near += 1;
    const bool elsewhere = aimsElsewhere(object);
    const NaviAimPart part = elsewhere ? Navi::getAimPart(&object) : askedPart(asked);
    return finishLook(k, object, part, elsewhere, firstLook(k, part, asked.radius, s.best.score), s);
}

// Whether the object passes the pre-filter round the swing; keeps its
// position and target radius for the closer look. Inline in both walks: it runs for every
// lockable.
[[gnu::always_inline]] inline bool nearSwing(const Working& k, Creature& object, Asked& asked) {
    const Vector3f p = object.getPosition();
    // Behind the swing needs no radius to be passed by.
    const float a = along(k, p);
    if (a < kBehindSwing) return false;
    asked.position = p;
    asked.radius = Navi::getTargetRadius(&object);
    return passesFilter(k, a, side(k, p), asked.radius);
}

// Every lockable counted: the timer's report gives their number.
bool visitCounting(const Working& k, Creature& object, Search& s) {
    s.lockables += 1;
    Asked asked;
    return !nearSwing(k, object, asked) || evaluate(k, object, asked, s);
}

// A gathered enemy the pre-filter let through: `evaluate` when it is
// lockable, but asked whether it is only once the rules' first look (which
// asks it nothing) finds it may change the search. An enemy is no held
// pellet, so it aims where it stands. Every question is a pure one, so the
// search comes to the same end; only the near count differs, which the
// reported call alone takes, from the plain walk.
bool lookAtEnemy(const Working& k, Creature& enemy, const Asked& asked, Search& s) {
    const NaviAimPart part = askedPart(asked);
    const FirstLook f = firstLook(k, part, asked.radius, s.best.score);
    if (!mayChangeSearch(k, part, f) || !lockables::isEnemyLockable(enemy)) return true;
    return finishLook(k, enemy, part, false, f, s);
}

// The common case: the far objects are passed by before the questions of
// whether they are lockable, and the gathered enemies near the swing are
// asked only when they may change the search (every question is a pure one,
// so the objects that change it, and their order, are the same); the items
// are walked as `lockables::walkNear` walks them.
void naviHandsAssistSearchNear(const Working& k, Search& s) {
    Asked asked; // of the object `nearSwing` last let through
    const auto visitEnemy = [&](Creature * enemy) __attribute__((always_inline)) {
        return !nearSwing(k, *enemy, asked) || lookAtEnemy(k, *enemy, asked, s);
    };
    if (!walkEnemiesGathered(visitEnemy) || !lockableItems) return;
    const auto visitItem = [&](Creature& object) {
        return !nearSwing(k, object, asked) || evaluate(k, object, asked, s);
    };
    lockables::walkItems(*lockableItems, visitItem);
}

float weightOf(const Working& k, const Best& b) {
    if (b.nearOne) return b.w < 1.0f ? b.w : 1.0f;
    const float half = b.allowed / 2.0f;
    float w = b.angle <= half ? 1.0f : (b.allowed - b.angle) / half;
    w = w < 0.0f ? 0.0f : (w > 1.0f ? 1.0f : w);
    return w * k.weightScale;
}

void logArcMeets(const Search& s) {
    std::printf("[Brimwater] aim assist: none - the throw's own arc meets %s (%s, %.0f units up) as swung\n",
                s.arcTarget->getCreatureName(), s.arcPart.description, s.arcPart.position.y - s.arcPart.ground);
}

void logOnto(const Working& k, const Best& b, float turn, float newDist, float weight, bool hit) {
    const float diff = b.targetDist - k.dist;
    std::printf(
        "[Brimwater] aim assist: onto %s %.0f units out, %.1f deg off the swing, %.0f units %s: turned %.1f deg, %.0f "
        "-> %.0f units (weight %.2f)%s",
        b.object->getCreatureName(), b.targetDist, b.angle, std::fabs(diff),
        b.targetDist <= k.dist ? "nearer" : "farther", turn, k.dist, newDist, weight,
        b.nearOne ? " - a near one: the throw comes down on it" : "");
    const float up = b.part.position.y - b.part.ground;
    if (hit)
        std::printf(" - up to %s, %.0f units over the ground", b.part.description, up);
    else if (b.part.upInAir)
        std::printf(" (%s is %.0f units up: missed by the assisted landing)", b.part.description, up);
    std::printf("\n");
}

float applyBest(const Working& k, const Best& b, Vector3f& landing, float& outTurn, float* outPart, bool log) {
    const float weight = weightOf(k, b);
    if (!(weight > 0.0f)) return 0.0f;
    float turn = b.angle * weight;
    if (b.c < 0.0f) turn = -turn;
    const float rad = turn / kNaviHandsAssistDegrees;
    const float cs = tableCos(rad), sn = tableSin(rad);
    const float nx = k.dirX * cs - k.dirZ * sn;
    const float nz = k.dirZ * cs + k.dirX * sn;
    const float diff = b.targetDist - k.dist;
    float move = diff;
    if (!(b.nearOne && diff <= 0.0f)) {
        const float most = k.pull * k.dist;
        move = diff < -most ? -most : (diff > most ? most : diff);
    }
    const float newDist = k.dist + move * weight;
    landing.x = k.origin.x + nx * newDist;
    landing.z = k.origin.z + nz * newDist;
    outTurn = turn;
    bool hit = false;
    if (outPart && b.part.upInAir &&
        distance2D(landing.x, landing.z, b.part.position.x, b.part.position.z) <= b.part.radius + kHitSlack) {
        landing.x = b.part.position.x;
        landing.z = b.part.position.z;
        outPart[0] = b.part.position.x;
        outPart[1] = b.part.position.y;
        outPart[2] = b.part.position.z;
        outPart[3] = b.part.radius + kHitRadiusGrow;
        hit = true;
    }
    if (log) logOnto(k, b, turn, newDist, weight, hit);
    return weight;
}

Vector3f naviHandsAssistTurned(float x, float z, float degrees) {
    const float rad = degrees / kNaviHandsAssistDegrees;
    const float cs = tableCos(rad), sn = tableSin(rad);
    return Vector3f(x * cs - z * sn, 0.0f, z * cs + x * sn);
}

Creature* probeTarget(const Vector3f& pos, float& bestDistance) {
    Creature* found = nullptr;
    lockables::walk([&](Creature& object) {
        const Vector3f p = object.getPosition();
        const float d = distance2D(pos.x, pos.z, p.x, p.z);
        if (d > kProbeNearest && d < kProbeFarthest && (!found || d < bestDistance)) {
            found = &object;
            bestDistance = d;
        }
        return true;
    });
    return found;
}

void probeSwing(const Vector3f& origin, const Vector3f& pos, const Vector3f& target, float d, int degrees, float f,
                float turn, float alongShare, float pull) {
    const Vector3f dirT((target.x - pos.x) / d, 0.0f, (target.z - pos.z) / d);
    const Vector3f way = naviHandsAssistTurned(dirT.x, dirT.z, float(degrees));
    Vector3f landing(origin.x + way.x * d * f, pos.y, origin.z + way.z * d * f);
    float outTurn = 0.0f;
    float part[4] = {};
    const float w =
        Navi::assistThrow(origin, landing, turn, alongShare, pull, 1.0f, outTurn, true, -1.0f, false, part, true);
    const float lx = landing.x - origin.x, lz = landing.z - origin.z;
    const float off = std::atan2(dirT.x * lz - dirT.z * lx, dirT.x * lx + dirT.z * lz) * kNaviHandsAssistDegrees;
    std::printf(
        "[Brimwater] assist probe: swung %+3d deg at %.0f%% of its distance -> lands %5.1f units out, %+5.1f deg off, "
        "%5.1f units from it (weight %.2f)%s\n",
        degrees, 100.0f * f, distance2D(origin.x, origin.z, landing.x, landing.z), off,
        distance2D(landing.x, landing.z, target.x, target.z), w, part[3] > 0.0f ? " - up at its part in the air" : "");
}

} // namespace

float Navi::assistThrow(const Vector3f& origin, Vector3f& landing, float cone, float alongShare, float pull,
                        float weightScale, float& outTurn, bool nearRule, float arcApex, bool arcRisesOnly,
                        float* outPart, bool log) {
    outTurn = 0.0f;
    if (outPart)
        for (int i = 0; i < 4; ++i) outPart[i] = 0.0f;
    const float dist = distance2D(origin.x, origin.z, landing.x, landing.z);
    if (dist < kShortestSwing || cone <= 0.0f) return 0.0f;
    const float unit = hands::unitsPerMetre();
    const Working k{origin,
                    landing,
                    dist,
                    (landing.x - origin.x) / dist,
                    (landing.z - origin.z) / dist,
                    cone,
                    alongShare,
                    pull,
                    weightScale,
                    kNearMetres * unit,
                    (cone / 9.0f) * unit,
                    std::tan((cone + 3.0f) / kNaviHandsAssistDegrees),
                    nearRule,
                    arcApex,
                    arcRisesOnly};
    Search s;
    std::optional<ScopeTimer> timer;
    if (!log) timer.emplace(&quickThrowArcAssistStats, s.lockables, s.near);
    if (!log && quickThrowArcAssistStats.reportsAtNextCall())
        lockables::walk([&](Creature& object) { return visitCounting(k, object, s); });
    else
        naviHandsAssistSearchNear(k, s);
    if (s.arcTarget) {
        if (log) logArcMeets(s);
        return 0.0f;
    }
    if (!s.best.object) return 0.0f;
    return applyBest(k, s.best, landing, outTurn, outPart, log);
}

void Navi::probeAssist(float turn, float alongShare, float pull) {
    Navi* navi = hands::activeCaptain();
    if (!navi) return;
    const Vector3f pos = navi->position;
    float d = 0.0f;
    Creature* target = probeTarget(pos, d);
    if (!target) {
        std::printf("[Brimwater] assist probe: nothing 3-12 m away\n");
        return;
    }
    const Vector3f origin(pos.x, pos.y + kProbeLift, pos.z);
    const Vector3f at = target->getPosition();
    std::printf("[Brimwater] assist probe: %s %.0f units away (radius %.1f), turn %.1f deg, along %.2f, pull %.2f\n",
                target->getCreatureName(), d, getTargetRadius(target), turn, alongShare, pull);
    for (float f : {1.0f, 0.75f, 1.25f})
        for (int degrees = -kProbeWidest; degrees <= kProbeWidest; degrees += kNaviHandsAssistProbeStep)
            probeSwing(origin, pos, at, d, degrees, f, turn, alongShare, pull);
}

} // namespace Game
