// A cave floor's ground: traces run over one grid merged from every room in
// world space; ground, segment and decal queries go room by room in each
// room's own frame, each room rejected first by its flat circle.
#include <cmath>
#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "Game/Cave/CaveInfo.h"
#include "Game/Map/RoomMapMgr.h"
#include "Sys/CollTables.h"
#include "Sys/TriDivider.h"

namespace Game {

namespace {

constexpr float kRoomMapCollisionNoGroundLow = 328000.0f;
// This is compared with squared distances in findRayIntersection, so it admits hits up to about
// 3577 units from the ray's start.
constexpr float kRoomMapCollisionFarthestRayHit = 12800000.0f;
constexpr int kMaxDecalTriangles = 256;
constexpr int kMaxGridCells = 48;

// The test is on x and z only and counts the rim as inside. A query that has a size of its own
// passes it as extra, which widens the circle.
bool inFlatCircle(const MapRoom& room, float x, float z, float extra) {
    const float dx = x - room.mFlatCircle.center.x;
    const float dz = z - room.mFlatCircle.center.z;
    const float r = room.mFlatCircle.radius + extra;
    return dx * dx + dz * dz <= r * r;
}

// Null means that the room has no ground to offer and is skipped. createGlobalCollision uses this
// same test for counting and for appending, so that its array sizes match what is written.
Sys::TriDivider* unitDivider(const MapRoom& room) {
    if (!room.mInUse || !room.mUnit || !room.mUnit->mHasCollision) return nullptr;
    Sys::TriDivider* d = room.mUnit->mCollision.divider;
    return (d && d->triangleTable && d->vertexTable) ? d : nullptr;
}

// The count is rounded down: 700 gives 10 cells, and 3136 or more gives 48. The upper limit is
// tested before the conversion, since turning a float that is too big or not a number into an int
// is undefined.
int gridCells(float size) {
    // Wider than 48 cells of 64 (or not a number, from a broken grid file):
    // the most cells there are.
    if (!(size < 64.0f * float(kMaxGridCells + 1))) return kMaxGridCells;
    const int cells = int(std::floor(size)) / 64;
    return cells > kMaxGridCells ? kMaxGridCells : cells;
}

#if defined(__SSE2__)
// Four triangles' planes and bounding spheres at once: each lane takes the
// same single-precision steps in the same order as Triangle::buildPlanes and
// Triangle::buildBoundingSphere, so every value is the one they give (the
// square roots and divisions are exactly rounded either way); a floor's
// tens of thousands of triangles cost a quarter of the roots and divisions.
struct Lanes {
    // One vector for each of four triangles: lane i of x, y and z together belongs to triangle i.
    __m128 x, y, z;
};

// Chooses lane by lane without branching. The mask must be all ones or all zeros in a lane, as the
// compare instructions give it.
__m128 pick(__m128 mask, __m128 yes, __m128 no) { return _mm_or_ps(_mm_and_ps(mask, yes), _mm_andnot_ps(mask, no)); }

Lanes minus(const Lanes& a, const Lanes& b) {
    return {_mm_sub_ps(a.x, b.x), _mm_sub_ps(a.y, b.y), _mm_sub_ps(a.z, b.z)};
}

__m128 dot(const Lanes& a, const Lanes& b) {
    // Adds x and y first and z last. Another grouping could round differently, and the triangles
    // built here would no longer agree with those built one at a time.
    return _mm_add_ps(_mm_add_ps(_mm_mul_ps(a.x, b.x), _mm_mul_ps(a.y, b.y)), _mm_mul_ps(a.z, b.z));
}

Lanes cross(const Lanes& a, const Lanes& b) {
    return {_mm_sub_ps(_mm_mul_ps(a.y, b.z), _mm_mul_ps(a.z, b.y)),
            _mm_sub_ps(_mm_mul_ps(a.z, b.x), _mm_mul_ps(a.x, b.z)),
            _mm_sub_ps(_mm_mul_ps(a.x, b.y), _mm_mul_ps(a.y, b.x))};
}

// fastSqrt: x / sqrt(x) as x times its reciprocal root above 0, else x.
__m128 rootOf(__m128 v) {
    const __m128 root = _mm_mul_ps(v, _mm_div_ps(_mm_set1_ps(1.0f), _mm_sqrt_ps(v)));
    // A lane holding 0 comes out of the line above as not a number (0 times infinity); the mask
    // throws that away and keeps the 0.
    return pick(_mm_cmpgt_ps(v, _mm_setzero_ps()), root, v);
}

// Vector3::normalise: divided by the length when it is above 0.
void normalise(Lanes& v) {
    // A degenerate triangle gives a vector of length 0. The division is still carried out in that
    // lane, but its result is dropped and the vector stays as it was.
    const __m128 len = rootOf(dot(v, v));
    const __m128 positive = _mm_cmpgt_ps(len, _mm_setzero_ps());
    v.x = pick(positive, _mm_div_ps(v.x, len), v.x);
    v.y = pick(positive, _mm_div_ps(v.y, len), v.y);
    v.z = pick(positive, _mm_div_ps(v.z, len), v.z);
}

// Built in registers: a vector stored a float at a time and loaded whole
// waits for the stores to drain.
Lanes cornersOf(Sys::Triangle* const t[4], const Sys::VertexTable& vt, int c) {
    // The corner numbers must already point into the merged table, so appendTriangle has to run on
    // all four triangles before this.
    const Vector3f& p0 = vt.objects[t[0]->vertices[c]];
    const Vector3f& p1 = vt.objects[t[1]->vertices[c]];
    const Vector3f& p2 = vt.objects[t[2]->vertices[c]];
    const Vector3f& p3 = vt.objects[t[3]->vertices[c]];
    return {_mm_setr_ps(p0.x, p1.x, p2.x, p3.x), _mm_setr_ps(p0.y, p1.y, p2.y, p3.y),
            _mm_setr_ps(p0.z, p1.z, p2.z, p3.z)};
}

// storeRecords writes four floats starting at a record's first one. Any other size or order of
// fields would make it overwrite a neighbour or mix up the values, so these layouts are checked at
// compile time.
static_assert(sizeof(Plane) == 4 * sizeof(float) && offsetof(Plane, d) == 3 * sizeof(float),
              "a plane stores as four floats: normal x, y, z and d");
static_assert(sizeof(Sys::Sphere) == 4 * sizeof(float) && offsetof(Sys::Sphere, radius) == 3 * sizeof(float),
              "a sphere stores as four floats: centre x, y, z and radius");

// Four (x, y, z, w) records, one a lane, written whole: lane i to out[i].
void storeRecords(const Lanes& v, __m128 w, float* const out[4]) {
    // The transpose works in place, hence the copies. Before it, a holds the x of all four
    // triangles; after it, a holds x, y, z and w of triangle 0. The stores are the unaligned kind,
    // so the records need no 16-byte alignment.
    __m128 a = v.x, b = v.y, c = v.z, d = w;
    _MM_TRANSPOSE4_PS(a, b, c, d);
    _mm_storeu_ps(out[0], a);
    _mm_storeu_ps(out[1], b);
    _mm_storeu_ps(out[2], c);
    _mm_storeu_ps(out[3], d);
}

static_assert(sizeof(Rect<float>) == 4 * sizeof(float) && offsetof(Rect<float>, p2) == 2 * sizeof(float),
              "a ground plan stores as four floats: min x, min z, max x, max z");

// Sys::groundPlan of four triangles: minps and maxps keep their second
// operand when the first is not a number, as the plan's comparisons do.
void storePlans(const Lanes* const corners[3], Rect<float>* const plans[4]) {
    const __m128 limit = _mm_set1_ps(12800000.0f), low = _mm_set1_ps(-12800000.0f);
    __m128 minX = limit, minZ = limit, maxX = low, maxZ = low;
    for (int c = 0; c < 3; ++c) {
        const __m128 x = _mm_max_ps(low, _mm_min_ps(limit, corners[c]->x));
        const __m128 z = _mm_max_ps(low, _mm_min_ps(limit, corners[c]->z));
        // The new corner stands first, so one that is not a number leaves the running value alone;
        // with the operands swapped it would replace it. Corners at x 10, -5 and 30 end as a
        // minimum of -5 and a maximum of 30.
        minX = _mm_min_ps(x, minX);
        maxX = _mm_max_ps(x, maxX);
        minZ = _mm_min_ps(z, minZ);
        maxZ = _mm_max_ps(z, maxZ);
    }
    float* const out[4] = {&plans[0]->p1.x, &plans[1]->p1.x, &plans[2]->p1.x, &plans[3]->p1.x};
    storeRecords({minX, minZ, maxX}, maxZ, out);
}

void buildFour(Sys::Triangle* const t[4], const Sys::VertexTable& vt, Rect<float>* const plans[4]) {
    const Lanes a = cornersOf(t, vt, 0), b = cornersOf(t, vt, 1), c = cornersOf(t, vt, 2);
    // The order of the corners decides which way the face looks: (0,0,0), (1,0,0), (0,0,1) give
    // the normal (0,1,0), which is up. Floor and wall tests read this normal, so the corner order
    // must be kept on the way here.
    Lanes n = cross(minus(c, a), minus(b, a));
    normalise(n);
    float* const faces[4] = {&t[0]->trianglePlane.normal.x, &t[1]->trianglePlane.normal.x,
                             &t[2]->trianglePlane.normal.x, &t[3]->trianglePlane.normal.x};
    storeRecords(n, dot(a, n), faces);
    const Lanes* from[3] = {&a, &b, &c};
    const Lanes* to[3] = {&b, &c, &a};
    for (int i = 0; i < 3; ++i) {
        // Edge plane i holds the edge from corner i to the next, wrapping at the last, and stands
        // upright on the face. Its normal points away from the third corner: in the triangle
        // (0,0,0), (1,0,0), (0,0,1) the first edge gets (0,0,-1).
        Lanes en = cross(minus(*from[i], *to[i]), n);
        normalise(en);
        float* const edges[4] = {&t[0]->edgePlanes[i].normal.x, &t[1]->edgePlanes[i].normal.x,
                                 &t[2]->edgePlanes[i].normal.x, &t[3]->edgePlanes[i].normal.x};
        storeRecords(en, dot(*from[i], en), edges);
    }
    // The sphere is centred on the mean of the corners and reaches to the farthest one, so it
    // encloses the triangle without being the smallest sphere that does.
    const __m128 third = _mm_set1_ps(0.33333334f);
    const Lanes centre = {_mm_mul_ps(_mm_add_ps(_mm_add_ps(a.x, b.x), c.x), third),
                          _mm_mul_ps(_mm_add_ps(_mm_add_ps(a.y, b.y), c.y), third),
                          _mm_mul_ps(_mm_add_ps(_mm_add_ps(a.z, b.z), c.z), third)};
    __m128 radius = _mm_setzero_ps();
    for (const Lanes* p : from) {
        const Lanes off = minus(centre, *p);
        const __m128 dist = rootOf(dot(off, off));
        radius = pick(_mm_cmpgt_ps(dist, radius), dist, radius);
    }
    float* const spheres[4] = {&t[0]->sphere.center.x, &t[1]->sphere.center.x, &t[2]->sphere.center.x,
                               &t[3]->sphere.center.x};
    storeRecords(centre, radius, spheres);
    storePlans(from, plans);
}
#endif

// A room's unit triangle appended to the merged table: its corners raised by
// the vertices appended before the room, its map code kept; its planes and
// sphere are made next.
void appendTriangle(Sys::Triangle& dst, const Sys::Triangle& src, int base) {
    // With 100 vertices appended before this room, its corner 7 becomes 107.
    for (int c = 0; c < 3; ++c) dst.vertices[c] = src.vertices[c] + base;
    dst.code = src.code;
}

// The room's unit triangles appended as triangles first .. first + count - 1
// with their planes, bounding spheres and ground plans, four at a time while
// their records are at hand.
void appendRoomTriangles(Sys::TriangleTable& tt, const Sys::VertexTable& vt, const Sys::TriangleTable& unit, int first,
                         int base, Rect<float>* plans) {
    // The room's vertices must be in vt already, as the planes are made from world positions. Ten
    // triangles go as two groups of four and then two singly; without SSE2 the last loop takes
    // them all.
    const int count = unit.num;
    int i = 0;
#if defined(__SSE2__)
    for (; i + 4 <= count; i += 4) {
        Sys::Triangle* const four[4] = {&tt.objects[first + i], &tt.objects[first + i + 1], &tt.objects[first + i + 2],
                                        &tt.objects[first + i + 3]};
        for (int k = 0; k < 4; ++k) appendTriangle(*four[k], unit.objects[i + k], base);
        Rect<float>* const fourPlans[4] = {&plans[first + i], &plans[first + i + 1], &plans[first + i + 2],
                                           &plans[first + i + 3]};
        buildFour(four, vt, fourPlans);
    }
#endif
    for (; i < count; ++i) {
        Sys::Triangle& t = tt.objects[first + i];
        appendTriangle(t, unit.objects[i], base);
        t.buildPlanes(vt);
        t.buildBoundingSphere(vt);
        plans[first + i] = Sys::groundPlan(t, vt);
    }
}

// Storage for `count` records (at least one) that are all written before
// they are read: such records need no constructor run, and a default one
// written first would be one more pass over a table of megabytes.
template <typename T>
T* unfilledArray(int count) {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>,
                  "the storage holds the records as soon as it is allocated");
    return static_cast<T*>(::operator new[](sizeof(T) * size_t(count > 0 ? count : 1)));
}

static_assert(sizeof(pc_vec3) == sizeof(Vector3f), "a vertex transforms as the matrix library's vector");

// The room's unit vertices in world space appended to the merged table, the
// bounds grown to hold each.
void appendRoomVertices(Sys::VertexTable& out, const Sys::VertexTable& unit, const Matrix34f& localToWorld,
                        BoundBox& bounds) {
    // The table was sized for all rooms beforehand, and num marks where the next vertex goes. It
    // is raised only at the end, so dst stays the start of this room's vertices.
    Vector3f* const dst = &out.objects[out.num];
    pc_mtx_mult_vec_array(localToWorld.m, reinterpret_cast<const pc_vec3*>(unit.objects),
                          reinterpret_cast<pc_vec3*>(dst), uint32_t(unit.num));
    for (int v = 0; v < unit.num; ++v) bounds.include(dst[v]);
    out.num += unit.num;
}

} // namespace

