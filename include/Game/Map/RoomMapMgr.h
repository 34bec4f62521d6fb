// Read most in src/plugProjectTervaneU/map.
// A cave floor's map: the map units the floor uses, the rooms the cave
// generator placed from them (models, water, doors and one route graph), the
// floor's merged collision and the creatures the rooms bring.
#pragma once

#include <cstdint>
#include <vector>

#include "BoundBox.h"
#include "CNode.h"
#include "Game/CellObject.h"
#include "Game/Map/MapMgr.h"
#include "Game/hooks/plugProjectBrasselU.h"
#include "MapCollision.h"
#include "Matrix34f.h"
#include "ObjectMgr.h"
#include "Sys/CollTables.h"
#include "Sys/Sphere.h"
#include "Sys/Triangle.h"
#include "Vector3.h"

class Q3DModelData;
class Graphics;
class QKRArchive;
class QUTTexture;

namespace SysShape {
class Model;
}

namespace Sys {
class MatTexAnimation;
class MatLoopAnimator;
} // namespace Sys

namespace Game {

class CellPyramid;
class Creature;
class EditorRouteMgr;
class MapUnitInterface;
class ObjectLayoutInfo;
class RoomLink;
class SeaMgr;

namespace Cave {
class CaveInfo;
class EditMapSet;
class FloorInfo;
} // namespace Cave

// Cave floors lie on a grid of square cells of this many units.
constexpr float kCaveCellSize = 170.0f;

// A unit grid's cells laid out for the ground probe, made once a unit however
// many rooms probe it: each cell's list four triangles a group, in list
// order, the spare lanes of its last group empty.
struct UnitGroundLanes {
    const Sys::GridDivider* grid = nullptr; // the grid they were made from; none yet
    const Sys::TriIndexList* cells = nullptr;
    int cellCount = 0;
    std::vector<Sys::TriangleLanes> groups;
    std::vector<int> triangles;  // four a group: a lane's triangle, -1 for a spare lane
    std::vector<int> cellGroups; // cell c's groups are cellGroups[c] up to cellGroups[c + 1]
};

// One map unit's resources, loaded once per floor however many rooms use it.
class MapUnit {
public:
    MapUnit();
    virtual ~MapUnit();
    // A unit is drawn through the rooms that use it: as an object of the
    // unit manager it does nothing.
    virtual void doAnimation() {}
    virtual void doEntry() {}
    virtual void doSetView(int) {}
    virtual void doViewCalc() {}
    virtual void doSimulation(float) {}
    virtual void doDirectDraw(Graphics&) {}
    MapUnit(const MapUnit&) = delete;
    MapUnit& operator=(const MapUnit&) = delete;

    char* mUnitName = nullptr;      // not owned: the unit description's
    QKRArchive* mArchive = nullptr; // "arc.szs": the model, picture and animations live in it
    Q3DModelData* mModelData = nullptr;
    MapCollision mCollision;
    void* mPicture = nullptr; // "texture.bti", when the unit has one
    int mPictureSize = 0;
    QUTTexture* mTexture = nullptr; // made from the picture at the end of the load
    SeaMgr* mSeaMgr = nullptr;      // the unit's own water boxes
    BoundBox mBox;                  // the collision grid's box
    int16_t mSizeX = 0, mSizeZ = 0; // cells
    uint8_t mHasCollision = 0;
    EditorRouteMgr* mRoute = nullptr; // the unit route
    int mTextureAnimationCount = 0;
    Sys::MatTexAnimation* mTextureAnimations = nullptr; // "<unit>_<n>.btk"
    UnitGroundLanes mGroundLanes;                       // made as the rooms begin
};

// The units the floor uses, in the order the generator first placed them.
// The manager owns them.
class MapUnitMgr : public NodeObjectMgr<MapUnit> {
public:
    MapUnitMgr() = default;
    ~MapUnitMgr() override;
    MapUnitMgr(const MapUnitMgr&) = delete;
    MapUnitMgr& operator=(const MapUnitMgr&) = delete;

