#include <cmath>
#include <vector>

#include "Stream.h"
#include "Sys/TriDivider.h"
#include "collRead.h"

namespace Sys {

// TriDivider

void releaseTables(TriDivider& d) {
    if (d.vertexTable) {
        releaseArray(*d.vertexTable);
        delete d.vertexTable;
        d.vertexTable = nullptr;
    }
    if (d.triangleTable) {
        releaseArray(*d.triangleTable);
        delete d.triangleTable;
        d.triangleTable = nullptr;
    }
}

TriDivider::TriDivider() {}

TriDivider::~TriDivider() {}

void TriDivider::writeTables(Stream& s) {
    vertexTable->write(s);
    triangleTable->write(s);
}

// GridDivider

namespace {

constexpr float kLowStart = 328000.0f;
constexpr float kHighStart = -328000.0f;

// The cell index along one axis of a coordinate's quotient (x - min) / size:
// truncated toward zero, so -1 < q < 0 still falls into cell 0. -1 when the
// quotient lies outside the grid or is not a number; the range is checked
// before the value becomes an integer.
int cellIndex(float quotient, int cells) {
    if (!(quotient > -1.0f) || !(quotient < float(cells))) return -1;
    int i = int(quotient);
    return i < cells ? i : -1;
}

// A quotient truncated and clamped into 0 .. cells - 1; -1 for NaN.
int clampedCellIndex(float quotient, int cells) {
    if (std::isnan(quotient)) return -1;
    if (quotient <= 0.0f) return 0;
    if (quotient >= float(cells - 1)) return cells - 1;
    return int(quotient);
}

} // namespace

GridDivider::GridDivider() {}

GridDivider::~GridDivider() { delete[] cells; }

void GridDivider::computeCellSizes() {
    cellSizeX = std::fabs(bounds.max.x - bounds.min.x) / float(cellsX);
    cellSizeZ = std::fabs(bounds.max.z - bounds.min.z) / float(cellsZ);
}

TriIndexList* GridDivider::findCell(float x, float z) const {
    if (!cells) return nullptr;
    int ix = cellIndex((x - bounds.min.x) / cellSizeX, cellsX);
    int iz = cellIndex((z - bounds.min.z) / cellSizeZ, cellsZ);
    if (ix < 0 || iz < 0) return nullptr;
    return &cells[ix * cellsZ + iz];
}

Rect<float> groundPlan(const Triangle& t, const VertexTable& vt) {
    constexpr float kLimit = 12800000.0f;
    auto clamp = [](float v) { return v < -kLimit ? -kLimit : (v > kLimit ? kLimit : v); };
    Rect<float> r(kLimit, kLimit, -kLimit, -kLimit);
    for (int c = 0; c < 3; c++) {
        const Vector3f& p = t.corner(vt, c);
        float x = clamp(p.x), z = clamp(p.z);
        // A corner that is not a number leaves the plan as it is, as fmin
        // and fmax would, without a library call for each corner.
        r.p1.x = x < r.p1.x ? x : r.p1.x;
        r.p2.x = x > r.p2.x ? x : r.p2.x;
        r.p1.y = z < r.p1.y ? z : r.p1.y;
        r.p2.y = z > r.p2.y ? z : r.p2.y;
    }
    return r;
}

void GridDivider::create(const BoundBox& box, int cellsAlongX, int cellsAlongZ, VertexTable* vt, TriangleTable* tt) {
    const int count = tt->num;
    std::vector<Rect<float>> plans(size_t(count > 0 ? count : 0));
    for (int t = 0; t < count; t++) plans[size_t(t)] = groundPlan(tt->objects[t], *vt);
    createFromPlans(box, cellsAlongX, cellsAlongZ, vt, tt, plans.data());
}

namespace {

// One axis of the grid as the filing reads it: where its cells start, how
// wide each is, and that width's reciprocal.
struct CellAxis {
    float origin, size, perCell;
    int n;
};

// A cell's width near 0 has no finite reciprocal: its axis divides.
CellAxis cellAxis(float origin, float size, int n) {
    const float perCell = size > 0.0f ? 1.0f / size : 0.0f;
    return {origin, size, std::fabs(perCell) < 3.0e38f ? perCell : 0.0f, n};
}

// A position in cells along the axis. Multiplying by the reciprocal is
// within a few units in the last place of the quotient, far inside the cell
// of slack the candidates keep each way, so the candidates still hold every
// cell the exact test below finds.
float inCells(const CellAxis& axis, float at) {
    const float from = at - axis.origin;
    return axis.perCell != 0.0f ? from * axis.perCell : from / axis.size;
}

// floor(q) - 1 held within 0 .. n, told by comparisons: from 1 on the
// truncation is the floor, and below it (or not a number) the answer is 0.
int cellBefore(float q, int n) {
    if (!(q >= 1.0f)) return 0;
    if (!(q < float(n) + 1.0f)) return n;
    return int(q) - 1;
}

// floor(q) + 1 held within -1 .. n - 1 (not a number: n - 1), the same way.
int cellAfter(float q, int n) {
    if (!(q < float(n) - 2.0f)) return n - 1;
    if (!(q >= -1.0f)) return -1;
    return q < 0.0f ? 0 : int(q) + 1;
}

// The cells along one axis that a plan's range [lo, hi] may overlap: one
// cell of slack each way around the cells its ends fall in. Inlined, as
// overlappedCells is: the filing calls each twice for every triangle, and as
// calls they took a good part of a merged floor's filing.
[[gnu::always_inline]] inline void candidateCells(float lo, float hi, const CellAxis& axis, int& first, int& last) {
    if (!(axis.size > 0.0f)) {
        first = 0;
        last = axis.n - 1;
        return;
    }
    first = cellBefore(inCells(axis, lo), axis.n);
    last = cellAfter(inCells(axis, hi), axis.n);
}

// Of the candidate cells first .. last along one axis, those whose range
// [origin + i size, that + size] the plan's [lo, hi] overlaps (touching
// counts). The cell edges grow with i, so they are one run; first > last when
// there is none.
[[gnu::always_inline]] inline void overlappedCells(float lo, float hi, float origin, float size, int& first,
                                                   int& last) {
    auto overlaps = [&](int i) {
        const float c0 = origin + float(i) * size;
        return !(lo > c0 + size || hi < c0);
    };
    while (first <= last && !overlaps(first)) first++;
    int end = first;
    while (end <= last && overlaps(end)) end++;
    last = end - 1;
}

} // namespace

void GridDivider::createFromPlans(const BoundBox& box, int cellsAlongX, int cellsAlongZ, VertexTable* vt,
                                  TriangleTable* tt, const Rect<float>* plans) {
    vertexTable = vt;
    triangleTable = tt;
    cellsX = cellsAlongX > 0 ? cellsAlongX : 0;
    cellsZ = cellsAlongZ > 0 ? cellsAlongZ : 0;
    bounds = box;
    computeCellSizes();
    delete[] cells;
    cells = (cellsX > 0 && cellsZ > 0) ? new TriIndexList[cellsX * cellsZ] : nullptr;
    if (!cells) return;

    // Each triangle visits only the cells near its ground plan, tested
    // exactly as a scan of every cell would test it; in triangle order, so
    // each cell keeps its first 1024 triangles. The one visit counts and
    // notes the cells; the lists are filled from the notes.
    const int count = tt->num;
    std::vector<int> counts(size_t(cellsX) * size_t(cellsZ), 0);
    struct Filing {
        int cell, triangle;
    };
    std::vector<Filing> filings;
    filings.reserve(size_t(count) * 2);
    const CellAxis alongX = cellAxis(bounds.min.x, cellSizeX, cellsX);
    const CellAxis alongZ = cellAxis(bounds.min.z, cellSizeZ, cellsZ);
    for (int t = 0; t < count; t++) {
        const Rect<float>& r = plans[t];
        int ixFirst = 0, ixLast = 0, izFirst = 0, izLast = 0;
        candidateCells(r.p1.x, r.p2.x, alongX, ixFirst, ixLast);
        candidateCells(r.p1.y, r.p2.y, alongZ, izFirst, izLast);
        overlappedCells(r.p1.x, r.p2.x, bounds.min.x, cellSizeX, ixFirst, ixLast);
        overlappedCells(r.p1.y, r.p2.y, bounds.min.z, cellSizeZ, izFirst, izLast);
        for (int ix = ixFirst; ix <= ixLast; ix++)
            for (int iz = izFirst; iz <= izLast; iz++) {
                const int c = ix * cellsZ + iz;
                if (counts[size_t(c)] >= kMaxCellTriangles) continue;
                counts[size_t(c)]++;
                filings.push_back({c, t});
            }
    }
    for (size_t c = 0; c < counts.size(); c++)
        if (counts[c] > 0) cells[c].alloc(counts[c]);
    for (const Filing& f : filings) {
        TriIndexList& cell = cells[f.cell];
        cell.objects[cell.num++] = f.triangle;
    }
}

float GridDivider::getHeight(const Vector3f& point) {
    TriIndexList* cell = findCell(point.x, point.z);
    if (!cell) return 0.0f;
    float best = kLowStart;
    bool any = false;
    for (int i = 0; i < cell->num; i++) {
        const Triangle& t = triangleTable->objects[cell->objects[i]];
        const Plane& p = t.trianglePlane;
        if (!(p.normal.y > 0.0f)) continue;
        Vector3f at(point.x, p.getHeightAt(point.x, point.z), point.z);
        if (t.edgePlanes[0].calcDist(at) <= 0.0f && t.edgePlanes[1].calcDist(at) <= 0.0f &&
            t.edgePlanes[2].calcDist(at) <= 0.0f && at.y < best) {
            best = at.y;
            any = true;
        }
    }
    return any ? best : 0.0f;
}

int GridDivider::cellUnder(float x, float z) const {
    if (!cells) return -1;
    // gatherTriLists' steps with a radius of 0: x - 0 is x to the bit, so both
    // ends of each range fall in this one cell.
    const int ix = clampedCellIndex((x - bounds.min.x) / cellSizeX, cellsX);
    const int iz = clampedCellIndex((z - bounds.min.z) / cellSizeZ, cellsZ);
    if (ix < 0 || iz < 0) return -1;
    return ix * cellsZ + iz;
}

TriIndexList* GridDivider::gatherTriLists(const Sphere& s) {
    if (!cells) return nullptr;
    const int x0 = clampedCellIndex((s.center.x - s.radius - bounds.min.x) / cellSizeX, cellsX);
    const int x1 = clampedCellIndex((s.center.x + s.radius - bounds.min.x) / cellSizeX, cellsX);
    const int z0 = clampedCellIndex((s.center.z - s.radius - bounds.min.z) / cellSizeZ, cellsZ);
    const int z1 = clampedCellIndex((s.center.z + s.radius - bounds.min.z) / cellSizeZ, cellsZ);
    if (x0 < 0 || x1 < 0 || z0 < 0 || z1 < 0) return nullptr;

    TriIndexList* head = nullptr;
    CNode* tail = nullptr;
    for (int ix = x0; ix <= x1; ix++) {
        for (int iz = z0; iz <= z1; iz++) {
            TriIndexList* cell = &cells[ix * cellsZ + iz];
            cell->next = cell->prev = cell->parent = cell->child = nullptr;
            if (!head) {
                head = cell;
            } else {
                tail->next = cell;
                cell->prev = tail;
            }
            tail = cell;
        }
    }
    return head;
}

void GridDivider::probeGround(GroundQuery& q) {
    TriIndexList* cell = findCell(q.position.x, q.position.z);
    if (!cell) return;
    float lowest = kLowStart, highest = kHighStart;
    bool any = false;
    for (int i = 0; i < cell->num; i++) {
        Triangle& t = triangleTable->objects[cell->objects[i]];
        Vector3f at = q.position;
        if (!t.probeVertical(at)) continue;
        any = true;
        if (at.y < lowest) {
            lowest = at.y;
            if (q.pickLowest) {
                q.result = &t;
                q.normal = t.trianglePlane.normal;
            }
        }
        if (at.y > highest) {
            highest = at.y;
            if (!q.pickLowest) {
                q.result = &t;
                q.normal = t.trianglePlane.normal;
            }
        }
    }
    if (any) {
        q.lowest = lowest;
        q.highest = highest;
    }
}

void GridDivider::collectTriangles(TriangleGather& g) {
    g.vertices = nullptr;
    g.count = 0;
    TriIndexList* cell = findCell(g.position.x, g.position.z);
    if (!cell) return;
    if (cell->num == 0) {
        g.vertices = new Vector3f[0];
        return;
    }
    int picked[kMaxGatherTriangles];
    int count = 0;
    for (int i = 0; i < cell->num && count < kMaxGatherTriangles; i++) {
        int index = cell->objects[i];
        if (!(triangleTable->objects[index].trianglePlane.normal.y > g.minNormalY)) continue;
        bool seen = false;
        for (int k = 0; k < count && !seen; k++) seen = picked[k] == index;
        if (!seen) picked[count++] = index;
    }
    g.vertices = new Vector3f[size_t(count) * 3];
    for (int k = 0; k < count; k++) {
        const Triangle& t = triangleTable->objects[picked[k]];
        const Vector3f shift = t.trianglePlane.normal * g.offset;
        for (int c = 0; c < 3; c++) g.vertices[k * 3 + c] = t.corner(*vertexTable, c) + shift;
    }
    g.count = count;
}

bool GridDivider::read(Stream& s) {
    CollisionFileReader in(s, "collision grid");
    auto* vt = new VertexTable;
    auto* tt = new TriangleTable;
    vertexTable = vt;
    triangleTable = tt;
    delete[] cells;
    cells = nullptr;
    cellsX = cellsZ = 0;

    if (in.readVertices(*vt) && in.readTriangles(*tt, *vt) && in.expect("bounds", 6, 24)) {
        bounds.read(s);
        if (in.expect("cell counts", 4, 16)) {
            int nx = s.readInt();
            int nz = s.readInt();
            s.readFloat(); // the stored cell sizes; recomputed from the bounds
            s.readFloat();
            if (nx < 0 || nz < 0) {
                in.fail("cell counts %d x %d are negative", nx, nz);
            } else if (int64_t(nx) * nz > 0x1000000 || !in.expect("cells", int64_t(nx) * nz, int64_t(nx) * nz * 4)) {
                in.fail("%d x %d cells do not fit in the file", nx, nz);
            } else {
                cellsX = nx;
                cellsZ = nz;
                computeCellSizes();
                if (nx > 0 && nz > 0) cells = new TriIndexList[nx * nz];
                for (int c = 0; c < nx * nz && in.ok(); c++) in.readIndexList(cells[c], *tt, "cell triangle count");
            }
        }
    }

    if (!in.ok()) {
        // Nothing of a refused file is kept: an empty grid answers nothing.
        for (int c = 0; cells && c < cellsX * cellsZ; c++) releaseArray(cells[c]);
        delete[] cells;
        cells = nullptr;
        cellsX = cellsZ = 0;
        releaseArray(*vt);
        releaseArray(*tt);
        bounds.resetToEmpty();
        return false;
    }
    tt->buildSpheres(*vt);
    return true;
}

TriDivider* GridDivider::clone(const Matrix34f& m) {
    auto* vt = new VertexTable;
    vt->copyTransformed(m, *vertexTable);
    auto* tt = new TriangleTable;
    tt->copyFrom(*triangleTable, *vt);
    return cloneOver(m, vt, tt);
}

TriDivider* GridDivider::cloneOver(const Matrix34f&, VertexTable* vt, TriangleTable* tt) {
    auto* grid = new GridDivider;
    grid->create(vt->bounds, cellsX, cellsZ, vt, tt);
    return grid;
}

} // namespace Sys