bool RoomMapMgr::hasHiddenFloor() { return mFloorInfo && mFloorInfo->hasInvisibleFloor(); }

// Only x and z are held in; the height is left alone. With a box starting at x 0, a sphere of
// radius 10 at x 4 is moved to 10. If the box is narrower than the sphere, the low side wins
// because it is tested first.
void RoomMapMgr::keepInsideBounds(Sys::Sphere& s) {
    const float r = s.radius;
    if (mBox.min.x >= s.center.x - r)
        s.center.x = mBox.min.x + r;
    else if (s.center.x + r >= mBox.max.x)
        s.center.x = mBox.max.x - r;
    if (mBox.min.z >= s.center.z - r)
        s.center.z = mBox.min.z + r;
    else if (s.center.z + r >= mBox.max.z)
        s.center.z = mBox.max.z - r;
}

void RoomMapMgr::createGlobalCollision() {
    // A first pass adds up the sizes, so that the merged arrays are allocated once and filled in
    // place.
    int vertexCount = 0;
    int triangleCount = 0;
    for (int i = 0; i < mRoomMax; ++i)
        if (Sys::TriDivider* d = unitDivider(mRooms[i])) {
            vertexCount += d->vertexTable->num;
            triangleCount += d->triangleTable->num;
        }
    delete mFloorDivider;
    delete mFloorVertices;
    delete mFloorTriangles;
    delete[] mTriangleRooms;
    mFloorVertices = new Sys::VertexTable();
    mFloorTriangles = new Sys::TriangleTable();
    // Every vertex, triangle and ground plan is written as its room is
    // appended.
    mFloorVertices->setArray(unfilledArray<Vector3f>(vertexCount), vertexCount);
    // From here num serves as the append position for both tables, so it has to start at 0
    // although the arrays already have their full size.
    mFloorVertices->num = 0;
    mFloorTriangles->setArray(unfilledArray<Sys::Triangle>(triangleCount), triangleCount);
    mFloorTriangles->num = 0;
    mTriangleRooms = new int[size_t(triangleCount > 0 ? triangleCount : 1)];
    const std::unique_ptr<Rect<float>[]> plans(unfilledArray<Rect<float>>(triangleCount));
    BoundBox bounds;
    for (int i = 0; i < mRoomMax; ++i) {
        Sys::TriDivider* d = unitDivider(mRooms[i]);
        if (!d) continue;
        // Taken before the room's vertices go in, since this is the amount its corner numbers are
        // raised by. After a room of 100 vertices, the next room gets base 100.
        const int base = mFloorVertices->num;
        appendRoomVertices(*mFloorVertices, *d->vertexTable, mRooms[i].mLocalToWorld, bounds);
        const int first = mFloorTriangles->num;
        appendRoomTriangles(*mFloorTriangles, *mFloorVertices, *d->triangleTable, first, base, plans.get());
        mFloorTriangles->num += d->triangleTable->num;
        // Merging loses track of where a triangle came from; this table keeps it, and
        // traceMoveStep reads it to report the room that was hit.
        for (int t = first; t < mFloorTriangles->num; ++t) mTriangleRooms[t] = mRooms[i].mIndex;
    }
    mFloorVertices->bounds = bounds;
    // The vertex table keeps the exact bounds, while the grid gets ten units more on each side. A
    // floor 1000 wide is thus divided as 1020, which makes 15 cells.
    bounds.min -= Vector3f(10, 10, 10);
    bounds.max += Vector3f(10, 10, 10);
    mFloorDivider = new Sys::GridDivider();
    mFloorDivider->createFromPlans(bounds, gridCells(bounds.max.x - bounds.min.x),
                                   gridCells(bounds.max.z - bounds.min.z), mFloorVertices, mFloorTriangles,
                                   plans.get());
    mFloorCollision.divider = mFloorDivider;
}

