// Developer harnesses for trying the VR hand play at once: the captain and
// his squad put in front of the nearest wall ahead, or on the shore of the
// nearest water. Each runs at most once a run, when its switch is set, on the
// first frame the headset gives a heading. Also the bitter spray's judge and
// the enemy membership the captain's enemy test asks.
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "Game/Interaction.h"
#include "Game/Map/MapMgr.h"
#include "Game/Navi/Navi.h"
#include "Game/Navi/NaviHands.h"
#include "Game/hooks/vr_controls.h"
#include "Game/Map/seaMgr.h"
#include "src/plugProjectTervaneU/creatures/enemyWalk.h"
#include "sysMath.h"

namespace Game {

namespace {

// -1 until read, then 1 while the harness is still to run, else 0.
struct HarnessSwitches {
    int wall = -1;
    int water = -1;
};
HarnessSwitches g_switches;

bool armed(int& value, const char* name) {
    if (value < 0) value = std::getenv(name) ? 1 : 0;
    return value == 1;
}

struct Heading {
    float x = 0.0f, z = 0.0f;
};

constexpr float kTraceRadius = 4.0f;
constexpr float kTraceLift = 12.0f;
constexpr float kWallSearch = 3000.0f;
constexpr float kWallRecheck = 150.0f;
constexpr float kWallGap = 8.0f;
constexpr float kLetGoOut = 20.0f;
constexpr float kNaviHarnessGroundAsk = 50.0f;
constexpr float kNaviHarnessProbeStep = 4.0f;
constexpr float kWaterProbeAsk = 200.0f;
constexpr float kDryAbove = 4.0f;
constexpr float kWetBelow = 3.0f;
constexpr float kShoreGap = 12.0f;
constexpr float kShoreWidest = 40.0f;
constexpr float kMemberWetBelow = 2.0f;
constexpr float kFlatHeading = 0.001f;
constexpr float kNoEdge = 1e9f;

float horizontalDistance(const Vector3f& a, const Vector3f& b) { return distance2D(a.x, a.z, b.x, b.z); }

float groundUnder(float x, float askY, float z) { return mapMgr->getMinY(Vector3f(x, askY, z)); }

// Member k stands in rows of five behind the captain, 7 units apart, the
// first row 22 behind him.
Vector3f squadPlace(int k, float spotX, float spotZ, const Heading& h) {
    const float back = float(k / 5) * 7.0f + 22.0f;
    const float side = float(k % 5 - 2) * 7.0f;
    return Vector3f(spotX - h.x * back + h.z * side, 0.0f, spotZ - h.z * back - h.x * side);
}

// Every squad member in plate order, each with its own number.
template <typename Visit>
int forEachMember(Navi& navi, Visit visit) {
    int k = 0;
    for (int i = 0; i < navi.mPlate->mUsed; ++i) {
        Creature* member = navi.mPlate->mSlots[i].creature;
        if (member) visit(*member, k++);
    }
    return k;
}

bool naviHarnessTraceSphere(const Vector3f& from, const Vector3f& to, Vector3f& stop) {
    MapPathCheck trace;
    trace.start = from;
    trace.end = to;
    trace.radius = kTraceRadius;
    mapMgr->checkPath(trace);
    stop = trace.start;
    return trace.blocked != 0;
}

AABBWaterBox* nearestWater(SeaMgr& sea, const Vector3f& pos, float& centreX, float& centreZ) {
    AABBWaterBox* nearest = nullptr;
    float best = 0.0f;
    for (int i = 0; i < sea.boxCount(); ++i) {
        AABBWaterBox* box = sea.boxAt(i);
        const float cx = (box->box.min.x + box->box.max.x) * 0.5f;
        const float cz = (box->box.min.z + box->box.max.z) * 0.5f;
        const float d = (cx - pos.x) * (cx - pos.x) + (cz - pos.z) * (cz - pos.z);
        if (nearest && !(d < best)) continue;
        nearest = box;
        best = d;
        centreX = cx;
        centreZ = cz;
    }
    return nearest;
}

// How far the box reaches from its centre against the heading.
float edgeAgainst(const AABBWaterBox& box, const Heading& h) {
    const float halfX = (box.box.max.x - box.box.min.x) * 0.5f;
    const float halfZ = (box.box.max.z - box.box.min.z) * 0.5f;
    const float alongX = std::fabs(h.x) <= kFlatHeading ? kNoEdge : halfX / std::fabs(h.x);
    const float alongZ = std::fabs(h.z) <= kFlatHeading ? kNoEdge : halfZ / std::fabs(h.z);
    return alongX < alongZ ? alongX : alongZ;
}

// Walks from the box's edge towards its centre in 4-unit probes; the shore
// is the last dry probe before the first wet one, at least 12 units short of
// it and at most 40 before it. Negative when there is none.
float findShore(float cx, float cz, float top, float u, const Heading& h) {
    float dry = -1.0f;
    for (; u > 0.0f; u -= kNaviHarnessProbeStep) {
        const float g = groundUnder(cx - u * h.x, top + kWaterProbeAsk, cz - u * h.z);
        if (g >= top + kDryAbove) {
            dry = u;
        } else if (g < top - kWetBelow) {
            if (dry < 0.0f || dry - u > kShoreWidest) return -1.0f;
            return dry - u < kShoreGap ? u + kShoreGap : dry;
        }
    }
    return -1.0f;
}

} // namespace

void Navi::testWall() {
    Heading h;
    if (!armed(g_switches.wall, "BRIMWATER_TEST_WALL") || !mapMgr || !bw_play_head_facing(&h.x, &h.z)) return;
    g_switches.wall = 0;
    const Vector3f pos = position;
    const Vector3f ahead(h.x, 0.0f, h.z);
    const Vector3f from(pos.x, pos.y + kTraceLift, pos.z);
    Vector3f wall;
    if (!naviHarnessTraceSphere(from, from + ahead * kWallSearch, wall)) {
        std::printf("[Brimwater] test wall: no wall ahead within 190 m\n");
        return;
    }
    Vector3f nearer;
    if (naviHarnessTraceSphere(wall, wall + ahead * kWallRecheck, nearer)) wall = nearer;
    const float spotX = wall.x - kWallGap * h.x;
    const float spotZ = wall.z - kWallGap * h.z;
    const float spotY = groundUnder(spotX, pos.y + kNaviHarnessGroundAsk, spotZ);
    setPosition(Vector3f(spotX, spotY, spotZ), false);
    forEachMember(*this, [&](Creature& member, int k) {
        Vector3f place = squadPlace(k, spotX, spotZ, h);
        place.y = groundUnder(place.x, spotY + kNaviHarnessGroundAsk, place.z);
        member.setPosition(place, false);
    });
    std::printf(
        "[Brimwater] test wall: a wall %.0f units ahead; the captain put 8 units short of it at (%.1f %.1f "
        "%.1f)\n",
        horizontalDistance(pos, wall), spotX, spotY, spotZ);
    const Vector3f spot(spotX, spotY, spotZ);
    const Vector3f letGo(spotX + kLetGoOut * h.x, spotY + 10.0f, spotZ + kLetGoOut * h.z);
    const Vector3f back = bw_hands_keep_on_this_side(this, letGo);
    std::printf("[Brimwater] test wall: a let-go 20 units out comes back to %.1f units out\n",
                horizontalDistance(spot, back));
}

void Navi::testWater() {
    Heading h;
    if (!armed(g_switches.water, "BRIMWATER_TEST_WATER") || !mapMgr || !mapMgr->seaMgr) return;
    if (!bw_play_head_facing(&h.x, &h.z)) return;
    g_switches.water = 0;
    float cx = 0.0f, cz = 0.0f;
    AABBWaterBox* box = nearestWater(*mapMgr->seaMgr, position, cx, cz);
    if (!box) {
        std::printf("[Brimwater] test water: none on this stage\n");
        return;
    }
    const float top = *box->getSeaHeightPtr();
    const float d = findShore(cx, cz, top, edgeAgainst(*box, h), h);
    if (d < 0.0f) {
        std::printf("[Brimwater] test water: no dry shore found in the nearest water\n");
        return;
    }
    Vector3f spot(cx - d * h.x, 0.0f, cz - d * h.z);
    spot.y = groundUnder(spot.x, top + kWaterProbeAsk, spot.z);
    setPosition(spot, false);
    const int placed = forEachMember(*this, [&](Creature& member, int k) {
        Vector3f place = squadPlace(k, spot.x, spot.z, h);
        place.y = groundUnder(place.x, spot.y + kNaviHarnessGroundAsk, place.z);
        const bool wet = place.y < top + kMemberWetBelow || mapMgr->findWater(Sys::Sphere(place, kTraceRadius));
        member.setPosition(wet ? spot : place, false);
    });
    std::printf(
        "[Brimwater] test water: water top %.1f; the captain at (%.1f %.1f %.1f), the shore 12 units ahead; "
        "%d squad Zibbet with him\n",
        top, spot.x, spot.y, spot.z, placed);
}

bool Navi::isKnownEnemy(const void* object) {
    if (!object) return false;
    return !walkEnemies(-1, [object](const Creature* enemy) { return enemy != object; });
}

void Navi::resetHarnessesForTest() { g_switches = HarnessSwitches{}; }

} // namespace Game
