#include "Game/Map/MapUnitInterface.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "Game/CaveTextReader.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "Stream.h"
#include "SysShape/Model.h"

namespace Game {

namespace {

// A unit larger than this many cells on a side is taken for a corrupt list:
// the floor's radar picture is eight pixels per cell.
constexpr int kMaxUnitCells = 128;

bool isStraightPair(MapUnitInterface& unit) {
    if (unit.mUnitKind != MapUnitInterface::kCorridor || unit.mDoorCount != 2) return false;
    const int a = unit.getDoor(0)->mDirection;
    const int b = unit.getDoor(1)->mDirection;
    return (a + 2) % 4 == b;
}

// Doors on the two ends of the unit's long side: the piece runs straight.
bool isStraightLong(MapUnitInterface& unit) {
    if (!isStraightPair(unit)) return false;
    const int a = unit.getDoor(0)->mDirection;
    if (unit.mSizeX == 1 && unit.mSizeZ == 2) return a == 0 || a == 2;
    if (unit.mSizeX == 2 && unit.mSizeZ == 1) return a == 1 || a == 3;
    return false;
}

// The generator keeps rooms and straight corridors in fixed tables.
bool fitsTables(CaveTextReader& r, UnitList& list) {
    int rooms = 0;
    int straightShort = 0;
    int straightLong = 0;
    for (int i = 0; i < list.count; ++i) {
        MapUnitInterface& unit = list.units[i];
        if (unit.mUnitKind == MapUnitInterface::kRoom) ++rooms;
        if (isStraightPair(unit) && unit.mSizeX == 1 && unit.mSizeZ == 1) ++straightShort;
        if (isStraightLong(unit)) ++straightLong;
    }
    if (rooms > kMaxRoomUnits) return r.refuse("more than 128 rooms");
    if (straightShort > kMaxStraightCorridors || straightLong > kMaxStraightCorridors)
        return r.refuse("more than 16 straight corridors of one length");
    return true;
}

// The generator's catalogue keeps a link's distance as a whole number of
// tens (an int): a distance whose tens lie beyond an int, or that is no
// number at all, cannot be kept.
bool distanceFitsCatalogue(float distance) {
    constexpr float kTensLimit = 2147483648.0f; // 2^31
    return std::isfinite(distance) && std::fabs(distance / 10.0f) < kTensLimit;
}

} // namespace

// --- door links -------------------------------------------------------------

bool DoorLink::read(CaveTextReader& r) {
    int flag = 0;
    if (!r.readFloat(mDistance) || !r.readInt(mDoorId) || !r.readInt(flag)) return false;
    if (!distanceFitsCatalogue(mDistance)) return r.refuse("a door link distance that is not a number or too far");
    mEnemyFlag = flag != 0;
    return true;
}

void DoorLink::write(Stream& s) {
    s.writeFloat(mDistance);
    s.writeInt(mDoorId);
    s.writeInt(mEnemyFlag ? 1 : 0);
    s.textPrintf("\t# dist/door-id/tekiflag\r\n");
}

// --- doors ------------------------------------------------------------------

Door::~Door() { deleteChildren(mLinks); }

bool Door::read(CaveTextReader& r, int doorCount) {
    if (!r.readInt(mIndex) || !r.readInt(mDirection) || !r.readInt(mOffset) || !r.readInt(mWayPointIndex)) return false;
    if (mDirection < 0 || mDirection > 3) return r.refuse("a door direction outside 0 to 3");
    if (!r.readCount(mLinkCount, 3)) return false;
    for (int i = 0; i < mLinkCount; ++i) {
        DoorLink* link = new DoorLink;
        mLinks.add(link);
        if (!link->read(r)) return false;
        if (link->mDoorId < 0 || link->mDoorId >= doorCount) return r.refuse("a door link to a door the unit lacks");
    }
    return true;
}

void Door::write(Stream& s) {
    s.writeInt(mIndex);
    s.textPrintf("\t# index\r\n");
    s.writeInt(mDirection);
    s.writeInt(mOffset);
    s.writeInt(mWayPointIndex);
    s.textPrintf("\t# dir/offs/wpindex\r\n");
    s.writeInt(mLinkCount);
    s.textPrintf("\t# door links\r\n");
    for (CNode* c = mLinks.child; c; c = c->next) static_cast<DoorLink*>(c)->write(s);
}

DoorLink* Door::getLink(int index) { return static_cast<DoorLink*>(mLinks.getChildAt(index)); }

// --- part views -------------------------------------------------------------

void PartsView::doEntry() {
    if (!mModel) return;
    pc_mtx_copy(mMatrix.m, mModel->q3dModel->baseMatrix);
    mModel->q3dModel->calc();
    mModel->q3dModel->entry();
}

void PartsView::doSetView(int viewportNo) {
    if (mModel) mModel->setCurrentViewNo(uint32_t(viewportNo));
}

void PartsView::doViewCalc() {
    if (mModel) mModel->viewCalc();
}

// --- unit list entries ------------------------------------------------------

MapUnitInterface::~MapUnitInterface() {
    deleteChildren(mDoors);
    delete[] mUnitName;
}

bool MapUnitInterface::read(CaveTextReader& r) {
    int version = 0;
    if (!r.readInt(version)) return false;
    const char* token = r.readToken();
    if (!token) return false;
    mUnitName = new char[std::strlen(token) + 1];
    std::strcpy(mUnitName, token);
    name = mUnitName;
    if (!r.readShort(mSizeX) || !r.readShort(mSizeZ) || !r.readShort(mUnitKind)) return false;
    if (mSizeX < 1 || mSizeZ < 1 || mSizeX > kMaxUnitCells || mSizeZ > kMaxUnitCells)
        return r.refuse("a unit size outside 1 to 128 cells");
    // The generator keeps one template list per kind.
    if (mUnitKind < kCap || mUnitKind > kCorridor) return r.refuse("a unit kind outside 0 to 2");
    if (version != 0 && (!r.readByte(mExtra[0]) || !r.readByte(mExtra[1]))) return false;
    if (!r.readCount(mDoorCount, 5)) return false;
    if (mDoorCount > kMaxUnitDoors) return r.refuse("a unit with more than 16 doors");
    for (int i = 0; i < mDoorCount; ++i) {
        Door* door = new Door;
        mDoors.add(door);
        if (!door->read(r, mDoorCount)) return false;
        // The generator places rooms by their door cells: a door off its
        // edge would place them anywhere, far past the map's integer range.
        const int edge = (door->mDirection & 1) ? mSizeZ : mSizeX;
        if (door->mOffset < 0 || door->mOffset >= edge) return r.refuse("a door offset outside its edge");
    }
    return true;
}

Door* MapUnitInterface::getDoor(int index) { return static_cast<Door*>(mDoors.getChildAt(index)); }

// --- the list ---------------------------------------------------------------

void UnitList::clear() {
    delete[] units;
    units = nullptr;
    count = 0;
}

bool readUnitList(Stream& stream, const char* file, UnitList& out) {
    out.clear();
    CaveTextReader r(stream, file);
    int count = 0;
    if (!r.readCount(count, 6)) return false;
    UnitList list;
    list.units = new MapUnitInterface[size_t(count)];
    list.count = count;
    for (int i = 0; i < count; ++i)
        if (!list.units[i].read(r)) return false;
    // A count line damaged down leaves units it does not count.
    if (stream.isTextMode() && textTokenFollows(stream)) return r.refuse("units past its count");
    if (!fitsTables(r, list)) return false;
    out.units = list.units;
    out.count = list.count;
    list.units = nullptr;
    list.count = 0;
    return true;
}

} // namespace Game