// The move is cut into 1, 2, 4 or 8 steps so that the sphere does not jump through a surface. With
// radius 10 and dt 0.1, speed 80 covers 8 and takes one step, 150 takes two, 300 takes four since
// a quarter of 30 is within the radius, and 500 takes eight, which is the most.
int RoomMapMgr::traceMove(MoveInfo& info, float dt) {
    const float speed = info.velocity->length();
    const float r = info.sphere->radius;
    int steps = 4;
    if (speed * dt <= r)
        steps = 1;
    else if (speed * (dt / 2.0f) <= r)
        steps = 2;
    else if (speed * (dt / 4.0f) > r)
        steps = 8;
    const float step = dt / float(steps);
    for (int i = 0; i < steps; ++i) traceMoveStep(info, step);

    Sys::Sphere& s = *info.sphere;
    // The hidden floor is the plane at height 0 and serves only when no floor triangle is
    // recorded. floorTriangle is not cleared here, so one left in info from an earlier move would
    // keep this from happening.
    if (hasHiddenFloor() && !info.floorTriangle && s.center.y - s.radius < 0.0f) {
        s.center.y = s.radius;
        if (info.velocity->y < 0.0f) info.velocity->y = (info.bounceFactor - 1.0f) * -info.velocity->y;
        info.floorTriangle = &mHiddenGround;
        info.floorNormal = Vector3f(0, 1, 0);
        info.contactNormal = Vector3f(0, 1, 0);
        info.contactPosition = Vector3f(s.center.x, s.center.y - s.radius, s.center.z);
        if (info.hitCallback) {
            Vector3f normal(0, 1, 0);
            info.hitCallback->invoke(info.contactPosition, normal);
        }
    }
    return 0;
}

