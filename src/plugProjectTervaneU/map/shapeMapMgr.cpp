// The overworld map of one course: its ground grid, water boxes and map
// codes, and the trace every mover runs against the grid.
#include "Game/Map/MapMgr.h"

#include <atomic>
#include <cmath>
#include <cstdio>

#include "Game/Creature.h"
#include "Game/HitTriangleList.h"
#include "Game/Map/seaMgr.h"
#include "MapCode/MapCode.h"
#include "QSystem/QUtility/QUTException.h"
#include "Stream.h"
#include "Sys/CollTables.h"
#include "Sys/Cylinder.h"
#include "Sys/Triangle.h"
#include "sysMath.h"

namespace Game {

namespace {

// Starting heights for a ground query, lowest from the top and highest from the bottom, so that
// real ground replaces both.
constexpr float kShapeMapMgrNoGroundHigh = 128000.0f;
constexpr float kShapeMapMgrNoGroundLow = -128000.0f;
// Compared with a squared distance, so it limits hits to about 3577 units from the ray's start.
constexpr float kShapeMapMgrFarthestRayHit = 12800000.0f;
constexpr int kMaxBadResponseLines = 20;

// Bad trace responses reported so far in this run; the log must not flood
// when a broken mesh is hit every frame.
struct TraceLog {
    // Stops at kMaxBadResponseLines, since reporting returns before counting further.
    int badResponses = 0;
};
TraceLog traceLog;

const char* traceCreatureName(Creature* creature) { return creature ? creature->getCreatureName() : "?"; }

// Steps of the trace: none may carry the sphere further than its radius,
// except the last resort of 16.
int subStepCount(float speed, float radius, float frameTime) {
    if (speed * frameTime <= radius) return 1;
    // Halves the step until it fits. A move of 18 units with radius 5 gives 9, then 4.5, so 4
    // steps. A move of 100 still has 12.5 at 8 steps and falls through to 16.
    for (int n = 2; n <= 8; n *= 2)
        if (speed * (frameTime / float(n)) <= radius) return n;
    return 16;
}

bool usableResponse(const Vector3f& n, float depth) {
    const float sq = n.sqrLength();
    // Accepts normals 0.9 to 1.1 long. A NaN normal fails both comparisons by itself, but depth
    // needs its own test.
    return sq > 0.81f && sq < 1.21f && !std::isnan(depth);
}

void reportBadResponse(const MoveInfo& info, int index, const Vector3f& n, float depth) {
    if (traceLog.badResponses >= kMaxBadResponseLines) return;
    traceLog.badResponses++;
    const Vector3f& c = info.sphere->center;
    const Vector3f& v = *info.velocity;
    std::fprintf(stderr,
                 "[TRACE] bad response %s tri=%d type=%d n=(%g,%g,%g) dist=%g rest=%g r=%g pos=(%g,%g,%g) "
                 "vel=(%g,%g,%g)\n",
                 traceCreatureName(info.creature), index, int(info.testMode), double(n.x), double(n.y), double(n.z),
                 double(depth), double(info.bounceFactor), double(info.sphere->radius), double(c.x), double(c.y),
                 double(c.z), double(v.x), double(v.y), double(v.z));
    std::fflush(stderr);
}

// The contact of one triangle with the moved sphere (or the request's cylinder).
bool contactWith(const Sys::Triangle& t, const Sys::VertexTable& vt, const MoveInfo& info, const Vector3f& oldCenter,
                 Vector3f& normal, float& depth, Vector3f& contact) {
    const Sys::Sphere& s = *info.sphere;
    // A cylinder contact uses the triangle's plane normal and the sphere's centre as contact
    // point, and ignores the old centre. The outputs are meaningful only when the answer is true.
    if (info.useCylinder) {
        Sys::Cylinder cyl(s.center, info.cylinderAxis, info.cylinderLength, s.radius);
        if (!t.hitCylinder(cyl, depth)) return false;
        normal = t.trianglePlane.normal;
        contact = s.center;
        return true;
    }
    Sys::SphereHit hit;
    hit.prevCenter = oldCenter;
    hit.center = s.center;
    hit.radius = s.radius;
    hit.mode = info.testMode;
    if (!t.resolveSphere(vt, hit)) return false;
    normal = hit.normal;
    depth = hit.depth;
    contact = hit.contact;
    return true;
}

// Floor is tested first, and what fits neither limit, such as a steep slope or a ceiling, is not
// recorded. A later contact of the same kind replaces the earlier one.
void classifyContact(MoveInfo& info, Sys::Triangle* t, const Vector3f& n) {
    if (n.y >= info.floorLimit) {
        info.floorTriangle = t;
        info.floorNormal = n;
    } else if (std::fabs(n.y) <= info.wallLimit) {
        info.wallTriangle = t;
        info.wallNormal = n;
    }
}

// The map is the global map manager from its making on, while the loader
// thread still reads its files; the headset's view asks the ground of it on
// the main thread every frame. So the grid is put in place only once it is
// read whole, and every query asks for it first: a map without its grid yet
// has no ground, as one whose grid was refused.
Sys::TriDivider* readyGrid(MapCollision& collision) {
    // The acquire pairs with the release in putGridInPlace: a thread that sees the pointer also
    // sees the grid's contents written before it.
    return std::atomic_ref<Sys::TriDivider*>(collision.divider).load(std::memory_order_acquire);
}

void putGridInPlace(MapCollision& collision, Sys::TriDivider* grid) {
    std::atomic_ref<Sys::TriDivider*>(collision.divider).store(grid, std::memory_order_release);
}

} // namespace

void resetTraceLogForTest() { traceLog = TraceLog(); }

// --- ShapeMapMgr ------------------------------------------------------------

ShapeMapMgr::ShapeMapMgr() = default;
ShapeMapMgr::~ShapeMapMgr() = default;

// The water manager is used without a test here and in the other drawing steps, so it must exist
// before them; the model may be absent.
void ShapeMapMgr::doAnimation() { seaMgr->doAnimation(); }

void ShapeMapMgr::doEntry() {
    seaMgr->doEntry();
    if (model) model->entry();
}

void ShapeMapMgr::doSetView(int viewNo) {
    if (model) model->setView(viewNo);
    seaMgr->doSetView(viewNo);
}

void ShapeMapMgr::doViewCalc() {
    seaMgr->doViewCalc();
    if (model) model->viewCalc();
}

void ShapeMapMgr::animateMap() {
    if (model) model->animate();
}

void ShapeMapMgr::getBoundBox2d(BoundBox2d& out) {
    BoundBox box;
    getBoundBox(box);
    out.minX = box.min.x;
    out.minZ = box.min.z;
    out.maxX = box.max.x;
    out.maxZ = box.max.z;
}

// Without a grid the caller gets a default box, not its old contents.
void ShapeMapMgr::getBoundBox(BoundBox& out) {
    if (readyGrid(collision))
        collision.getBounds(out);
    else
        out = BoundBox();
}

// The heights, triangle and normal go in as well as out: the caller's values seed the query.
// Without a grid info is left untouched, so those seeds are the answer.
void ShapeMapMgr::getCurrTri(CurrTriInfo& info) {
    if (!readyGrid(collision)) return;
    Sys::GroundQuery q;
    q.position = info.position;
    q.pickLowest = info.pickLowest != 0;
    q.result = info.triangle;
    q.lowest = info.lowestHeight;
    q.highest = info.highestHeight;
    q.normal = info.normal;
    collision.probeGround(q);
    info.triangle = q.result;
    info.lowestHeight = q.lowest;
    info.highestHeight = q.highest;
    info.normal = q.normal;
}

// Returns the highest ground found at the position, or -128000 where there is none.
float ShapeMapMgr::getMinY(const Vector3f& position) {
    CurrTriInfo info;
    info.position = position;
    info.lowestHeight = kShapeMapMgrNoGroundHigh;
    info.highestHeight = kShapeMapMgrNoGroundLow;
    getCurrTri(info);
    return info.highestHeight;
}

void ShapeMapMgr::createTriangles(CreateTriangleArg& arg) {
    if (!readyGrid(collision)) {
        // Callers see an empty result, not stale pointers, while the grid is not in place.
        arg.vertices = nullptr;
        arg.count = 0;
        return;
    }
    Sys::TriangleGather g;
    g.position = arg.position;
    g.offset = arg.offset;
    g.minNormalY = arg.minNormalY;
    collision.collectTriangles(g);
    arg.vertices = g.vertices;
    arg.count = g.count;
}

void ShapeMapMgr::frameReset() {
    // These counters cover one frame; traceMove and its steps add to them.
    traceCalls = 0;
    traceSubSteps = 0;
    trianglesTested = 0;
    trianglesSkipped = 0;
    MapMgr::frameReset();
}

void ShapeMapMgr::drawCollision(Graphics& gfx, Sys::Sphere& sphere) {
    Sys::TriDivider* d = readyGrid(collision);
    if (!d) return;
    drawCollisionTriangles(gfx, d->gatherTriLists(sphere));
}

int ShapeMapMgr::traceMove(MoveInfo& info, float frameTime) {
    traceCalls++;
    // The count is fixed from the speed at the start; a bounce inside a step does not change it.
    const int steps = subStepCount(info.velocity->length(), info.sphere->radius, frameTime);
    const float step = frameTime / float(steps);
    for (int i = 0; i < steps; i++) traceMoveStep(info, step);
    traceSubSteps += steps;
    return 0;
}

void ShapeMapMgr::traceMoveStep(MoveInfo& info, float step) {
    Sys::Sphere& s = *info.sphere;
    Vector3f& v = *info.velocity;
    // Kept from before the move because the sphere test takes both ends of the step.
    const Vector3f oldCenter = s.center;
    s.center += v * step;

    Sys::TriDivider* d = readyGrid(collision);
    // The sphere has already moved by now, so without a grid it travels freely instead of standing
    // still.
    if (!d || !d->triangleTable || !d->vertexTable) return;
    Sys::TriangleTable& tt = *d->triangleTable;
    Sys::VertexTable& vt = *d->vertexTable;
    for (Sys::TriIndexList* list = d->gatherTriLists(s); list; list = list->nextInChain()) {
        // Counts whole lists, including the triangles the bounding test then skips.
        trianglesTested += list->num;
        for (int i = 0; i < list->num; i++) {
            const int index = list->objects[i];
            Sys::Triangle& t = tt.objects[index];
            // A cheap rejection before the exact test. It uses the sphere as corrected so far,
            // since earlier triangles in this step may have pushed it.
            if (!t.boundingSphereTouches(s)) {
                trianglesSkipped++;
                continue;
            }
            Vector3f n, contact;
            float depth = 0;
            if (!contactWith(t, vt, info, oldCenter, n, depth, contact)) continue;
            if (info.hitTriangles) info.hitTriangles->add(&t, &vt, index);
            if (info.hitCallback) info.hitCallback->invoke(contact, n);
            classifyContact(info, &t, n);
            // The hit list, callback and floor or wall record have taken the contact by now; a bad
            // response is only kept from moving the sphere.
            if (!usableResponse(n, depth)) {
                reportBadResponse(info, index, n, depth);
                continue;
            }
            // Removes the speed along the normal and returns the bounce share. Falling at 10 onto
            // a flat floor with factor 0.5, along is -15 and the speed becomes 5 upwards; with
            // factor 0 it becomes 0.
            const float along = n.dot(v) * (1.0f + info.bounceFactor);
            v -= n * along;
            // Pushes the sphere out along the normal, so the next triangle is tested from the
            // corrected place.
            s.center += n * depth;
        }
    }
}

bool ShapeMapMgr::findRayIntersection(RayIntersectInfo& info) {
    info.hitPoint = Vector3f(0, 0, 0);
    Sys::TriDivider* d = readyGrid(collision);
    if (!d || !d->triangleTable) return false;
    const Vector3f span = info.end - info.start;
    // The radius is the full length, not half, so the gathered triangles cover the ray with room
    // around it: a ray of 100 reaches 50 past both ends.
    const Sys::Sphere query((info.start + info.end) * 0.5f, span.length());
    const Sys::Segment seg(info.start, info.end);
    float best = kShapeMapMgrFarthestRayHit;
    bool hit = false;
    for (Sys::TriIndexList* list = d->gatherTriLists(query); list; list = list->nextInChain()) {
        for (int i = 0; i < list->num; i++) {
            const Sys::Triangle& t = d->triangleTable->objects[list->objects[i]];
            const float ny = t.trianglePlane.normal.y;
            // Keeps near-vertical triangles only. A 45 degree slope, with normal y about 0.71,
            // does not stop such a ray.
            if (info.wallsOnly && !(ny > -0.1f && ny < 0.5f)) continue;
            Vector3f p;
            if (!t.hitSegment(seg, info.thickness, p)) continue;
            const float sq = (p - info.start).sqrLength();
            // Keeps the hit nearest to the start, whatever order the lists come in. hitNormalY is
            // written only with a hit.
            if (sq < best) {
                best = sq;
                info.hitPoint = p;
                info.hitNormalY = ny;
                hit = true;
            }
        }
    }
    return hit;
}

bool ShapeMapMgr::readCollision(void* data, int size) {
    RamStream s(data, size);
    // Read into a local object, so queries on another thread do not meet a grid still being
    // filled.
    MapCollision building;
    const bool taken = building.read(s);
    putGridInPlace(collision, building.divider);
    return taken;
}

bool ShapeMapMgr::readWaterBoxes(void* data, int size) {
    RamStream s(data, size);
    // Set before the read, because the water box file is text.
    s.mode = STREAM_MODE_TEXT;
    return seaMgr->read(s);
}

bool ShapeMapMgr::readMapCodes(void* data, int size) {
    Sys::TriDivider* d = readyGrid(collision);
    // The codes are applied to the grid's triangles, so readCollision has to come first.
    if (!d || !d->triangleTable) return false;
    RamStream s(data, size);
    MapCode::Mgr::CodeArray codes;
    codes.read(s);
    codes.applyTo(*d->triangleTable);
    // Taken before the array is freed; a file with no codes counts as not taken.
    const bool taken = codes.num > 0;
    delete[] codes.objects;
    return taken;
}

} // namespace Game
