/*
 * Links the water manager, the course's start data and the route, and answers movement questions
 * by sweeping a sphere through the map. MoveInfo carries a sweep's inputs and results to and from
 * Sys::MoveQuery. findOpenDirection runs checkPath along sixteen headings, and checkPath calls
 * traceMove in short steps. Each frame, frameReset advances the water, which calls back into
 * refreshWaterFlags when a box has drained.
 */
#include "Game/Map/MapMgr.h"

#include <cmath>

#include "Game/HitTriangleList.h"
#include "Game/PlayData/gameStages.h"
#include "Game/Map/PlatMgr.h"
#include "Game/Map/WayPoint.h"
#include "Game/Map/seaMgr.h"
#include "QSystem/QUtility/QUTException.h"
#include "sysMath.h"

namespace Game {

MapMgr* mapMgr = nullptr;

namespace {

constexpr const char* kMapMgrSource = "plugProjectTervaneU/mapMgr";
constexpr float kMapMgrNoGroundHigh = 128000.0f;

} // namespace

void MoveInfo::fillQuery(Sys::MoveQuery& q) const {
    q.sphere = sphere;
    q.velocity = velocity;
    q.bounce = bounceFactor;
    q.hitCallback = hitCallback;
    q.mode = testMode;
    q.cylinderBody = useCylinder != 0;
    q.cylinderAxis = cylinderAxis;
    q.cylinderLength = cylinderLength;
    q.wallLimit = wallLimit;
    q.floorLimit = floorLimit;
    q.floorTriangle = floorTriangle;
    q.wallTriangle = wallTriangle;
    q.ceilingTriangle = thirdTriangle;
    q.floorNormal = floorNormal;
    q.wallNormal = wallNormal;
    q.ceilingNormal = thirdNormal;
    q.hitRecorder = hitTriangles;
}

// Only contacts are copied back: the sphere and velocity were handed over as pointers.
void MoveInfo::takeResults(const Sys::MoveQuery& q) {
    floorTriangle = q.floorTriangle;
    wallTriangle = q.wallTriangle;
    thirdTriangle = q.ceilingTriangle;
    floorNormal = q.floorNormal;
    wallNormal = q.wallNormal;
    thirdNormal = q.ceilingNormal;
}

// --- MapMgr -----------------------------------------------------------------

MapMgr::MapMgr() : seaMgr(new SeaMgr()) { seaMgr->map = this; }

MapMgr::~MapMgr() {
    delete seaMgr;
    // The global is cleared only if it still names this map, so destroying another map leaves it
    // alone.
    if (mapMgr == this) mapMgr = nullptr;
}

void MapMgr::getStartPosition(Vector3f& out, int) {
    // A map without a course starts at the origin; a course's start stands
    // just above the ground under it.
    if (!courseInfo) {
        out = Vector3f(0, 0, 0);
        return;
    }
    out = courseInfo->startPosition;
    out.y = getMinY(out) + 8.5f;
}

const Matrix34f* MapMgr::getStartMatrix() { return courseInfo ? &courseInfo->startMatrix : nullptr; }

// Degrees to radians: 0.0055555557 is 1/180, so a start angle of 90 gives about 1.571.
float MapMgr::getMapRotation() { return courseInfo ? courseInfo->startAngle * 0.0055555557f * 3.1415927f : 0.0f; }

WaterBox* MapMgr::findWater(const Sys::Sphere& sphere) { return seaMgr->findWater(sphere); }

void MapMgr::frameReset() {
    seaMgr->update();
    animateMap();
}

void MapMgr::refreshWaterFlags() {
    waterFlagRefreshes++;
    if (route) route->refreshWaterFlags();
}

// Advances check.start as it goes, so the caller's start is overwritten. Equal ends return
// unblocked with remaining left at 1e11.
void MapMgr::checkPath(MapPathCheck& check) {
    check.blocked = 0;
    check.remaining = 1e11f;
    if (check.start == check.end) return;
    const Vector3f step = (check.end - check.start) / 30.0f;
    for (int i = 0; i < 30; i++) {
        Sys::Sphere sphere(check.start, check.radius);
        Vector3f velocity = step;
        MoveInfo info;
        info.sphere = &sphere;
        info.velocity = &velocity;
        info.bounceFactor = 1.0f;
        info.wallLimit = 0.70710677f;
        info.floorLimit = 0.6f;
        traceMove(info, 1.0f);
        if (platMgr) platMgr->traceMove(info, 1.0f);
        // Floor contact blocks too, so a path must start clear of the ground.
        if (info.floorTriangle || info.wallTriangle || info.thirdTriangle) {
            check.blocked = 1;
            break;
        }
        check.start = sphere.center;
    }
    // Also reached after a block, measuring from the last clear position: on a straight 300-unit
    // path stopped in its fourth step, 270 remain.
    check.remaining = (check.end - check.start).length();
}

float MapMgr::findOpenDirection(const Vector3f& position, float distance, float elevation) {
    if (!(elevation > 0.0f)) QUTException::panic(kMapMgrSource, 488, "Z2Assert");
    // With the probe radius of 10, a lift of 15 leaves 5 units clear above flat ground.
    const float probeY = getMinY(position) + 15.0f;
    constexpr int kHeadings = 16;
    constexpr float kHeadingStep = 0.3926991f;
    float remaining[kHeadings];
    for (int i = 0; i < kHeadings; i++) {
        const float h = float(i) * kHeadingStep;
        MapPathCheck check;
        check.start = Vector3f(position.x, probeY, position.z);
        check.end = Vector3f(position.x + tableSin(h) * distance, probeY + std::tan(elevation) * distance,
                             position.z + tableCos(h) * distance);
        check.radius = 10.0f;
        checkPath(check);
        remaining[i] = check.remaining;
    }
    int best = 0;
    float bestValue = 0;
    for (int i = 0; i < kHeadings; i++) {
        // Averaging with both neighbours, wrapping from 15 to 0, favours a wide opening over a
        // single narrow gap.
        float smooth =
            (remaining[(i + kHeadings - 1) % kHeadings] + remaining[i] + remaining[(i + 1) % kHeadings]) / 3.0f;
        if (smooth > kMapMgrNoGroundHigh) smooth = kMapMgrNoGroundHigh;
        // The strict comparison gives ties to the lowest heading; index 4 returns about 1.571,
        // towards positive x.
        if (i == 0 || smooth < bestValue) {
            best = i;
            bestValue = smooth;
        }
    }
    return float(best) * kHeadingStep;
}

} // namespace Game
