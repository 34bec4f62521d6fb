#include "Game/CellPyramid.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

#include "QSystem/QKernel/QKRHeap.h"
#include "QSystem/QUtility/QUTException.h"
#include "cellPyramidLocal.h"

namespace Game {

CellPyramid* cellPyramid = nullptr;

PyramidFileState g_pyramid;

namespace {

uint32_t takeSerial() {
    const uint32_t serial = g_pyramid.registry.nextSerial;
    g_pyramid.registry.nextSerial = (serial + 1) % kSerialLimit;
    return serial;
}

uint32_t takeGeneration() {
    uint32_t generation = g_pyramid.registry.nextGeneration++;
    if (g_pyramid.registry.nextGeneration == 0) g_pyramid.registry.nextGeneration = 1; // 0 is "never filed"
    return generation;
}

// Where a filed leg points: into the pyramid as it is, into it before a clear
// (stale), or elsewhere.
enum class LegPlace { Inside, Stale, Outside };

bool cellIsPart(const CellPyramid& pyramid, const Cell* cell) {
    const auto at = reinterpret_cast<uintptr_t>(cell);
    for (int i = 0; i < pyramid.mLayerCount; ++i) {
        const CellLayer& layer = pyramid.mLayers[i];
        const auto begin = reinterpret_cast<uintptr_t>(layer.mCells);
        const auto end = reinterpret_cast<uintptr_t>(layer.mCells + int(layer.mWidth) * int(layer.mHeight));
        if (at >= begin && at < end) return true;
        if (cell == &layer.mSentinel) return true;
    }
    return false;
}

LegPlace legPlace(const CellPyramid& pyramid, const CellLeg& leg, const CellObject& object) {
    if (!cellIsPart(pyramid, leg.mCell)) return LegPlace::Outside;
    return object.mCellGeneration == pyramid.mGeneration ? LegPlace::Inside : LegPlace::Stale;
}

void dropLeg(CellLeg& leg) {
    leg.mNext = nullptr;
    leg.mPrev = nullptr;
    leg.mCell = nullptr;
}

// The live pyramid the object's legs were filed in, or null when it is gone
// or was cleared since.
CellPyramid* homePyramid(const CellObject& object) {
    for (CellPyramid* p = g_pyramid.registry.live; p; p = p->mNextLive)
        if (p->mGeneration == object.mCellGeneration) return p;
    return nullptr;
}

// Frees every filed leg of the object: unlinked where the leg belongs to the
// pyramid, dropped without touching any cell otherwise.
void freeLegs(CellObject& object, const CellPyramid* pyramid, bool kin) {
    for (CellLeg& leg : object.mLegs) {
        if (!leg.mCell) continue;
        const LegPlace place = pyramid ? legPlace(*pyramid, leg, object) : LegPlace::Stale;
        if (place == LegPlace::Inside) {
            leg.mCell->exit(&leg, kin);
            continue;
        }
        if (place == LegPlace::Outside && !g_pyramid.run.outsideLegLogged) {
            g_pyramid.run.outsideLegLogged = true;
            std::printf("[PC Port] cell leg points outside the current cell pyramid: dropped\n");
        }
        dropLeg(leg);
    }
}

bool listHolds(const Cell& cell, const CellLeg* leg) {
    for (const CellLeg* l = cell.mLegs; l; l = l->mNext)
        if (l == leg) return true;
    return false;
}

void leaveActiveList(Cell& cell) {
    Cell* prev = cell.mPrevActive;
    if (!prev) return;
    prev->mNextActive = cell.mNextActive;
    if (cell.mNextActive) cell.mNextActive->mPrevActive = prev;
    cell.mNextActive = nullptr;
    cell.mPrevActive = nullptr;
}

void joinActiveList(Cell& cell, CellLayer& layer) {
    Cell* head = &layer.mSentinel;
    cell.mNextActive = head->mNextActive;
    if (cell.mNextActive) cell.mNextActive->mPrevActive = &cell;
    head->mNextActive = &cell;
    cell.mPrevActive = head;
}

} // namespace

// ---------------------------------------------------------------------------
// Collision buffer

CollisionBuffer::~CollisionBuffer() { delete[] mEntries; }

void CollisionBuffer::alloc(CellObject* owner, int n) {
    delete[] mEntries;
    mCapacity = n > 0 ? n : 0;
    mEntries = mCapacity ? new Entry[mCapacity] : nullptr;
    mCount = 0;
    mOwner = owner;
}

void CollisionBuffer::clear() {
    mCount = 0;
    for (int i = 0; i < mCapacity; ++i) mEntries[i] = Entry{};
}

int CollisionBuffer::find(CellObject* object) {
    for (int i = 0; i < mCount; ++i)
        if (mEntries[i].mObject == object) return i;
    return -1;
}

void CollisionBuffer::insert(CellObject* object, float distance) {
    if (!mOwner || find(object) >= 0) return;
    place(object, distance);
}

void CollisionBuffer::place(CellObject* object, float distance) { place(object, distance, filingOf(object)); }

CollisionBuffer::Filing CollisionBuffer::filingOf(CellObject* object) const {
    return Filing{object->isZibbi(), mOwner->sortsCollisionBufferByKind()};
}

// An entry stops an object's walk through a full buffer when the object's
// gap is below its distance (or, in the kind order, when it is a Zibbi's and
// the object is not); the object enters when some entry stops it.
float CollisionBuffer::admissionBound(const Filing& filing) const {
    constexpr float kAny = std::numeric_limits<float>::infinity();
    if (mCount < mCapacity) return kAny;
    float bound = -kAny;
    for (int i = 0; i < mCount; ++i) {
        const Entry& e = mEntries[i];
        if (filing.byKind && e.mIsZibbi != filing.zibbi) {
            if (!filing.zibbi) return kAny; // a Zibbi's entry stops every other kind
            continue;                       // and every other kind's lets a Zibbi by
        }
        if (std::isnan(e.mDistance)) return kAny; // stops any gap
        bound = std::max(bound, e.mDistance);
    }
    return bound;
}

void CollisionBuffer::place(CellObject* object, float distance, const Filing& filing) {
    int at = 0;
    if (!filing.byKind) {
        while (at < mCount && mEntries[at].mDistance <= distance) ++at;
    } else if (filing.zibbi) {
        // Behind every other kind, and behind the nearer Zibbis.
        while (at < mCount && (!mEntries[at].mIsZibbi || mEntries[at].mDistance <= distance)) ++at;
    } else {
        while (at < mCount && !mEntries[at].mIsZibbi && mEntries[at].mDistance <= distance) ++at;
    }
    if (at >= mCapacity) return;
    const int last = mCount < mCapacity ? mCount : mCapacity - 1;
    for (int i = last; i > at; --i) mEntries[i] = mEntries[i - 1];
    mEntries[at] = Entry{object, distance, filing.zibbi};
    if (mCount < mCapacity) ++mCount;
}

// ---------------------------------------------------------------------------
// Cell object

CellObject::CellObject() : SweepPrune::Object(this), mSerial(takeSerial()) {
    for (int i = 0; i < kLegCount; ++i) {
        mLegs[i].mObject = this;
        mLegs[i].mMarker = i == 0 ? 1 : 0;
    }
}

// An object that goes while still filed would leave its legs in the cells.
CellObject::~CellObject() {
    if (isFiled()) freeLegs(*this, homePyramid(*this), mFiledAsKin);
}

void CellObject::checkCollision(CellObject*) {}

bool CellObject::isFiled() const {
    for (const CellLeg& leg : mLegs)
        if (leg.mCell) return true;
    return false;
}

// Without a filing pyramid the legs are checked against the live pyramid
// they were filed in; legs of a pyramid that is gone or cleared are dropped.
void CellObject::exitCell() {
    const bool kin = isKin();
    CellPyramid* pyramid = CellPyramid::filingPyramid();
    freeLegs(*this, pyramid ? pyramid : homePyramid(*this), kin);
}

// ---------------------------------------------------------------------------
// Cells and layers

void Cell::entry(CellLeg* leg, bool kin) {
    if (!leg) QUTException::panic(kPyramidSource, __LINE__, "Z2Assert");
    if (leg->mCell) leg->mCell->exit(leg, kin);
    if (!mLegs) {
        mLegs = leg;
        leg->mNext = nullptr;
        leg->mPrev = nullptr;
    } else {
        leg->mNext = mLegs->mNext;
        leg->mPrev = mLegs;
        if (mLegs->mNext) mLegs->mNext->mPrev = leg;
        mLegs->mNext = leg;
    }
    leg->mCell = this;
    if (!listHolds(*this, leg)) QUTException::panic(kPyramidSource, __LINE__, "leg entry failed !\n");

    if (kin) {
        ++mKinHere;
        for (Cell* p = mParent; p; p = p->mParent) ++p->mKinBelow;
    }
    for (Cell* c = this; c; c = c->mParent) ++c->mLegCount;

    CellPyramid* filing = CellPyramid::filingPyramid();
    if (!mPrevActive && filing && mLevel >= 0 && mLevel < filing->mLayerCount)
        joinActiveList(*this, filing->mLayers[mLevel]);
}

void Cell::exit(CellLeg* leg, bool kin) {
    if (leg->mPrev)
        leg->mPrev->mNext = leg->mNext;
    else if (mLegs == leg)
        mLegs = leg->mNext;
    if (leg->mNext) leg->mNext->mPrev = leg->mPrev;

    if (kin && mKinHere != 0) {
        --mKinHere;
        for (Cell* p = mParent; p; p = p->mParent)
            if (p->mKinBelow) --p->mKinBelow;
    }
    for (Cell* c = this; c; c = c->mParent)
        if (c->mLegCount) --c->mLegCount;
    dropLeg(*leg);

    if (!mLegs && CellPyramid::filingPyramid()) leaveActiveList(*this);
}

Cell* CellLayer::getCell(int x, int z) {
    if (x < 0 || z < 0 || x >= mWidth || z >= mHeight) return nullptr;
    return &mCells[x + z * mWidth];
}

// ---------------------------------------------------------------------------
// Pyramid

CellPyramid::CellPyramid() {
    mNextLive = g_pyramid.registry.live;
    g_pyramid.registry.live = this;
}

CellPyramid::~CellPyramid() {
    for (CellPyramid** p = &g_pyramid.registry.live; *p; p = &(*p)->mNextLive) {
        if (*p == this) {
            *p = mNextLive;
            break;
        }
    }
    if (cellPyramid == this) cellPyramid = nullptr;
    if (g_pyramid.run.filing == this) g_pyramid.run.filing = nullptr;
    for (int i = 0; i < mLayerCount; ++i) delete[] mLayers[i].mCells;
    delete[] mLayers;
}

CellPyramid* CellPyramid::filingPyramid() { return g_pyramid.run.filing; }
void CellPyramid::setFilingPyramid(CellPyramid* pyramid) { g_pyramid.run.filing = pyramid; }
bool CellPyramid::isFirstPassDone() { return g_pyramid.run.firstPassDone; }
void CellPyramid::setFirstPassDone() { g_pyramid.run.firstPassDone = true; }

namespace {

// The longest side a grid may have: its top layer's scale must fit 16 bits.
constexpr int kMaxSide = 1 << 14;

void linkToFinerLayer(CellLayer& layer, CellLayer& finer) {
    for (int z = 0; z < layer.mHeight; ++z) {
        for (int x = 0; x < layer.mWidth; ++x) {
            Cell* cell = layer.getCell(x, z);
            const int cx[4] = {2 * x, 2 * x + 1, 2 * x, 2 * x + 1};
            const int cz[4] = {2 * z, 2 * z, 2 * z + 1, 2 * z + 1};
            for (int i = 0; i < 4; ++i) {
                Cell* child = finer.getCell(cx[i], cz[i]);
                cell->mChildren[i] = child;
                if (child) child->mParent = cell;
            }
        }
    }
}

void initLayer(CellLayer& layer, int width, int height, int scale, int level) {
    layer.mWidth = uint16_t(width);
    layer.mHeight = uint16_t(height);
    layer.mScale = int16_t(scale);
    layer.mLevel = int16_t(level);
    layer.mCells = new Cell[size_t(width) * size_t(height)];
    for (int i = 0; i < width * height; ++i) layer.mCells[i].mLevel = int16_t(level);
    layer.mSentinel = Cell{};
}

uint32_t currentHeapFree() {
    QKRHeap* heap = QKRHeap::getCurrentHeap();
    return heap ? heap->getFreeSize() : 0;
}

} // namespace

void CellPyramid::create(const Rectf& box, float cellSize) {
    const float dx = std::fabs(box.p2.x - box.p1.x);
    const float dz = std::fabs(box.p2.y - box.p1.y);
    if (!(cellSize > 0.0f) || !std::isfinite(cellSize) || !std::isfinite(dx) || !std::isfinite(dz))
        QUTException::panic(kPyramidSource, __LINE__, "Z2Assert");
    float across = std::ceil(dx / cellSize);
    float along = std::ceil(dz / cellSize);
    if (across > 200.0f || along > 200.0f) {
        cellSize *= 1.5f;
        across = std::ceil(dx / cellSize);
        along = std::ceil(dz / cellSize);
    }
    // A grid no layer scale can cover (the top layer's scale is 16 bits) is
    // refused before it becomes an integer; an empty box still gets one cell,
    // as log2 of 0 gives no layer count.
    if (across > float(kMaxSide) || along > float(kMaxSide)) QUTException::panic(kPyramidSource, __LINE__, "Z2Assert");
    const int width = across < 1.0f ? 1 : int(across);
    const int height = along < 1.0f ? 1 : int(along);

    for (int i = 0; i < mLayerCount; ++i) delete[] mLayers[i].mCells;
    delete[] mLayers;

    const uint32_t freeBefore = currentHeapFree();
    mCellSize = cellSize;
    mInverseCellSize = 1.0f / cellSize;
    mOriginX = box.p1.x;
    mOriginZ = box.p1.y;
    const int longest = width > height ? width : height;
    int count = 1;
    for (int reach = 1; reach < longest; reach *= 2) ++count;
    mLayerCount = count;
    mLayers = new CellLayer[count];
    initLayer(mLayers[0], width, height, 1, 0);
    for (int i = 1; i < count; ++i) {
        const CellLayer& finer = mLayers[i - 1];
        initLayer(mLayers[i], (finer.mWidth + 1) / 2, (finer.mHeight + 1) / 2, finer.mScale * 2, i);
        linkToFinerLayer(mLayers[i], mLayers[i - 1]);
    }
    mMemoryUsed = int32_t(freeBefore - currentHeapFree());
    mPassID = 0;
    mGeneration = takeGeneration();
}

void CellPyramid::clear() {
    for (int i = 0; i < mLayerCount; ++i) {
        CellLayer& layer = mLayers[i];
        for (int c = 0; c < int(layer.mWidth) * int(layer.mHeight); ++c) {
            Cell& cell = layer.mCells[c];
            cell.mLegs = nullptr;
            cell.mLegCount = 0;
            cell.mLevel = int16_t(i);
            cell.mNextActive = nullptr;
            cell.mPrevActive = nullptr;
        }
        layer.mSentinel.mNextActive = nullptr;
    }
    mPassID = 0;
    // Every leg filed so far names a cell that no longer lists it.
    mGeneration = takeGeneration();
}

int32_t CellPyramid::nextPassID() {
    mPassID = mPassID + 1 == kPassIDLimit ? 0 : mPassID + 1;
    return mPassID;
}

bool CellPyramid::isLegInside(const CellLeg& leg, const CellObject& object) const {
    return legPlace(*this, leg, object) == LegPlace::Inside;
}

void CellPyramid::calcExtent(const Sys::Sphere& sphere, int& layer, Rect<int>& rect) {
    const float r = sphere.radius;
    const float span = 2.0f * r / mCellSize;
    int level = 0;
    // A point or a sphere no wider than a cell lies in layer 0 (no log2 of 0).
    if (span > 1.0f) {
        const float wanted = std::ceil(std::log2(span));
        level = wanted < float(mLayerCount - 1) ? int(wanted) : mLayerCount - 1;
    }
    if (level > mLayerCount - 1) level = mLayerCount - 1;
    layer = level;
    if (level < 0) {
        rect = Rect<int>(0, 0, -1, -1);
        return;
    }
    const float s = 1.0f / (float(mLayers[level].mScale) * mCellSize);
    const float x = sphere.center.x;
    const float z = sphere.center.z;
    rect = Rect<int>(toCellIndex((x - r - mOriginX) * s), toCellIndex((z - r - mOriginZ) * s),
                     toCellIndex((x + r - mOriginX) * s), toCellIndex((z + r - mOriginZ) * s));
}

namespace {

// Positions outside the grid still use up leg numbers, so a border object
// may leave leg 1 free and use leg 2.
void fileLegs(CellLayer& cells, CellObject& object, const Rect<int>& rect, bool kin) {
    int k = 0;
    for (int x = rect.p1.x; x <= rect.p2.x; ++x) {
        for (int z = rect.p1.y; z <= rect.p2.y; ++z, ++k) {
            Cell* cell = cells.getCell(x, z);
            if (!cell) continue;
            if (k >= CellObject::kLegCount) return;
            cell->entry(&object.mLegs[k], kin);
            if (!listHolds(*cell, &object.mLegs[k]))
                QUTException::panic(kPyramidSource, __LINE__, "leg entry failed !!!!!!!!!!\n");
        }
    }
}

} // namespace

void CellPyramid::entry(CellObject* object, const Sys::Sphere& sphere, int& layer, Rect<int>& rect) {
    setFilingPyramid(this);
    const bool kin = object->isKin();
    if (!isFiniteSphere(sphere)) {
        // Such a sphere has no cell; the object leaves the ones it was in.
        freeLegs(*object, this, kin);
        if (!g_pyramid.run.nonFiniteLogged) {
            g_pyramid.run.nonFiniteLogged = true;
            std::printf("[PC Port] %s with a non-finite centre or radius: not filed in the cell pyramid\n",
                        object->getTypeName());
        }
        layer = 0;
        rect = Rect<int>(0, 0, -1, -1);
        setFilingPyramid(nullptr);
        return;
    }
    calcExtent(sphere, layer, rect);
    if (layer < 0 || layer >= mLayerCount)
        QUTException::panic(kPyramidSource, __LINE__, "illegal layerLevel %d : out of bounds 0～%d\n", layer,
                            mLayerCount);
    freeLegs(*object, this, kin);
    if (rectArea(rect) > kMaxFilingArea) QUTException::panic(kPyramidSource, __LINE__, "Cell Inf-Loop かもしれない\n");

    object->mCellGeneration = mGeneration;
    object->mFiledAsKin = kin;
    fileLegs(mLayers[layer], *object, rect, kin);
    setFilingPyramid(nullptr);
}

namespace {

struct ObjectVisit {
    int32_t stamp;
    IDelegate1<CellObject*>& visit;