// The sphere is moved first and then pushed out of whatever it touches. Each hit changes the
// centre and the velocity at once, so the following triangles are tested against the corrected
// place and the order of the lists matters. Without a grid the sphere just moves.
void RoomMapMgr::traceMoveStep(MoveInfo& info, float step) {
    Sys::Sphere& s = *info.sphere;
    Vector3f& v = *info.velocity;
    const Vector3f oldCenter = s.center;
    s.center += v * step;
    if (!mFloorDivider) return;
    for (Sys::TriIndexList* list = mFloorDivider->gatherTriLists(s); list; list = list->nextInChain()) {
        for (int i = 0; i < list->num; ++i) {
            const int index = list->objects[i];
            Sys::Triangle& t = mFloorTriangles->objects[index];
            Sys::SphereHit hit;
            hit.prevCenter = oldCenter;
            hit.center = s.center;
            hit.radius = s.radius;
            hit.mode = info.testMode;
            if (!t.resolveSphere(*mFloorVertices, hit)) continue;
            info.roomIndex = mTriangleRooms[index];
            Vector3f contact = hit.contact;
            Vector3f normal = hit.normal;
            if (info.hitCallback) info.hitCallback->invoke(contact, normal);
            // The floor test comes first. A surface that is neither floor nor wall, such as a
            // slope between the two limits, is not recorded but still turns the velocity and
            // pushes the sphere.
            if (normal.y >= info.floorLimit) {
                info.floorTriangle = &t;
                info.floorNormal = normal;
            } else if (std::fabs(normal.y) <= info.wallLimit) {
                info.wallTriangle = &t;
                info.wallNormal = normal;
            }
            // Takes away the speed into the surface and gives back the bounced share. Falling at
            // -20 on flat ground with a bounce factor of 0.5, the change is 30 and the speed
            // becomes +10; with a factor of 0 it becomes 0.
            v -= normal * (normal.dot(v) * (1.0f + info.bounceFactor));
            s.center += hit.normal * hit.depth;
        }
    }
}

