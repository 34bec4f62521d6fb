// The spatial index of a level: square cells over the ground plane (x and z)
// in layers, each layer's cells twice the side of the one below, so that four
// cells make one of the next layer. An object lies in the layer whose cells
// are at least as wide as its diameter, in up to four cells. Sphere queries,
// a visitor and the per-frame creature collision pass run on it.
#pragma once

#include <cstdint>

#include "Condition.h"
#include "Delegate.h"
#include "Game/CellMgrParms.h"
#include "Game/CellObject.h"
#include "Parameters.h"
#include "QSystem/QKernel/QKRDisposer.h"
#include "Rect.h"
#include "Sys/Sphere.h"

namespace Game {

struct Cell {
    // Puts the leg into this cell's list (second place behind the head) and
    // counts it here and in every coarser cell above.
    void entry(CellLeg* leg, bool kin);
    // Takes the leg out of this cell's list and off the counts; its links
    // are cleared, which ends any walk standing on it.
    void exit(CellLeg* leg, bool kin);

    Cell* mChildren[4] = {};
    Cell* mParent = nullptr;
    uint16_t mKinHere = 0;  // legs of Zibbis and captains filed here
    uint16_t mKinBelow = 0; // ... and in every finer cell beneath
    uint16_t mLegCount = 0; // all legs here and beneath
    CellLeg* mLegs = nullptr;
    Cell* mNextActive = nullptr;
    Cell* mPrevActive = nullptr; // set exactly while in the layer's active list
    int16_t mLevel = -1;
};

struct CellLayer {
    // The cell at (x, z), or null outside the layer.
    Cell* getCell(int x, int z);

    uint16_t mWidth = 0;
    uint16_t mHeight = 0;
    int16_t mScale = 1; // the cell side in layer-0 cells
    int16_t mLevel = 0;
    Cell* mCells = nullptr; // row-major: (x, z) is x + z * width
    Cell mSentinel;         // its next active is the head of the active list
};

class CellPyramid {
public:
    CellPyramid();
    CellPyramid(const CellPyramid&) = delete;
    CellPyramid& operator=(const CellPyramid&) = delete;
    ~CellPyramid();

    // Builds every layer over box (min x, min z, max x, max z).
    void create(const Rectf& box, float cellSize);
    // Every cell empty, every active list empty, the stamp 0. Objects filed
    // before keep stale legs that a later filing or exit drops.
    void clear();
    // The layer a sphere is filed in and its rectangle of cells there.
    void calcExtent(const Sys::Sphere& sphere, int& layer, Rect<int>& rect);
    // (Re)files an object; the layer and rectangle are handed back for the
    // object's own cell queries. A non-finite sphere files nothing.
    void entry(CellObject* object, const Sys::Sphere& sphere, int& layer, Rect<int>& rect);
    // Every object filed near the sphere once; the delegate judges distance.
    void forEachObject(const Sys::Sphere& sphere, IDelegate1<CellObject*>& visit);
    // Zibbi and captain legs over the rectangle's cells and beneath them.
    int countZibbis(int layer, const Rect<int>& rect);
    // The collision pass, once a frame.
    void resolveCollisions();
    void clearCollisionBuffers();
    int32_t getPassID() const { return mPassID; }

    // A fresh stamp for a query or pass.
    int32_t nextPassID();
    // Whether the leg's cell belongs to this pyramid as it is now: its cell
    // arrays or sentinels, in the generation the object was filed in.
    bool isLegInside(const CellLeg& leg, const CellObject& object) const;
    CellLayer* getLayer(int index) { return (index >= 0 && index < mLayerCount) ? &mLayers[index] : nullptr; }

    // The pyramid being filed into (during entry, and around a death's
    // exitCell); null otherwise.
    static CellPyramid* filingPyramid();
    static void setFilingPyramid(CellPyramid* pyramid);
    // Set by the game section after its first collision pass; never cleared
    // in play.
    static bool isFirstPassDone();
    static void setFirstPassDone();

    static constexpr int32_t kPassIDLimit = 0x4000000;

    int32_t mMemoryUsed = 0;
    int32_t mLayerCount = 0;
    CellLayer* mLayers = nullptr;
    float mCellSize = 0;
    float mInverseCellSize = 0;
    float mOriginZ = 0;
    float mOriginX = 0;
    int32_t mPassID = 0;
    // Changes at every create and clear; legs of an older generation are
    // stale.
    uint32_t mGeneration = 0;
    // The live pyramids of the process, so that a leg is only followed into
    // a pyramid that still exists.
    CellPyramid* mNextLive = nullptr;
};

// The creature pyramid: the default of queries and of the creature code.
extern CellPyramid* cellPyramid;

struct CellIteratorArg {
    CellIteratorArg() = default;
    explicit CellIteratorArg(const Sys::Sphere& sphere);
    CellIteratorArg(const Sys::Sphere& sphere, Condition<CellObject>* condition);

    Sys::Sphere mSphere;
    Condition<CellObject>* mCondition = nullptr; // none: every object passes
    CellPyramid* mPyramid = cellPyramid;
    bool mSkipDistance = false;
};

// A sphere query over the layers, finest first; each object once.
class CellIterator {
public:
    explicit CellIterator(const CellIteratorArg& arg);

    void first();
    void next();
    bool isDone() const { return mLeg == nullptr; }
    CellObject* operator*() const { return mLeg ? mLeg->mObject : nullptr; }

private:
    bool accepts(CellObject* object);
    bool enterLayer(int index);
    // Steps on from the current leg (or the start of the current cell when
    // there is none) to the next accepted object.
    void seek(CellLeg* from);

    CellIteratorArg mArg;
    CellLeg* mLeg = nullptr;
    int mX = 0;
    int mZ = 0;
    int mLayerIndex = 0;
    Rect<int> mRect; // clipped to the grid
    int32_t mPassID = 0;
    Cell* mCells = nullptr; // the current layer's
    int mWidth = 0;
};

// The collision pass's entry of a pair in the first object's buffer: the
// partner filed by the gap of the two bounding spheres (centres' distance
// less both radii), unless the buffer holds it already or would not take it.
void bufferPair(CellObject* self, CellObject* other);

// Back to the start of a run: filing pointer, first-pass-done flag and the
// log-once lines. Serial numbers and generations stay unique.
void cellPyramidResetForTest();

// Counts of the work every pyramid of the process has done since it started:
// the pairs the collision pass handed to an object (tested or replayed from
// its buffer) and the legs the iterator's queries looked at. The design fixes
// both by the objects' places alone, so a frame's time is read against them.
struct CellPyramidWork {
    uint64_t pairs = 0;
    uint64_t queryLegs = 0;
};
const CellPyramidWork& cellPyramidWork();

} // namespace Game
