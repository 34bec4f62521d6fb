// The tracked fist's punch: a ball moved along the fist's path through the
// world attacks the first creature part it touches, or a Pellet Blossom's
// stem; the aim probe answers where such a punch would land without hurting
// anything.
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "CollInfo.h"
#include "Delegate.h"
#include "Game/CellPyramid.h"
#include "Game/Interaction.h"
#include "Game/Navi/NaviMgr.h"
#include "Game/PlayData/PlayData.h"
#include "Game/hooks/vr_controls.h"
#include "Sys/Sphere.h"
#include "efx/TSimple.h"
#include "src/plugProjectTervaneU/creatures/enemyWalk.h"
#include "naviHandsRecords.h"
#include "src/plugProjectTervaneU/navi/naviPeers.h"
#include "sysMath.h"

// The sweep's collision callback: keeps the first part the ball touches.
struct BwPunchProbe {
    explicit BwPunchProbe(CollPart** slot_) : slot(slot_) {}
    // The slot must hold null before the check starts; once a part is in it, later parts are
    // ignored. The slot belongs to the caller and must outlive the probe.
    void keepFirst(CollPart* part) {
        if (!*slot) *slot = part;
    }
    CollPart** slot;
};

namespace Game {

namespace {

// The VR punch needs the captain's fight to have been unlocked.
constexpr int kNaviHandsPunchFightFlag = 35;
constexpr int kPunchGloveItem = 0;
constexpr float kGloveDamage = 1.5f;
constexpr int kPelletBlossom = 0;
constexpr uint32_t kNaviHandsPunchSoundSwing = 2048;
constexpr uint32_t kNaviHandsPunchSoundHit = 2049;
constexpr float kNearMissReach = 120.0f;
constexpr int kNearMissParts = 32;
constexpr int kNearMissSamples = 8;
// Added to the search span when plants are preselected by the distance to their position, so that
// one standing slightly beyond the span is still tested.
constexpr float kBlossomSlack = 20.0f;
constexpr int kBlossomParts = 16;
// Parts with a larger radius than this are not counted as belonging to the stem.
constexpr float kBlossomPartRadius = 30.0f;
constexpr float kStemAbove = 20.0f;
constexpr float kStemRadius = 4.0f;
constexpr int kStemSamples = 24;

// A negative cached value means the environment has not been asked yet. After the first call the
// answer is kept, so setting the variable later has no effect while the cache stands.
bool logPunch() {
    int8_t& cached = hands::state().logPunch;
    if (cached < 0) cached = std::getenv("BRIMWATER_LOG_PUNCH") ? 1 : 0;
    return cached != 0;
}

bool fightUnlocked() { return PlayData::hasGlobal() && playData().isDemoFlag(kNaviHandsPunchFightFlag); }

// The child is required as well as the tube flag, because the axis runs from the part to its child
// and nearestOnAxis reads that child unchecked.
bool isTube(const CollPart* part) { return part->isTube() && part->hasChild(); }

// The nearest point of a tube's axis and its radius there.
void nearestOnAxis(CollPart& part, const Vector3f& p, Vector3f& centre, float& radius) {
    CollPart& child = *part.getChild();
    const Vector3f a = part.center, ab = child.center - part.center;
    const float length2 = ab.sqrLength();
    // Projects the point onto the axis and clamps to its ends. On an axis 10 long, a point level
    // with the spot 4 along gives 40 / 100 = 0.4; radii 5 and 3 then blend to 4.2. An axis of
    // almost no length uses the part's own end rather than dividing by zero.
    float s = length2 <= 1e-6f ? 0.0f : (p - a).dot(ab) / length2;
    s = s < 0.0f ? 0.0f : (s > 1.0f ? 1.0f : s);
    centre = a + ab * s;
    radius = part.radius + (child.radius - part.radius) * s;
}

// Goes from the part's centre towards the ball's middle, at most one part radius far. With radius
// 5, a ball 8 away gives the point 5 out, and a ball 3 away gives the ball's own middle.
Vector3f impactPoint(const PunchContact& c) {
    Vector3f v = c.centre - c.part->center;
    const float length = v.length();
    if (!(length > 0.0f)) return c.part->center;
    const float reach = length < c.part->radius ? length : c.part->radius;
    return c.part->center + v * (reach / length);
}

void playOnCaptain(Navi& navi, uint32_t id) { navi.startPlaySound(id); }

// A null part means nothing has been measured yet, so the starting skin of 0 is not mistaken for a
// distance.
struct NearMiss {
    float skin = 0.0f;
    Creature* enemy = nullptr;
    CollPart* part = nullptr;
    Vector3f sample;
};

void measureEnemy(Creature& enemy, const Vector3f& from, const Vector3f& dir, float length, NearMiss& best) {
    CollPart* parts[kNearMissParts];
    const int count = enemy.collTree->getParts(parts, kNearMissParts);
    for (int i = 0; i < count; ++i) {
        // Tubes and childless parts are measured; a part that has children but is no tube is
        // passed over.
        if (!parts[i]->isTube() && parts[i]->hasChild()) continue;
        // Both ends are included, making nine samples: a path of 80 is measured at 0, 10, 20 and
        // so on up to 80.
        for (int k = 0; k <= kNearMissSamples; ++k) {
            const Vector3f p = from + dir * (float(k) * length / float(kNearMissSamples));
            const float skin = Navi::skinDistance(parts[i], p);
            if (!best.part || skin < best.skin) best = {skin, &enemy, parts[i], p};
        }
    }
}

// The logged distance runs from the ball's middle to the skin, so the ball's radius still has to
// be taken off: radius 10 and distance 14 mean a gap of 4. Nothing is printed if no enemy part was
// measured.
void logNearMiss(const Vector3f& from, const Vector3f& dir, float radius, float length) {
    NearMiss best;
    walkEnemies(-1, [&](Creature* enemy) {
        if (enemy->isAlive() && enemy->collTree && enemy->collTree->root &&
            distance2D(enemy->getPosition().x, enemy->getPosition().z, from.x, from.z) <= kNearMissReach)
            measureEnemy(*enemy, from, dir, length, best);
        return true;
    });
    if (!best.part) return;
    float s = 0.0f, c = 1.0f;
    // Both values are set again on failure in case the call changed them. With 0 and 1, ahead is
    // +z and right is -x in the log.
    if (!bw_play_head_facing(&s, &c)) s = 0.0f, c = 1.0f;
    Navi* navi = hands::activeCaptain();
    const Vector3f d = best.sample - (navi ? navi->position : Vector3f());
    const float m = hands::unitsPerMetre();
    std::printf(
        "[Brimwater] punch near: no touch - the ball (r %.1f) passed with its middle %.1f units from %s's skin (part "
        "'%s'; the ball %.2f m ahead, %.2f m right, %.2f m up of the captain)\n",
        radius, best.skin, best.enemy->getCreatureName(), best.part->tag.getStr(), (s * d.x + c * d.z) / m,
        (s * d.z - c * d.x) / m, d.y / m);
}

struct Stem {
    CollPart* base = nullptr;
    float top = 0.0f;
};

// The base is the lowest part that is not too large, and stays null if there is none. The top
// begins 20 above the plant's position and rises to the highest underside among those parts: a
// plant at height 0 with a part centred at 45 of radius 10 gets a top of 35.
Stem stemOf(Creature& plant) {
    CollPart* parts[kBlossomParts];
    const int count = plant.collTree->getParts(parts, kBlossomParts);
    Stem stem;
    stem.top = plant.getPosition().y + kStemAbove;
    for (int i = 0; i < count; ++i) {
        if (parts[i]->radius > kBlossomPartRadius) continue;
        if (!stem.base || parts[i]->center.y < stem.base->center.y) stem.base = parts[i];
        const float low = parts[i]->center.y - parts[i]->radius;
        if (low > stem.top) stem.top = low;
    }
    return stem;
}

struct StemHit {
    float t = 0.0f;
    Vector3f point;
    CollPart* base = nullptr;
};

// Samples the path from the fist outwards, so the first touch found is the nearest one along it. A
// span of 144 is tested every 6 units, and hit is unchanged when the answer is false.
bool touchStem(Creature& plant, const Vector3f& from, const Vector3f& dir, float radius, float span, StemHit& hit) {
    const Stem stem = stemOf(plant);
    if (!stem.base) return false;
    const float bottom = stem.base->center.y;
    const Vector3f root = plant.getPosition();
    for (int i = 0; i <= kStemSamples; ++i) {
        const float t = float(i) * span / float(kStemSamples);
        const Vector3f p = from + dir * t;
        // Clamping the ball's height to the stem gives the closest point on its upright axis, so a
        // ball slightly above the top or below the base can still touch.
        float y = p.y < bottom ? bottom : p.y;
        if (y > stem.top) y = stem.top;
        const Vector3f axis(root.x, y, root.z);
        // The foot of the stem is as thick as its base part, up to half that radius above the
        // part's centre. For a base centred at 2 with radius 8, that holds up to height 6, and the
        // thin stem radius applies above.
        const float stemRadius = y <= bottom + stem.base->radius * 0.5f ? stem.base->radius : kStemRadius;
        if ((p - axis).length() > radius + stemRadius) continue;
        Vector3f point = axis;
        const float dx = p.x - axis.x, dz = p.z - axis.z;
        const float side = std::sqrt(dx * dx + dz * dz);
        // Moves the point from the axis out to the stem's surface on the ball's side. A ball
        // almost on the axis has no usable side, so the axis point is kept.
        if (side > 0.001f) point = axis + Vector3f(dx, 0.0f, dz) * (stemRadius / side);
        hit = {t, point, stem.base};
        return true;
    }
    return false;
}

} // namespace

// Negative when the point is inside the part.
float Navi::skinDistance(CollPart* part, const Vector3f& point) {
    if (isTube(part)) {
        Vector3f centre;
        float radius = 0.0f;
        nearestOnAxis(*part, point, centre, radius);
        return (point - centre).length() - radius;
    }
    return (point - part->center).length() - part->radius;
}

// Moves the ball in steps shorter than half its radius, so it cannot jump over a part as large as
// itself. The first step with a contact ends the sweep; within one step the first creature in
// iteration order wins, not the closest. out is written only on true.
bool Navi::sweepPunchBall(const Vector3f& from, const Vector3f& dir, float radius, float length, PunchContact& out) {
    if (!cellPyramid) return false;
    int n = 0;
    if (length > 0.0f) {
        const float q = length / (radius * 0.5f);
        // A radius of 0 (or a path too long for its ball) takes no step.
        if (!(q >= 0.0f && q < float(INT_MAX))) return false;
        // Length 50 and radius 10 give q = 10 and n = 11, so twelve positions about 4.5 apart,
        // with both ends included. A length of 0 leaves n at 0 and tests the start alone.
        n = int(q) + 1;
    }
    for (int i = 0; i <= n; ++i) {
        const float t = n == 0 ? 0.0f : float(i) * length / float(n);
        const Vector3f centre = from + dir * t;
        const Sys::Sphere ball(centre, radius);
        CellIteratorArg arg(ball);
        CellIterator it(arg);
        for (it.first(); !it.isDone(); it.next()) {
            auto* creature = static_cast<Creature*>(*it);
            if (!creature->isLivingThing() || !creature->isAlive() || !creature->collTree) continue;
            // Starts as null for each creature, as the probe keeps a part only in an empty slot.
            CollPart* kept = nullptr;
            BwPunchProbe probe(&kept);
            Delegate1<BwPunchProbe, CollPart*> onPart(&probe, &BwPunchProbe::keepFirst);
            creature->collTree->checkCollision(ball, &onPart);
            if (!kept) continue;
            out = PunchContact{creature, kept, t, centre, radius};
            return true;
        }
    }
    return false;
}

// Returns 0 for no touch or no right to punch, 1 for a hit that was taken and 2 for one that was
// refused. A positive plantMode sends the whole punch to the blossom search and skips the sweep.
// hitPoint is written only on a touch.
int Navi::punchAlongPath(const Vector3f& from, const Vector3f& dir, float radius, float length, float plantMode,
                         float damage, Vector3f* hitPoint) {
    hands::GameHeapScope heaps;
    Navi* navi = hands::activeCaptain();
    if (!navi || !fightUnlocked()) return 0;
    // Applied before the paths split, so the glove counts for creatures and blossoms alike: 10
    // damage becomes 15.
    if (navi_peers::ownsItem(kPunchGloveItem)) damage *= kGloveDamage;
    if (plantMode > 0.0f) return punchPelletBlossom(navi, from, dir, radius, length, damage, hitPoint, nullptr);
    PunchContact contact;
    if (!sweepPunchBall(from, dir, radius, length, contact)) {
        if (logPunch()) logNearMiss(from, dir, radius, length);
        return 0;
    }
    InteractAttack attack(navi, damage, contact.part);
    const bool taken = contact.creature->stimulate(attack);
    const Vector3f at = impactPoint(contact);
    efx::Arg arg(at);
    efx::TKestopunch().create(&arg);
    playOnCaptain(*navi, taken ? kNaviHandsPunchSoundHit : kNaviHandsPunchSoundSwing);
    if (hitPoint) *hitPoint = at;
    std::printf(
        "[Brimwater] punch: %s takes %.1f damage (%s), %.1f units along the fist's path (part '%s'; the ball r %.1f, "
        "its middle %.1f units from that part's skin)\n",
        contact.creature->getCreatureName(), damage, taken ? "hit" : "refused", contact.distance,
        contact.part->tag.getStr(), radius, skinDistance(contact.part, contact.centre));
    return taken ? 1 : 2;
}

// Runs the same sweep as the punch and returns the distance along the path, or -1 for no target.
// Creatures come first; a blossom is tried only when the sweep finds none and plantReach is
// positive.
float Navi::probePunchTarget(const Vector3f& from, const Vector3f& dir, float radius, float length, float plantReach,
                             int* isPlant, Vector3f* aimPoint) {
    if (isPlant) *isPlant = 0;
    Navi* navi = hands::activeCaptain();
    if (!navi || !fightUnlocked()) return -1.0f;
    PunchContact contact;
    if (sweepPunchBall(from, dir, radius, length, contact)) {
        Vector3f centre = contact.part->center;
        float partRadius = contact.part->radius;
        // For a tube the aim point is taken from the nearest spot on its axis, with the radius
        // there, so it lies on the skin beside the ball and not near the part's end.
        if (isTube(contact.part)) nearestOnAxis(*contact.part, contact.centre, centre, partRadius);
        const Vector3f away = contact.centre - centre;
        const float gap = away.length();
        if (aimPoint) *aimPoint = gap > 0.0001f ? centre + away * (partRadius / gap) : centre;
        return contact.distance;
    }
    if (plantReach > 0.0f) {
        float d = -1.0f;
        Vector3f point;
        // Passing a distance pointer selects the probe mode, which answers 3 on a touch and sends
        // no attack, so the damage of 0 is not used.
        if (punchPelletBlossom(navi, from, dir, radius, plantReach, 0.0f, &point, &d) == 3) {
            if (isPlant) *isPlant = 1;
            if (aimPoint) *aimPoint = point;
            return d;
        }
    }
    return -1.0f;
}

// Searches one metre further than the reach it is given. Returns 0 for no plant, 1 for taken, 2
// for refused and 3 for a probe that touched.
int Navi::punchPelletBlossom(Navi* captain, const Vector3f& from, const Vector3f& dir, float radius, float reach,
                             float damage, Vector3f* hitPoint, float* probeDistance) {
    const float m = hands::unitsPerMetre();
    const float span = reach + m;
    Creature* plant = nullptr;
    StemHit hit;
    walkEnemies(-1, [&](Creature* enemy) {
        if (!enemy->isAlive() || game_enemy_type_id(*enemy) != kPelletBlossom || !enemy->collTree ||
            !enemy->collTree->root)
            return true;
        if (distance2D(enemy->getPosition().x, enemy->getPosition().z, from.x, from.z) > span + kBlossomSlack)
            return true;
        if (touchStem(*enemy, from, dir, radius, span, hit)) plant = enemy;
        // The first touched plant ends the search, so hit always belongs to the plant that was
        // kept, though another could be nearer.
        return plant == nullptr;
    });
    if (!plant) return 0;
    // Must stay ahead of the attack, as this return is what keeps the aim probe from hurting the
    // plant.
    if (probeDistance) {
        *probeDistance = hit.t;
        if (hitPoint) *hitPoint = hit.point;
        return 3;
    }
    InteractAttack attack(captain, damage, hit.base);
    const bool taken = plant->stimulate(attack);
    efx::Arg arg(hit.point);
    efx::TKestopunch().create(&arg);
    // Relies on the hit sound's number being one above the swing's.
    if (captain) playOnCaptain(*captain, kNaviHandsPunchSoundSwing + (taken ? 1 : 0));
    if (hitPoint) *hitPoint = hit.point;
    // If a metre is 40 units, a touch at 80 with a reach of 60 is 0.5 m past it; a touch within
    // reach goes negative and is logged as 0.
    const float past = (hit.t - reach) / m;
    std::printf(
        "[Brimwater] punch: a Pellet Blossom takes %.1f damage (%s) on its stem %.1f units ahead of the fist (%.2f m "
        "past its own reach)\n",
        damage, taken ? "hit" : "refused", hit.t, past > 0.0f ? past : 0.0f);
    return taken ? 1 : 2;
}

} // namespace Game