namespace {

// One ground answer of a room's triangle at height h: the lowest and highest
// heights so far, and the triangle and world normal the record asks for.
void recordGround(CurrTriInfo& info, const MapRoom& room, Sys::Triangle& t, float h, bool& recorded) {
    // Both heights are kept whichever one the caller wants, but triangle and normal follow only
    // the wanted one. With ground at 0 and at 60, pickLowest keeps the triangle at 0, otherwise
    // the one at 60. At equal heights the first triangle stays, which is why the probing order
    // must be the same on all paths.
    if (h < info.lowestHeight) {
        info.lowestHeight = h;
        if (info.pickLowest) {
            info.triangle = &t;
            info.normal = room.mLocalToWorld.mtxMultDir(t.trianglePlane.normal);
            recorded = true;
        }
    }
    if (h > info.highestHeight) {
        info.highestHeight = h;
        if (!info.pickLowest) {
            info.triangle = &t;
            info.normal = room.mLocalToWorld.mtxMultDir(t.trianglePlane.normal);
            recorded = true;
        }
    }
}

// Every triangle of one cell list probed at the local point, four at a time,
// answers recorded in list order.
void probeList(CurrTriInfo& info, const MapRoom& room, Sys::TriangleTable& tt, const Sys::TriIndexList& list,
               const Vector3f& local, bool& recorded) {
    int i = 0;
    for (; i + 4 <= list.num; i += 4) {
        Sys::Triangle* four[4] = {&tt.objects[list.objects[i]], &tt.objects[list.objects[i + 1]],
                                  &tt.objects[list.objects[i + 2]], &tt.objects[list.objects[i + 3]]};
        float heights[4];
        const int inside = Sys::probeVerticalFour(four, local.x, local.z, heights);
        // The shift ends the loop once no set bit is left: a mask with only bit 2 set runs lanes 0
        // to 2.
        for (int lane = 0; inside >> lane; ++lane)
            if (inside & (1 << lane)) recordGround(info, room, *four[lane], heights[lane], recorded);
    }
    for (; i < list.num; ++i) {
        Sys::Triangle& t = tt.objects[list.objects[i]];
        // probeVertical puts the height it finds into the point's y, so each triangle gets a fresh
        // copy.
        Vector3f at = local;
        if (t.probeVertical(at)) recordGround(info, room, t, at.y, recorded);
    }
}

// The unit's grid cells as groups of four, in list order.
void makeGroundLanes(UnitGroundLanes& out, const Sys::GridDivider& grid) {
    out.grid = &grid;
    out.cells = grid.cells;
    out.cellCount = grid.cellsX * grid.cellsZ;
    // One entry more than there are cells, so that a cell's groups run from its own entry up to
    // the next one. Cells of 5, 0 and 3 triangles need 2, 0 and 1 groups, and the entries are 0,
    // 2, 2, 3.
    out.cellGroups.assign(size_t(out.cellCount) + 1, 0);
    int groups = 0;
    for (int c = 0; c < out.cellCount; ++c) {
        out.cellGroups[size_t(c)] = groups;
        groups += (grid.cells[c].num + 3) / 4;
    }
    out.cellGroups[size_t(out.cellCount)] = groups;
    out.groups.clear();
    out.groups.reserve(size_t(groups));
    out.triangles.clear();
    out.triangles.reserve(size_t(groups) * 4);
    for (int c = 0; c < out.cellCount; ++c) {
        const Sys::TriIndexList& list = grid.cells[c];
        for (int first = 0; first < list.num; first += 4) {
            Sys::TriangleLanes four;
            for (int lane = 0; lane < 4; ++lane) {
                const int i = first + lane;
                if (i < list.num) {
                    four.set(lane, grid.triangleTable->objects[list.objects[i]]);
                    out.triangles.push_back(list.objects[i]);
                } else {
                    four.setEmpty(lane);
                    // The filler keeps four entries to a group, so that group g, lane l is found
                    // at g * 4 + l.
                    out.triangles.push_back(-1);
                }
            }
            out.groups.push_back(four);
        }
    }
}

// Whether the unit's lanes were made from the divider's grid as it is.
bool lanesHold(const UnitGroundLanes& lanes, const Sys::TriDivider* d) {
    // Compares the grid, its cell array and its cell count with what was noted when the lanes were
    // made. On any difference getCurrTri falls back to gathering the lists; changes inside the
    // triangles themselves are not noticed.
    return lanes.grid && static_cast<const Sys::TriDivider*>(lanes.grid) == d && lanes.grid->cells == lanes.cells &&
           lanes.grid->cellsX * lanes.grid->cellsZ == lanes.cellCount;
}

// Every triangle of one cell probed at the local point from the unit's
// lanes, answers recorded in list order as probeList records them.
void probeCellLanes(CurrTriInfo& info, const MapRoom& room, Sys::TriangleTable& tt, const UnitGroundLanes& lanes,
                    int cell, const Vector3f& local, bool& recorded) {
    // A padded lane must never be reported as inside, since its triangle number is -1.
    for (int g = lanes.cellGroups[size_t(cell)]; g < lanes.cellGroups[size_t(cell) + 1]; ++g) {
        float heights[4];
        const int inside = Sys::probeVerticalLanes(lanes.groups[size_t(g)], local.x, local.z, heights);
        for (int lane = 0; inside >> lane; ++lane)
            if (inside & (1 << lane))
                recordGround(info, room, tt.objects[lanes.triangles[size_t(g) * 4 + size_t(lane)]], heights[lane],
                             recorded);
    }
}

} // namespace

