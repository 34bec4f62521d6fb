// Defined in src/plugProjectTervaneU/map.
// A floor's unit list: per map unit its name, cell size, kind, doors and the
// distances between its doors, as the cave generator builds its catalogue
// from them and the room map loads the units they name.
#pragma once

#include <cstdint>

#include "CNode.h"
#include "Game/Cave/CaveInfo.h"
#include "Game/Map/WayPoint.h"
#include "Matrix34f.h"

class Graphics;
class Stream;

namespace SysShape {
class Model;
}

namespace Game {

struct CaveTextReader;
class MapUnit;

// The distance from one door to another door of the same unit.
class DoorLink : public CNode {
public:
    DoorLink() { name = "DoorLink"; }

    // Distance, other door's index, enemy flag (non-zero = true).
    bool read(CaveTextReader& reader);
    // One line: distance, door id, flag, "\t# dist/door-id/tekiflag\r\n".
    void write(Stream& stream);

    float mDistance = 0.0f;
    int mDoorId = -1;
    bool mEnemyFlag = false;
};

// One door of a unit. Directions name the unit's edges on the cave grid
// (grid y runs with world z): 0 the edge at the smallest y, 1 the edge at
// x + size x, 2 the edge at y + size y, 3 the edge at the smallest x.
class Door : public CNode {
public:
    Door() { name = "Door"; }
    ~Door() override;

    // Index, direction, offset, waypoint index, link count and the links.
    // A direction outside 0 to 3 or a link to a door the unit lacks
    // (`doorCount`) is refused.
    bool read(CaveTextReader& reader, int doorCount);
    void write(Stream& stream);
    DoorLink* getLink(int index);

    int mIndex = -1;
    int mLinkCount = 0;
    CNode mLinks; // DoorLink children
    int mDirection = -1;
    int mOffset = -1;
    int mWayPointIndex = -1;
};

// An editable view of one unit part: its model where the view places it,
// a route with one working waypoint, and the doors, door links and base
// generators being edited, each under a root of its own. Every operation
// does nothing without a model.
class PartsView : public CNode {
public:
    PartsView() { name = "PartsView"; }
    ~PartsView() override = default;

    virtual void doAnimation() {}
    // The model's base matrix becomes the view's; the model is calculated
    // and entered.
    virtual void doEntry();
    virtual void doSetMatrix() {}
    virtual void doSetView(int viewportNo);
    virtual void doViewCalc();
    virtual void doSimulation(float) {}
    virtual void doDirectDraw(Graphics&) {}

    SysShape::Model* mModel = nullptr; // not owned
    Matrix34f mMatrix;                 // identity
    EditorRouteMgr mRouteMgr;
    WayPoint mWayPoint; // the one being edited
    Door mDoorRoot;
    DoorLink mDoorLinkRoot;
    Cave::BaseGen mBaseGenRoot;
};

// One entry of the unit list.
class MapUnitInterface : public PartsView {
public:
    enum Kind : int16_t {
        kCap = 0,
        kRoom = 1,
        kCorridor = 2,
    };

    MapUnitInterface() { name = "MapUnitInterface"; }
    ~MapUnitInterface() override;

    // One entry of the unit list.
    bool read(CaveTextReader& reader);
    Door* getDoor(int index);
    void getCellSize(int& x, int& z) {
        x = mSizeX;
        z = mSizeZ;
    }
    int getDoorCount() { return mDoorCount; }

    MapUnit* mUnit = nullptr;  // made by the room map
    char* mUnitName = nullptr; // owned
    int16_t mSizeX = 0;
    int16_t mSizeZ = 0;
    int16_t mUnitKind = kCap;
    uint8_t mExtra[2] = {0, 0}; // kept, used by nothing
    int mDoorCount = 0;
    CNode mDoors;           // Door children
    Cave::BaseGen mBaseGen; // the unit's "layout.txt"
};

// The fixed tables of the cave generator that a unit list fills: doors per
// unit, room units, straight 1 x 1 and straight 1 x 2 corridor units.
constexpr int kMaxUnitDoors = 16;
constexpr int kMaxRoomUnits = 128;
constexpr int kMaxStraightCorridors = 16;

struct UnitList {
    MapUnitInterface* units = nullptr; // array of count entries, owned
    int count = 0;

    UnitList() = default;
    UnitList(const UnitList&) = delete;
    UnitList& operator=(const UnitList&) = delete;
    ~UnitList() { clear(); }
    void clear();
};

// Reads a whole unit list. A list that is cut short or does not fit the
// generator's tables (too many units, doors, rooms or straight corridors, a
// direction outside 0 to 3, a size below one cell), or that holds units past
// its count, is refused with one log line naming `file`; `out` is then left
// empty.
bool readUnitList(Stream& stream, const char* file, UnitList& out);

} // namespace Game