    MapUnit* findUnit(const char* name);
    // The unit of the i-th list node (0 <= i < count).
    MapUnit* getAt(int index) override;
    int getCount() { return root.getChildCount(); }
    // The unit's archives in the folder: "arc.szs" with "view.bmd", "texts.szs"
    // with the optional collision grid, map codes, water boxes and route.
    void loadUnit(MapUnit* unit, const char* folder);
    // What "texts.szs" holds: each file is optional.
    static void readUnitTexts(MapUnit& unit, QKRArchive& texts);
};

// One placed unit: a room, a corridor or a cap.
class MapRoom : public CellObject {
public:
    struct DoorRecord {
        int16_t wayPoint = -1; // floor waypoint of the door
        Vector3f outward;      // world direction out of the room
    };

    MapRoom();
    ~MapRoom() override;

    // CellObject
    Vector3f getPosition() override { return mBoundingSphere.center; }
    void getBoundingSphere(Sys::Sphere& out) override { out = mBoundingSphere; }
    bool isCollisionUpdateFrame() override { return false; }
    const char* getTypeName() override { return "room"; }
    int getTypeID() override { return -21846; }
    void postConstruct() override {}

    // Whether no viewport sees the room this frame.
    bool doCull();
    virtual void doAnimation();
    // Only rooms a camera sees are entered, except on two-player floors.
    virtual void doEntry();
    virtual void doSetView(int viewNo);
    virtual void doViewCalc();
    virtual void doSimulation() {}
    virtual void doDirectDraw() {}

    // The resources of the room's creatures, reserved before any is born.
    void reserveEnemies();
    void reservePellets();
    void placeObjects(Cave::FloorInfo* floor);

    bool mOpened = false;
    bool mInUse = false;
    MapUnitInterface* mDescription = nullptr;
    ObjectLayoutInfo* mLayout = nullptr; // owned
    RoomLink* mLinks = nullptr;          // owned
    int mDoorCount = 0;
    DoorRecord* mDoors = nullptr;
    Matrix34f mLocalToWorld;
    Matrix34f mWorldToLocal;
    MapUnit* mUnit = nullptr;
    SysShape::Model* mModel = nullptr;
    Sys::Sphere mBoundingSphere;
    Sys::Sphere mFlatCircle; // centre (x, 0, z): every per-room query tests it first
    Sys::Sphere mCullSphere; // the model's bounds
    int mEntries = 0;        // frames the room was entered
    int mAnimatorCount = 0;
    Sys::MatLoopAnimator* mAnimators = nullptr; // one per unit texture animation
    int16_t mIndex = -1;
    int16_t mUnitKind = 0;
    int* mWayPointMap = nullptr; // unit waypoint -> floor waypoint, during the build
    int mWayPointMapCount = 0;
    float mTurn = 0.0f; // radians about y
};

class RoomMapMgr : public MapMgr, public CaveFloorReceiver {
public:
    explicit RoomMapMgr(Cave::CaveInfo* caveInfo);
    ~RoomMapMgr() override;

    // The whole floor: units, generation, rooms, route and box.
    void createRandomMap(int floorIndex, Cave::EditMapSet* editMapSet);

    // GenericObjectMgr
    void doAnimation() override;
    void doEntry() override;
    void doSetView(int viewNo) override;
    void doViewCalc() override;

    // MapMgr
    bool hasHiddenFloor() override;
    void keepInsideBounds(Sys::Sphere& sphere) override;
    void getStartPosition(Vector3f& out, int playerIndex) override;
    const Matrix34f* getStartMatrix() override { return nullptr; }
    void getBoundBox2d(BoundBox2d& out) override;
    void getBoundBox(BoundBox& out) override { out = mBox; }
    bool findRayIntersection(RayIntersectInfo& info) override;
    int traceMove(MoveInfo& info, float frameTime) override;
    float getMinY(const Vector3f& position) override;
    void getCurrTri(CurrTriInfo& info) override;
    void createTriangles(CreateTriangleArg& arg) override;
    void finishLoad() override;
    void animateMap() override {}
    void drawCollision(Graphics&, Sys::Sphere&) override {}
    virtual void traceMoveStep(MoveInfo& info, float step);

