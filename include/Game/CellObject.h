// Anything the cell pyramid files: creatures, platform instances and cave map
// rooms. The object carries its own links into the cells (four legs), the
// stamp that keeps a query or the collision pass from visiting it twice, and
// the buffer of its nearest touching neighbours.
#pragma once

#include <cstdint>

#include "Game/TPositionObject.h"
#include "SweepPrune.h"

namespace Sys {
struct Sphere;
} // namespace Sys

namespace Game {

struct Cell;
class CellObject;
class CellPyramid;

// One link of an object into one cell's list of legs. A free leg has no cell
// and no neighbours; its object pointer always names the owner.
struct CellLeg {
    CellLeg* mNext = nullptr;
    CellLeg* mPrev = nullptr;
    Cell* mCell = nullptr;
    CellObject* mObject = nullptr;
    uint8_t mMarker = 0;
};

// The nearest objects an object touched in the collision pass, replayed on
// the frames it does not test its pairs. Without an owner it takes nothing.
class CollisionBuffer {
public:
    struct Entry {
        CellObject* mObject = nullptr;
        float mDistance = kEmptyDistance;
        // The object's kind, asked once as it is filed: an object's kind
        // never changes, and the kind order asks it of every entry it passes.
        bool mIsZibbi = false;
    };
    static constexpr float kEmptyDistance = 100000.0f;

    CollisionBuffer() = default;
    CollisionBuffer(const CollisionBuffer&) = delete;
    CollisionBuffer& operator=(const CollisionBuffer&) = delete;
    ~CollisionBuffer();

    // n empty entries for this owner; a second call replaces the first.
    void alloc(CellObject* owner, int n);
    // Count 0, every entry empty.
    void clear();
    // The entry index holding that object, or -1.
    int find(CellObject* object);
    // Files the object by distance (and by kind when the owner asks for it);
    // when full the last entry falls off.
    void insert(CellObject* object, float distance);
    // The same for an object the caller knows the buffer does not hold, with
    // an owner: the collision pass asks that before it measures the gap.
    void place(CellObject* object, float distance);

    // How an object is filed here: its kind, and whether the owner orders
    // its buffer by kind. Asked once a pair, of the two objects' calls.
    struct Filing {
        bool zibbi = false;
        bool byKind = false;
    };
    Filing filingOf(CellObject* object) const;
    // The gap an object filed so must lie below to enter: infinite while the
    // buffer has room (or holds an entry that stops its walk whatever the
    // gap), minus infinity when no gap would let it in. A gap at or above
    // the bound changes nothing, so it need not be measured exactly.
    float admissionBound(const Filing& filing) const;
    void place(CellObject* object, float distance, const Filing& filing);

    int mCapacity = 0;
    int mCount = 0;
    Entry* mEntries = nullptr;
    CellObject* mOwner = nullptr;
};

class CellObject : public TPositionObject, public SweepPrune::Object {
public:
    CellObject();
    CellObject(const CellObject&) = delete;
    CellObject& operator=(const CellObject&) = delete;
    virtual ~CellObject();

    // getPosition (the centre the distance tests use) comes from the
    // position interface and has no default here.
    // Called for each candidate pair of the collision pass; an object that
    // keeps this default is never asked anything.
    virtual void checkCollision(CellObject* other);
    virtual void getBoundingSphere(Sys::Sphere& out) = 0;
    // Whether this frame the object tests its pairs, or replays its buffer.
    virtual bool isCollisionUpdateFrame() = 0;
    virtual bool isZibbi() { return false; }
    virtual bool isNavi() { return false; }
    virtual bool sortsCollisionBufferByKind() { return false; }
    virtual const char* getTypeName() = 0;
    virtual int getTypeID() = 0;
    virtual void postConstruct() = 0;

    // Told of another cell object by the sweep-and-prune pair callback;
    // nothing by default.
    virtual void onSweepPair(CellObject*) {}

    // Takes the object out of every cell it is filed in (a creature's death).
    void exitCell();
    // Whether any leg is in a cell.
    bool isFiled() const;

    // Zibbis and captains are counted per cell.
    bool isKin() { return isZibbi() || isNavi(); }
    // The mark this object leaves on its partners in the collision pass: its
    // serial number with bit 31 set, so that it never equals a pass stamp.
    int32_t pairMark() const { return int32_t(mSerial | 0x80000000u); }

    static constexpr int kLegCount = 4;

    // The stamp sits beside the object's table pointer and its first leg:
    // a query reads all three of every object it meets.
    int32_t mStamp = 0;
    // Unique among live objects; below 0x7fffffff, so that a pair mark is
    // never the -1 of a freshly re-filed object.
    uint32_t mSerial;
    // The generation of the pyramid the legs were filed in: after a clear or
    // in a new pyramid the legs are stale and are dropped, never followed.
    uint32_t mCellGeneration = 0;
    // Whether the legs were counted as a Zibbi's or captain's: the kind can
    // no longer be asked once the object is being destroyed.
    bool mFiledAsKin = false;
    CellLeg mLegs[kLegCount];
    CollisionBuffer mCollisionBuffer;
};

} // namespace Game