void RoomMapMgr::prepareUnitGround() {
    for (void* c = mUnitMgr.getStart(); c != mUnitMgr.getEnd(); c = mUnitMgr.getNext(c)) {
        MapUnit* unit = mUnitMgr.getObject(c);
        // Lanes are made only for units whose divider is a grid, and a unit whose lanes come from
        // that grid already is passed over, so repeated calls cost little. Other units are still
        // served by getCurrTri, through their triangle lists.
        const auto* grid =
            unit->mHasCollision ? dynamic_cast<const Sys::GridDivider*>(unit->mCollision.divider) : nullptr;
        if (grid && grid->triangleTable && grid->vertexTable && grid->cells && unit->mGroundLanes.grid != grid)
            makeGroundLanes(unit->mGroundLanes, *grid);
    }
}

void RoomMapMgr::getCurrTri(CurrTriInfo& info) {
    // Only the low start value is set here. The caller has to bring highestHeight in below any
    // real ground, or no triangle will count as the highest.
    info.lowestHeight = kRoomMapCollisionNoGroundLow;
    bool recorded = false;
    const float x = info.position.x;
    const float z = info.position.z;
    for (int r = 0; r < mRoomMax; ++r) {
        MapRoom& room = mRooms[r];
        // The circle first: it turns most rooms away from the room's own
        // record, without reaching for its unit.
        if (!inFlatCircle(room, x, z, 0.0f)) continue;
        Sys::TriDivider* d = unitDivider(room);
        if (!d) continue;
        const Vector3f local = room.mWorldToLocal.mtxMult(info.position);
        const UnitGroundLanes& lanes = room.mUnit->mGroundLanes;
        if (lanesHold(lanes, d)) {
            const int cell = lanes.grid->cellUnder(local.x, local.z);
            // A negative cell means that the point lies off this unit's grid, so the room gives no
            // answer.
            if (cell >= 0) probeCellLanes(info, room, *d->triangleTable, lanes, cell, local, recorded);
            continue;
        }
        for (Sys::TriIndexList* list = d->gatherTriLists(Sys::Sphere(local, 0.0f)); list; list = list->nextInChain())
            probeList(info, room, *d->triangleTable, *list, local, recorded);
    }
    // The hidden floor also answers when nothing was found, because highestHeight then still has
    // the caller's low start value. Without a hidden floor, finding nothing gives heights of 0.
    if (hasHiddenFloor() && info.highestHeight < 0.0f) {
        info.lowestHeight = info.highestHeight = 0.0f;
        info.triangle = &mHiddenGround;
    } else if (!recorded) {
        info.lowestHeight = info.highestHeight = 0.0f;
    }
}