    // CaveFloorReceiver: the generator's hand-over.
    void useUnit(const char* unitName) override;
    void allocRooms(int count) override;
    void receiveRoom(int index, const char* unitName, float centreX, float centreZ, int rotation, RoomLink* links,
                     ObjectLayoutInfo* objects) override;
    void receiveStartPositions(const Vector3f& first, const Vector3f& second) override;
    QUTTexture* getUnitTexture(const char* unitName) override;

    // Angle in degrees (a turn r of the generator is r x -90).
    void makeRoom(const char* unitName, float centreX, float centreZ, float angle, int index, RoomLink* links,
                  ObjectLayoutInfo* objects);
    MapRoom* getRoom(int index);
    int findRoomIndex(const Sys::Sphere& sphere);
    void entryRoomsToCells();
    void createGlobalCollision();
    void placeObjects();
    void freeWayPointMaps();

    // The steps of createRandomMap after the generation: every used unit's
    // archives; a new floor route; the generator's hand-over between them;
    // then the back links, the rooms of kind 1 and the floor box's margin.
    void loadUnits();
    void beginRooms();
    void finishRooms();

    // The unit descriptions read from a unit list, each with its spawn points.
    void setUnitDescriptions(MapUnitInterface* units, int count);
    // The world direction out of a unit's door of that direction, for a unit
    // turned by the angle (degrees) about y.
    static Vector3f doorOutward(int direction, float angle);

    SysShape::Model* mBackdrop = nullptr; // the floor's "VRBOX", when it has one
    Cave::CaveInfo* mCaveInfo = nullptr;
    Cave::FloorInfo* mFloorInfo = nullptr;
    int mFloorIndex = 0;
    MapCollision mFloorCollision;
    Sys::GridDivider* mFloorDivider = nullptr;
    Sys::VertexTable* mFloorVertices = nullptr;
    Sys::TriangleTable* mFloorTriangles = nullptr;
    int* mTriangleRooms = nullptr;
    Sys::Triangle mHiddenGround; // the invisible plane at height 0
    MapUnitMgr mUnitMgr;
    MapRoom* mRooms = nullptr;
    int mRoomMax = 0;
    int mRoomCount = 0;
    BoundBox mBox;
    Vector3f mStartPositions[2];
    int mKindOneCount = 0;
    MapRoom** mKindOneRooms = nullptr;
    MapUnitInterface* mDescriptions = nullptr;
    int mDescriptionCount = 0;
    void* mUnitListOwner = nullptr; // the unit list read by createRandomMap
    // The floor's timed enemy (enemy type 99) as it was born; none when the
    // floor has none.
    Creature* mTimedEnemy = nullptr;
    int mCulledRooms = 0; // of this frame

private:
    MapUnitInterface* findDescription(const char* name);
    void loadFloorLights(const char* name);
    void loadBackdrop(const char* name);
    void joinRoomWayPoints(MapRoom& room, float angle);
    void linkRoomWayPoints(MapRoom& room);
    // Every unit's ground lanes, before the rooms' waypoints ask for ground.
    void prepareUnitGround();
};

// The room pyramid ("MapRoomCellMgr"), made by the cave section.
extern CellPyramid* mapRoomCellMgr;

// The unit list's folder and the unit folders on the disc.
constexpr const char* kUnitListFormat = "user/Dorrit/mapunits/units/%s";
constexpr const char* kUnitFolderFormat = "user/Dorrit/mapunits/arc/%s";

} // namespace Game