    void list(Cell* cell) {
        for (CellLeg* leg = cell->mLegs; leg; leg = leg->mNext) {
            CellObject* object = leg->mObject;
            if (object->mStamp == stamp) continue;
            object->mStamp = stamp;
            visit.invoke(object);
        }
    }
    void below(Cell* cell) {
        for (Cell* child : cell->mChildren) {
            if (!child || child->mLegCount == 0) continue;
            list(child);
            below(child);
        }
    }
};

} // namespace

void CellPyramid::forEachObject(const Sys::Sphere& sphere, IDelegate1<CellObject*>& visit) {
    ObjectVisit walk{nextPassID(), visit};
    if (!isFiniteSphere(sphere)) return;
    int layer;
    Rect<int> rect;
    calcExtent(sphere, layer, rect);
    if (layer < 0) return;
    CellLayer& cells = mLayers[layer];
    const int x1 = clampHigh(rect.p2.x, cells.mWidth), z1 = clampHigh(rect.p2.y, cells.mHeight);
    for (int x = clampLow(rect.p1.x); x <= x1; ++x) {
        for (int z = clampLow(rect.p1.y); z <= z1; ++z) {
            Cell* cell = cells.getCell(x, z);
            walk.list(cell);
            for (Cell* p = cell->mParent; p; p = p->mParent) walk.list(p);
            walk.below(cell);
        }
    }
}

int CellPyramid::countZibbis(int layer, const Rect<int>& rect) {
    if (layer < 0 || layer >= mLayerCount)
        QUTException::panic(kPyramidSource, __LINE__, "illegal layerLevel %d : out of bounds 0～%d\n", layer,
                            mLayerCount);
    CellLayer& cells = mLayers[layer];
    int count = 0;
    const int x1 = clampHigh(rect.p2.x, cells.mWidth), z1 = clampHigh(rect.p2.y, cells.mHeight);
    for (int x = clampLow(rect.p1.x); x <= x1; ++x) {
        for (int z = clampLow(rect.p1.y); z <= z1; ++z) {
            const Cell* cell = cells.getCell(x, z);
            count += cell->mKinHere + cell->mKinBelow;
        }
    }
    return count;
}

namespace {

// The first frame's pass: every pair of the cell and of the cell with its
// ancestors, once per partner while nothing else marks it in between.
void markedPairPass(Cell* cell) {
    for (CellLeg* a = cell->mLegs; a; a = a->mNext) {
        CellObject* self = a->mObject;
        const int32_t mark = self->pairMark();
        const auto pair = [&](CellLeg* b) {
            CellObject* other = b->mObject;
            if (other == self || other->mStamp == mark) return;
            other->mStamp = mark;
            ++g_pyramid.work.pairs;
            self->checkCollision(other);
        };
        for (CellLeg* b = a->mNext; b; b = b->mNext) pair(b);
        for (Cell* p = cell->mParent; p; p = p->mParent)
            for (CellLeg* b = p->mLegs; b; b = b->mNext) pair(b);
    }
}

// Whether the gap of two spheres, the root of their centres' squared distance
// less their radii, is certain to be at least the bound without taking the
// root: the root as the gap takes it is within a few parts in ten million of
// the true one, and the margin is far wider. Non-finite distances are left
// to the measured gap.
bool gapAtLeast(float squaredDistance, float radii, float bound) {
    constexpr float kRootMargin = 1.0001f;
    if (!(squaredDistance <= std::numeric_limits<float>::max())) return false;
    const float reach = bound + radii;
    if (reach <= 0.0f) return true; // the root is never below 0
    return squaredDistance > reach * reach * kRootMargin;
}

} // namespace

// Nothing is measured when the buffer could not take the partner: one
// without owner, that already holds it, or that is full of entries its gap
// could not pass; the root of the gap only where the bound does not settle
// it.
void bufferPair(CellObject* self, CellObject* other) {
    CollisionBuffer& buffer = self->mCollisionBuffer;
    if (!buffer.mOwner || buffer.find(other) >= 0) return;
    const CollisionBuffer::Filing filing = buffer.filingOf(other);
    const float bound = buffer.admissionBound(filing);
    if (bound == -std::numeric_limits<float>::infinity()) return;
    Sys::Sphere sa, sb;
    self->getBoundingSphere(sa);
    other->getBoundingSphere(sb);
    const float squared = sa.center.sqrDistance(sb.center);
    const float radii = sa.radius + sb.radius;
    if (gapAtLeast(squared, radii, bound)) return;
    buffer.place(other, fastSqrt(squared) - radii, filing);
}

namespace {

// A cell's coarser cells, parent first. No pass changes the links between
// layers, so a cell's chain is climbed once, not again for every leg.
struct Ancestors {
    // The top layer's scale fits 16 bits: no pyramid has more layers.
    static constexpr int kMaxLayers = 17;
    explicit Ancestors(Cell* cell) {
        for (Cell* p = cell->mParent; p && count < kMaxLayers; p = p->mParent) cells[count++] = p;
    }
    Cell* cells[kMaxLayers];
    int count = 0;
};

// Returns the pairs it handed on, counted here and added once by the caller:
// a global bumped at every pair would make each wait for the last one's
// store.
uint64_t bufferedPairPass(Cell* cell, int32_t stamp, bool marks) {
    const Ancestors up(cell);
    uint64_t pairs = 0;
    for (CellLeg* a = cell->mLegs; a; a = a->mNext) {
        CellObject* self = a->mObject;
        if (self->isCollisionUpdateFrame()) {
            const auto pair = [&](CellLeg* b) {
                CellObject* other = b->mObject;
                if (other == self) return;
                if (marks) {
                    const int32_t mark = other->pairMark();
                    if (self->mStamp == mark) return;
                    self->mStamp = mark;
                }
                ++pairs;
                self->checkCollision(other);
                bufferPair(self, other);
            };
            for (CellLeg* b = a->mNext; b; b = b->mNext) pair(b);
            for (int k = 0; k < up.count; ++k)
                for (CellLeg* b = up.cells[k]->mLegs; b; b = b->mNext) pair(b);
        } else if (self->mStamp != stamp) {
            CollisionBuffer& buffer = self->mCollisionBuffer;
            pairs += uint64_t(buffer.mCount);
            for (int i = 0; i < buffer.mCount; ++i) self->checkCollision(buffer.mEntries[i].mObject);
            self->mStamp = stamp;
        }
    }
    return pairs;
}

} // namespace

// A death inside the pass clears the links the pass stands on, which ends
// the walk of that list instead of following a leg out of its cell.
void CellPyramid::resolveCollisions() {
    const int32_t stamp = nextPassID();
    const bool firstPass = !isFirstPassDone();
    const bool marks = CellMgrParms::usesPairMarks();
    for (int i = 0; i < mLayerCount; ++i) {
        for (Cell* cell = mLayers[i].mSentinel.mNextActive; cell; cell = cell->mNextActive) {
            if (cell->mLegCount == 0) continue;
            if (firstPass)
                markedPairPass(cell);
            else
                g_pyramid.work.pairs += bufferedPairPass(cell, stamp, marks);
        }
    }
}

void CellPyramid::clearCollisionBuffers() {
    for (int i = 0; i < mLayerCount; ++i) {
        CellLayer& layer = mLayers[i];
        for (int c = 0; c < int(layer.mWidth) * int(layer.mHeight); ++c)
            for (CellLeg* leg = layer.mCells[c].mLegs; leg; leg = leg->mNext) leg->mObject->mCollisionBuffer.clear();
    }
}

void cellPyramidResetForTest() { g_pyramid.run = PyramidState{}; }

const CellPyramidWork& cellPyramidWork() { return g_pyramid.work; }

} // namespace Game