// Gives the highest ground under or over the point, whatever height the point has: with floors at
// 0 and 60 the answer is 60. Where there is no ground it is 0, which can't be told from real
// ground at 0.
float RoomMapMgr::getMinY(const Vector3f& position) {
    CurrTriInfo info;
    info.position = position;
    info.pickLowest = 0;
    info.lowestHeight = 128000.0f;
    info.highestHeight = -128000.0f;
    info.normal = Vector3f(0, 1, 0);
    getCurrTri(info);
    return info.highestHeight;
}

bool RoomMapMgr::findRayIntersection(RayIntersectInfo& info) {
    info.hitPoint = Vector3f(0, 0, 0);
    const float length = (info.end - info.start).length();
    const Vector3f mid = (info.start + info.end) * 0.5f;
    float best = kRoomMapCollisionFarthestRayHit;
    bool hit = false;
    for (int r = 0; r < mRoomMax; ++r) {
        MapRoom& room = mRooms[r];
        Sys::TriDivider* d = unitDivider(room);
        if (!d) continue;
        const float dx = mid.x - room.mBoundingSphere.center.x;
        const float dz = mid.z - room.mBoundingSphere.center.z;
        // Measured from the ray's middle, half the length would reach both ends; the full length
        // is used, so the rejection is generous.
        const float reach = room.mBoundingSphere.radius + length;
        if (dx * dx + dz * dz > reach * reach) continue;
        const Sys::Segment seg(room.mWorldToLocal.mtxMult(info.start), room.mWorldToLocal.mtxMult(info.end));
        const Sys::Sphere query((seg.start + seg.end) * 0.5f, length);
        for (Sys::TriIndexList* list = d->gatherTriLists(query); list; list = list->nextInChain())
            for (int i = 0; i < list->num; ++i) {
                const Sys::Triangle& t = d->triangleTable->objects[list->objects[i]];
                // This is the slope in the room's own frame, and it goes out in hitNormalY without
                // being turned to world space.
                const float ny = t.trianglePlane.normal.y;
                // Keeps upright and nearly upright faces: a wall with 0 passes, while a flat floor
                // with 1 and a ceiling with -1 are skipped.
                if (info.wallsOnly && !(ny > -0.1f && ny < 0.5f)) continue;
                Vector3f p;
                if (!t.hitSegment(seg, info.thickness, p)) continue;
                // Squared distances from the ray's start are enough to find the nearest hit. They
                // are taken in different room frames and compare properly as long as the room
                // matrices do not scale.
                const float sq = (p - seg.start).sqrLength();
                if (sq < best) {
                    best = sq;
                    info.hitPoint = room.mLocalToWorld.mtxMult(p);
                    info.hitNormalY = ny;
                    hit = true;
                }
            }
    }
    return hit;
}

void RoomMapMgr::createTriangles(CreateTriangleArg& arg) {
    struct Taken {
        const Sys::Triangle* triangle;
        int room;
    };
    Taken taken[kMaxDecalTriangles];
    Vector3f corners[kMaxDecalTriangles * 3];
    int count = 0;
    for (int r = 0; r < mRoomMax && count < kMaxDecalTriangles; ++r) {
        MapRoom& room = mRooms[r];
        Sys::TriDivider* d = unitDivider(room);
        if (!d || !inFlatCircle(room, arg.position.x, arg.position.z, arg.radius)) continue;
        const Sys::Sphere local(room.mWorldToLocal.mtxMult(arg.position), arg.radius);
        for (Sys::TriIndexList* list = d->gatherTriLists(local); list && count < kMaxDecalTriangles;
             list = list->nextInChain())
            for (int i = 0; i < list->num && count < kMaxDecalTriangles; ++i) {
                const Sys::Triangle& t = d->triangleTable->objects[list->objects[i]];
                if (!t.hitSphere(*d->vertexTable, local)) continue;
                bool seen = false;
                // A triangle can be listed in several cells and must be taken only once. The room
                // is part of the test because two rooms may share a unit, and then the same
                // triangle stands in two places.
                for (int k = 0; k < count && !seen; ++k) seen = taken[k].triangle == &t && taken[k].room == r;
                if (seen) continue;
                const Vector3f n = room.mLocalToWorld.mtxMultDir(t.trianglePlane.normal);
                if (!(n.y > arg.minNormalY)) continue;
                taken[count] = {&t, r};
                // Corners are lifted along the world normal: with normal (0,1,0) and an offset of
                // 2, a corner at height 30 goes to 32.
                for (int c = 0; c < 3; ++c)
                    corners[count * 3 + c] = room.mLocalToWorld.mtxMult(t.corner(*d->vertexTable, c)) + n * arg.offset;
                ++count;
            }
    }
    // The array outlives this call and holds three corners per triangle, while count gives
    // triangles. It has room for at least one vector, so the pointer is valid even when nothing
    // was hit.
    arg.vertices = new Vector3f[size_t(count * 3 > 0 ? count * 3 : 1)];
    for (int i = 0; i < count * 3; ++i) arg.vertices[i] = corners[i];
    arg.count = count;
}

} // namespace Game
