// A cave floor's map units and rooms: the units' archives, the generator's
// hand-over turned into placed rooms, and one route graph over all rooms
// whose door waypoints are shared by the rooms they join.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "Game/Cave/CaveInfo.h"
#include "Game/CellPyramid.h"
#include "Game/GameSystem.h"
#include "Game/Map/MapUnitInterface.h"
#include "Game/NodeTree.h"
#include "Game/ObjectLayout.h"
#include "Game/Map/RoomLink.h"
#include "Game/Map/RoomMapMgr.h"
#include "Game/Map/WayPoint.h"
#include "Camera.h"
#include "Graphics.h"
#include "Viewport.h"
#include "System.h"
#include "hooks/modes.h"
#include "Game/Map/seaMgr.h"
#include "MapCode/MapCode.h"
#include "QSystem/Q3D/Q3DJoint.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "QSystem/Q3D/Q3DModelLoader.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/QKernel/QKRDvdRipper.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "QSystem/QUtility/QUTException.h"
#include "QSystem/QUtility/QUTTexture.h"
#include "Stream.h"
#include "Sys/MatAnimation.h"
#include "SysShape/Model.h"
#include "pc_port/bramlow_stubs/disc/pc_dvd.h"
#include "pc_port/bramlow_stubs/pc_mtx.h"

namespace Game {

// May stay null: entryRoomsToCells then does nothing and findRoomIndex scans the room array
// instead.
CellPyramid* mapRoomCellMgr = nullptr;

namespace {

constexpr const char* kGameMapPartsSource = "plugProjectTervaneU/gameMapParts";
// One 180th times pi, so -90 degrees becomes about -1.5708 radians.
constexpr float kGameMapPartsDegreesToRadians = 0.0055555557f * 3.1415927f;

// The cave grid's door directions in a unit's own frame: direction 0 is the
// edge at the smallest z, and a turn of the unit by r quarter steps of -90
// degrees carries direction d onto direction (d + r) mod 4.
const Vector3f kDoorVectors[4] = {{0, 0, -1}, {1, 0, 0}, {0, 0, 1}, {-1, 0, 0}};

// The archive `name` of a unit's folder, its disc path left in `path` so
// that a stop over it names the file to the player.
QKRArchive* mountFolderArchive(const char* name, const char* folder, int direction, char (&path)[512]) {
    // A name that does not fit is no archive on the disc.
    if (std::snprintf(path, sizeof path, "%s/%s", folder, name) >= int(sizeof path)) return nullptr;
    return QKRArchive::mount(path, 1, nullptr, direction);
}

// "<unit>_1.btk" and on, up to the first missing, at most 100, each
// attached to the unit's materials.
void loadTextureAnimations(MapUnit& unit, QKRArchive& arc, const char* unitName) {
    char name[256];
    void* files[100];
    int count = 0;
    // Files are numbered from 1 while the array starts at 0, and a gap ends the search: with _1,
    // _2 and _4 present the count is 2.
    for (; count < 100; ++count) {
        std::snprintf(name, sizeof name, "%s_%d.btk", unitName, count + 1);
        files[count] = arc.getResource(name);
        if (!files[count]) break;
    }
    unit.mTextureAnimationCount = count;
    // The count is stored even when there is no model to attach to, so users must test
    // mTextureAnimations itself, as makeRoom does, and not rely on the count.
    if (count == 0 || !unit.mModelData) return;
    unit.mTextureAnimations = new Sys::MatTexAnimation[size_t(count)];
    for (int i = 0; i < count; ++i)
        unit.mTextureAnimations[i].connect(files[i], unit.mModelData, arc.getResSize(files[i]));
}

// Takes all eight corners through the matrix, since a turn can make any of them the new extreme. A
// box of x 0..10 and z 0..20 turned by -90 degrees about y becomes x -20..0 and z 0..10.
void turnBox(const BoundBox& local, const Matrix34f& m, BoundBox& out) {
    out = BoundBox();
    for (int i = 0; i < 8; ++i) {
        // The three low bits of `i` choose min or max for x, y and z, so 0 to 7 visits each corner
        // once.
        const Vector3f corner((i & 1) ? local.max.x : local.min.x, (i & 2) ? local.max.y : local.min.y,
                              (i & 4) ? local.max.z : local.min.z);
        out.include(m.mtxMult(corner));
    }
}

// The radius is half the box's diagonal, so the sphere reaches the corners: a flat box of 6 by 8
// gives a radius of 5.
Sys::Sphere sphereAround(const BoundBox& box) {
    const Vector3f centre = (box.min + box.max) * 0.5f;
    return Sys::Sphere(centre, (box.max - centre).length());
}

// Around the model's bounds at the room's place, as wide as its widest joint.
Sys::Sphere cullSphere(const MapRoom& room, const char* unitName) {
    // Without a model the room's bounding sphere stands in, which is why makeRoom sets
    // mBoundingSphere before it calls this.
    if (!room.mUnit || !room.mUnit->mModelData) return room.mBoundingSphere;
    const Q3DJointTree& tree = room.mUnit->mModelData->jointTree;
    float radius = 0.0f;
    Vector3f centre(0, 0, 0);
    for (int i = 0; i < tree.jointCount; ++i) {
        const Q3DJoint* j = tree.joints[i];
        if (!j) continue;
        if (i == 0)
            centre = Vector3f((j->boundsMin[0] + j->boundsMax[0]) * 0.5f, (j->boundsMin[1] + j->boundsMax[1]) * 0.5f,
                              (j->boundsMin[2] + j->boundsMax[2]) * 0.5f);
        // The centre comes from joint 0 alone, while the radius is the largest found on any joint.
        if (j->radius > radius) radius = j->radius;
    }
    if (std::strcmp(unitName, "cap_conc") == 0) radius += 30.0f;
    return Sys::Sphere(centre + room.mLocalToWorld.getTranslation(), radius);
}

} // namespace

// --- units ------------------------------------------------------------------

MapUnit::MapUnit() : mSeaMgr(new SeaMgr()), mRoute(new EditorRouteMgr()) {}

// The animations, texture and model data were built from files inside mArchive, so they are
// deleted before the archive is unmounted.
MapUnit::~MapUnit() {
    delete[] mTextureAnimations;
    delete mTexture;
    delete mModelData;
    if (mArchive) mArchive->unmount();
    delete mSeaMgr;
    delete mRoute;
}

// The manager owns its units: each is deleted together with its list node. Unlinking the node
// first makes the next child the head, which is what ends the loop.
MapUnitMgr::~MapUnitMgr() {
    while (CNode* n = root.child) {
        n->removeFromParent();
        delete static_cast<TObjectNode<MapUnit>*>(n)->object;
        delete n;
    }
}

// Fills the unit from up to four files, each of which may be absent. The grid has to be read
// before the map codes, because the codes are written onto the triangle table that belongs to the
// collision's divider; without that table they are passed over.
void MapUnitMgr::readUnitTexts(MapUnit& unit, QKRArchive& texts) {
    if (void* grid = texts.getResource("grid.bin")) {
        RamStream s(grid, texts.getResSize(grid));
        unit.mCollision.read(s);
        unit.mCollision.getBounds(unit.mBox);
        unit.mHasCollision = 1;
    }
    if (void* codes = texts.getResource("mapcode.bin")) {
        Sys::TriDivider* d = unit.mCollision.divider;
        if (d && d->triangleTable) {
            RamStream s(codes, texts.getResSize(codes));
            MapCode::Mgr::CodeArray array;
            array.read(s);
            array.applyTo(*d->triangleTable);
            // The codes have been applied to the triangles by now, so the array that was read in
            // is released here.
            delete[] array.objects;
        }
    }
    if (void* water = texts.getResource("waterbox.txt")) {
        RamStream s(water, texts.getResSize(water));
        // The water boxes and the route are text files, unlike the grid and the codes, so the
        // stream is switched to text mode before reading.
        s.mode = STREAM_MODE_TEXT;
        unit.mSeaMgr->read(s);
    }
    if (void* route = texts.getResource("route.txt")) {
        RamStream s(route, texts.getResSize(route));
        s.mode = STREAM_MODE_TEXT;
        unit.mRoute->read(s);
    }
}

// Unit names are compared exactly, case included, and a unit without a name is never matched. Null
// tells useUnit that the name has not been registered yet.
MapUnit* MapUnitMgr::findUnit(const char* unitName) {
    for (void* c = getStart(); c != getEnd(); c = getNext(c)) {
        MapUnit* unit = getObject(c);
        if (unit->mUnitName && std::strcmp(unit->mUnitName, unitName) == 0) return unit;
    }
    return nullptr;
}

MapUnit* MapUnitMgr::getAt(int index) { return static_cast<TObjectNode<MapUnit>*>(root.getChildAt(index))->object; }

// Loads one unit from two archives with different lifetimes. arc.szs stays mounted in mArchive,
// because the picture and the animation files are used from its memory; texts.szs is unmounted as
// soon as its files have been parsed. A missing archive or view.bmd stops the program, while a
// view.bmd the loader refuses just leaves the unit undrawn.
void MapUnitMgr::loadUnit(MapUnit* unit, const char* folder) {
    char arcPath[512];
    QKRArchive* arc = mountFolderArchive("arc.szs", folder, QKRArchive::kMountHead, arcPath);
    if (!arc) QUTException::panicMissingFile(kGameMapPartsSource, 651, arcPath, "Z2Assert");
    unit->mArchive = arc;
    QUTException::ReadingGameFile readingArc(arcPath);
    void* view = arc->getResource("view.bmd");
    if (!view) QUTException::panic(kGameMapPartsSource, 657, "Z2Assert");
    unit->mModelData = Q3DModelLoader::load(view, uint32_t(arc->getResSize(view)), 0x20000000);
    if (unit->mModelData) {
        unit->mModelData->createSharedDisplayLists(0x40000);
        unit->mModelData->makeSharedDisplayLists();
    } else {
        std::printf("[Cave] %s/arc.szs: view.bmd refused: not a model file; the unit is not drawn\n", folder);
    }
    if (unit->mModelData) SysShape::Model::enableMaterialAnim(unit->mModelData, 0);
    // This points into the mounted archive. finishLoad turns it into a texture later, using the
    // size kept beside it.
    unit->mPicture = arc->getResource("texture.bti");
    unit->mPictureSize = unit->mPicture ? arc->getResSize(unit->mPicture) : 0;
    const char* last = std::strrchr(folder, '/');
    // The animation files carry the last part of the folder path: a folder "a/b/room" leads to
    // "room_1.btk". A path without a slash is used whole.
    loadTextureAnimations(*unit, *arc, last ? last + 1 : folder);

    char textsPath[512];
    QKRArchive* texts = mountFolderArchive("texts.szs", folder, QKRArchive::kMountTail, textsPath);
    if (!texts) QUTException::panicMissingFile(kGameMapPartsSource, 777, textsPath, "Z2Assert");
    QUTException::ReadingGameFile readingTexts(textsPath);
    readUnitTexts(*unit, *texts);
    texts->unmount();
}

// --- rooms ------------------------------------------------------------------

MapRoom::MapRoom() = default;

// The room owns its links and object layout from makeRoom on, so whoever handed them over must not
// delete them. Unit, description and texture animations are shared with other rooms and are left
// alone.
MapRoom::~MapRoom() {
    delete[] mAnimators;
    delete mModel;
    delete[] mDoors;
    delete[] mWayPointMap;
    delete mLinks;
    delete mLayout;
}

namespace {

// Whether an active viewport's camera holds the sphere; with `viewNo` >= 0
// only that viewport's.
bool seenBy(const Sys::Sphere& sphere, int viewNo) {
    Graphics* g = sys ? sys->currentGraphics : nullptr;
    for (int i = 0; g && i < g->viewportCount; ++i) {
        if (viewNo >= 0 && i != viewNo) continue;
        Viewport* v = g->getViewport(i);
        if (v && v->isVisible() && v->camera && v->camera->isVisible(sphere.center, sphere.radius)) return true;
    }
    return false;
}

// Two-player floors show every room in every view's lists: a room out of
// one view is hidden there, never left out of the frame.
bool entersUnseenRooms() {
    const int mode = gameSystemMode();
    return mode == GAME_MODE_VERSUS || mode == GAME_MODE_CHALLENGE_2P || rules_coop_two_captains();
}

} // namespace

// Tests the bounding sphere through the model and serves the culled-room count in
// RoomMapMgr::doAnimation. Whether the room is drawn is decided separately, by mCullSphere in
// doEntry and doSetView.
bool MapRoom::doCull() { return !mModel || !mModel->isVisible(mBoundingSphere); }

void MapRoom::doAnimation() {}

void MapRoom::doEntry() {
    if (!mModel || !mModel->q3dModel) return;
    // The -1 asks about every viewport, so a room seen in just one of two views is entered, and
    // doSetView then hides it in the other.
    if (seenBy(mCullSphere, -1)) {
        // Texture animations advance only while the room is seen and the game is not fully paused;
        // a room out of sight resumes from where it stopped.
        if (!gameSystem || !gameSystem->isFullyPaused())
            for (int i = 0; i < mAnimatorCount; ++i) mAnimators[i].animate(30.0f);
        mModel->show();
    } else {
        // In modes that keep unseen rooms out, the room is left out of the frame here. Otherwise
        // it is entered hidden, so that the views' lists still hold it.
        if (!entersUnseenRooms()) return;
        mModel->hide();
    }
    mModel->q3dModel->entry();
    mModel->q3dModel->calcMaterial();
    mModel->q3dModel->updateDisplayLists();
    ++mEntries;
}

void MapRoom::doSetView(int viewNo) {
    if (!mModel) return;
    mModel->setCurrentViewNo(uint32_t(viewNo));
    // Asks about this one view, since doEntry let the room in if any view saw it. The packets are
    // switched on or off for the view number set just above.
    if (seenBy(mCullSphere, viewNo))
        mModel->showPackets();
    else
        mModel->hidePackets();
}

void MapRoom::doViewCalc() {
    if (mModel) mModel->viewCalc();
}

// --- the floor --------------------------------------------------------------

RoomMapMgr::RoomMapMgr(Cave::CaveInfo* caveInfo) : mCaveInfo(caveInfo) {
    mHiddenGround.trianglePlane.normal = Vector3f(0, 1, 0);
    mHiddenGround.trianglePlane.d = 0.0f;
}

// Rooms go before the units: their models and animators use data owned by the units in mUnitMgr, a
// member that is destroyed after this body has run. The collision's divider is cleared because
// mFloorDivider, just deleted, must not be reached through it again.
RoomMapMgr::~RoomMapMgr() {
    delete mBackdrop;
    delete[] mRooms;
    delete[] mKindOneRooms;
    delete[] mTriangleRooms;
    delete mFloorDivider;
    mFloorCollision.divider = nullptr;
    delete mFloorVertices;
    delete mFloorTriangles;
    delete route;
    route = nullptr;
    delete static_cast<UnitList*>(mUnitListOwner);
}

void RoomMapMgr::setUnitDescriptions(MapUnitInterface* units, int count) {
    mDescriptions = units;
    mDescriptionCount = count;
}

// The floor's light file, when the disc has it; one that is there but cannot
// be loaded stops the program.
void RoomMapMgr::loadFloorLights(const char* name) {
    if (!name) return;
    char path[512];
    std::snprintf(path, sizeof path, "user/Yovan/cave/%s", name);
    // A name without a file on the disc is accepted and the floor simply gets no lights from here.
    if (pc_dvd_path_to_entry(path) < 0) return;
    uint32_t size = 0;
    void* file = QKRDvdRipper::loadToMainRAM(path, nullptr, 1, 0, nullptr, 1, 0, nullptr, &size);
    if (!file) QUTException::panicMissingFile(kGameMapPartsSource, 1649, path, "no light file (%s)\n", path);
    readStageLights(file, size, path);
    QKRHeap::free(file, nullptr);
}

// The search does not stop at a hit, so among descriptions with the same name the last one wins.
// Null means the name is not in the unit list.
MapUnitInterface* RoomMapMgr::findDescription(const char* unitName) {
    MapUnitInterface* found = nullptr;
    for (int i = 0; i < mDescriptionCount; ++i)
        if (mDescriptions[i].mUnitName && std::strcmp(mDescriptions[i].mUnitName, unitName) == 0)
            found = &mDescriptions[i];
    return found;
}

// Builds the whole floor in a fixed order: unit list, lights, backdrop, the units' object layouts,
// the generator, then loading and rooms. loadUnits handles just the units registered in mUnitMgr
// by then, and rooms are made between beginRooms, which supplies the empty route graph, and
// finishRooms, which completes it.
void RoomMapMgr::createRandomMap(int floorIndex, Cave::EditMapSet* editMapSet) {
    mFloorInfo = mCaveInfo ? mCaveInfo->getFloorInfo(floorIndex) : nullptr;
    mFloorIndex = floorIndex;
    char path[512];
    std::snprintf(path, sizeof path, kUnitListFormat, mFloorInfo ? mFloorInfo->mParms.mUnitFile.value : "");
    uint32_t size = 0;
    void* file = QKRDvdRipper::loadToMainRAM(path, nullptr, 1, 0, nullptr, 1, 0, nullptr, &size);
    if (!file) QUTException::panicMissingFile(kGameMapPartsSource, 1609, path, "%s not found !\n", path);
    auto* list = new UnitList();
    mUnitListOwner = list;
    RamStream s(file, int(size));
    s.mode = STREAM_MODE_TEXT;
    // A floor cannot be made without its units: a refused list stops the
    // game naming it, before the generator lays out a floor of nothing.
    const bool read = readUnitList(s, path, *list) && list->count > 0;
    QKRHeap::free(file, nullptr);
    if (!read) QUTException::panicMissingFile(kGameMapPartsSource, 1609, path, "%s holds no units\n", path);
    setUnitDescriptions(list->units, list->count);
    loadFloorLights(mFloorInfo ? mFloorInfo->mParms.mLightFile.value : nullptr);
    loadBackdrop(mFloorInfo ? mFloorInfo->mParms.mBackdrop.value : "");

    // Layouts are read for the whole list, not just for units that end up on the floor, because
    // the generator receives the descriptions with their layouts already filled.
    for (int i = 0; i < mDescriptionCount; ++i) {
        std::snprintf(path, sizeof path, kUnitFolderFormat, mDescriptions[i].mUnitName);
        char textsPath[512];
        QKRArchive* texts = mountFolderArchive("texts.szs", path, QKRArchive::kMountTail, textsPath);
        if (!texts) QUTException::panicMissingFile(kGameMapPartsSource, 1687, textsPath, "no textARc !\n");
        QUTException::ReadingGameFile reading(textsPath);
        if (void* layout = texts->getResource("layout.txt")) {
            RamStream ls(layout, texts->getResSize(layout));
            ls.mode = STREAM_MODE_TEXT;
            char name[560]; // the unit's folder and the file's own name
            std::snprintf(name, sizeof name, "%s/texts.szs/layout.txt", path);
            mDescriptions[i].mBaseGen.read(ls, name);
        }
        texts->unmount();
    }

    // Floors count from 0, so in a cave of 5 floors the last one has index 4. Without cave info no
    // floor is the last.
    const bool lastFloor = mCaveInfo && mCaveInfo->getFloorMax() == floorIndex + 1;
    cave_gen_create(*this, mDescriptions, mDescriptionCount, mFloorInfo, lastFloor, editMapSet);

    loadUnits();
    beginRooms();
    cave_gen_setup_rooms(*this);
    finishRooms();
}

// A backdrop archive that cannot be mounted just means no backdrop, but one that mounts without a
// model.bmd stops the program. mBackdrop stays null in the first case and when the model is
// refused, so users test it.
void RoomMapMgr::loadBackdrop(const char* backdropName) {
    char path[512];
    std::snprintf(path, sizeof path, "user/Tervane/map/vrbox/%s.szs", backdropName);
    QKRArchive* arc = QKRArchive::mount(path, 1, nullptr, QKRArchive::kMountHead);
    if (!arc) return;
    void* file = arc->getResource("model.bmd");
    if (!file) QUTException::panic(kGameMapPartsSource, 1552, "no model.bmd in %s\n", path);
    Q3DModelData* data = Q3DModelLoader::load(file, uint32_t(arc->getResSize(file)), 0x20000000);
    if (!data) {
        std::printf("[Cave] %s: model.bmd refused: not a model file; no backdrop\n", path);
        return;
    }
    data->createSharedDisplayLists(0x40000);
    data->makeSharedDisplayLists();
    mBackdrop = new SysShape::Model(data, 0, 2);
    Matrix34f identity;
    // The model is first posed at the origin; finishRooms moves it over the middle of the floor
    // once the rooms' extent is known.
    std::memcpy(mBackdrop->q3dModel->baseMatrix, identity.m, sizeof(identity.m));
    mBackdrop->q3dModel->calc();
    mBackdrop->q3dModel->lock();
}

void RoomMapMgr::loadUnits() {
    char path[512];
    for (void* c = mUnitMgr.getStart(); c != mUnitMgr.getEnd(); c = mUnitMgr.getNext(c)) {
        MapUnit* unit = mUnitMgr.getObject(c);
        // judgeOn has to come before loadUnit, which reads route.txt into this same route manager.
        if (unit->mRoute) unit->mRoute->judgeOn(this);
        std::snprintf(path, sizeof path, kUnitFolderFormat, unit->mUnitName);
        mUnitMgr.loadUnit(unit, path);
    }
}

// Must run before the first room is made, as joinRoomWayPoints adds its waypoints to the route
// created here. An earlier floor's route is dropped.
void RoomMapMgr::beginRooms() {
    delete route;
    route = new EditorRouteMgr();
    route->judgeOn(this);
    prepareUnitGround();
}

// Runs after the last room. Back links are derived from the forward links, so those of all rooms
// have to be in place, and the waypoint maps can go at the end because only joining and linking
// rooms use them.
void RoomMapMgr::finishRooms() {
    route->makeBackLinks();
    mKindOneCount = 0;
    delete[] mKindOneRooms;
    // One pointer is allocated even for a floor without rooms; mKindOneCount says how many entries
    // are valid.
    mKindOneRooms = new MapRoom*[size_t(mRoomMax > 0 ? mRoomMax : 1)];
    for (int i = 0; i < mRoomMax; ++i)
        if (mRooms[i].mInUse && mRooms[i].mUnitKind == MapUnitInterface::kRoom)
            mKindOneRooms[mKindOneCount++] = &mRooms[i];
    // The backdrop stands over the middle of the rooms.
    if (mBackdrop) {
        Matrix34f m;
        m.makeST(Vector3f(1, 1, 1), Vector3f((mBox.min.x + mBox.max.x) / 2.0f, 0, (mBox.min.z + mBox.max.z) / 2.0f));
        std::memcpy(mBackdrop->q3dModel->baseMatrix, m.m, sizeof(m.m));
        mBackdrop->q3dModel->calc();
    }
    // Movers kept inside the floor may stand a little beyond its outer walls.
    mBox.include(Vector3f(mBox.min.x - 320.0f, mBox.min.y, mBox.min.z - 320.0f));
    // Only x and z grow, as the box's own heights are passed back in: x from 0 to 1700 becomes
    // -320 to 2020. Widening the low side first leaves the maximum used here unchanged.
    mBox.include(Vector3f(mBox.max.x + 320.0f, mBox.max.y, mBox.max.z + 320.0f));
    freeWayPointMaps();
}

// Registers a unit once, however many rooms use it; later calls return at the first test. The
// MapUnit hangs on the description but is owned by mUnitMgr from the add on. An unknown name stops
// the program.
void RoomMapMgr::useUnit(const char* unitName) {
    if (mUnitMgr.findUnit(unitName)) return;
    MapUnitInterface* description = findDescription(unitName);
    if (!description) QUTException::panic(kGameMapPartsSource, 1884, "no such unit %s\n", unitName);
    if (!description->mUnit) {
        description->mUnit = new MapUnit();
        description->mUnit->mUnitName = description->mUnitName;
        description->mUnit->mSizeX = description->mSizeX;
        description->mUnit->mSizeZ = description->mSizeZ;
    }
    mUnitMgr.add(description->mUnit);
    // A joined door is looked up in the other unit's route by its door
    // number: a door whose waypoint has another index joins the wrong one.
    for (int d = 0; d < description->mDoorCount; ++d) {
        Door* door = description->getDoor(d);
        if (door && door->mWayPointIndex != d) {
            std::printf("[Cave] unit %s: door %d has waypoint %d; a joined door takes waypoint %d\n", unitName, d,
                        door->mWayPointIndex, d);
            // One message per unit is enough, so the check ends at the first door that does not
            // match. The unit stays registered.
            return;
        }
    }
}

// Throws away earlier rooms and starts with empty slots. A count of zero or less still allocates
// one room, but mRoomMax is 0, so makeRoom finds no slot and the loops over rooms do nothing.
void RoomMapMgr::allocRooms(int count) {
    delete[] mRooms;
    mRoomMax = count > 0 ? count : 0;
    mRooms = new MapRoom[size_t(mRoomMax > 0 ? mRoomMax : 1)];
    mRoomCount = 0;
    mTimedEnemy = nullptr;
}

void RoomMapMgr::receiveRoom(int index, const char* unitName, float centreX, float centreZ, int rotation,
                             RoomLink* links, ObjectLayoutInfo* objects) {
    // Rotation counts quarter turns: 1 becomes -90 degrees and 3 becomes -270. Links and objects
    // pass into the room's ownership.
    makeRoom(unitName, centreX, centreZ, float(rotation) * -90.0f, index, links, objects);
}

void RoomMapMgr::receiveStartPositions(const Vector3f& first, const Vector3f& second) {
    mStartPositions[0] = first;
    mStartPositions[1] = second;
}

// Returns null for an unknown unit, and also before finishLoad has made the texture or when its
// picture was refused.
QUTTexture* RoomMapMgr::getUnitTexture(const char* unitName) {
    MapUnit* unit = mUnitMgr.findUnit(unitName);
    return unit ? unit->mTexture : nullptr;
}

void RoomMapMgr::finishLoad() {
    for (void* c = mUnitMgr.getStart(); c != mUnitMgr.getEnd(); c = mUnitMgr.getNext(c)) {
        MapUnit* unit = mUnitMgr.getObject(c);
        // Units without a picture, or with a texture already made, are passed over, so a second
        // call does not build a texture twice.
        if (!unit->mPicture || unit->mTexture) continue;
        auto* texture = new QUTTexture();
        // An image that does not fit its file is told by the store and gives
        // the unit no radar picture.
        if (texture->storeImage(static_cast<const QUTImageHeader*>(unit->mPicture), uint32_t(unit->mPictureSize), 0))
            unit->mTexture = texture;
        else
            delete texture;
    }
    cave_gen_bind_textures(*this);
}

// Index 1 gets the second position and any other index the first, so the array is never read out
// of range.
void RoomMapMgr::getStartPosition(Vector3f& out, int playerIndex) { out = mStartPositions[playerIndex == 1 ? 1 : 0]; }

void RoomMapMgr::getBoundBox2d(BoundBox2d& out) {
    out.minX = mBox.min.x;
    out.minZ = mBox.min.z;
    out.maxX = mBox.max.x;
    out.maxZ = mBox.max.z;
}

// Looks for the number the generator gave the room, not the position in mRooms: slots are filled
// in the order rooms are made, so the two can differ. Null means no such room has been made yet,
// which joinRoomWayPoints relies on.
MapRoom* RoomMapMgr::getRoom(int index) {
    for (int i = 0; i < mRoomMax; ++i)
        if (mRooms[i].mInUse && mRooms[i].mIndex == index) return &mRooms[i];
    return nullptr;
}

// Takes a free slot, places the room and gives it a model, bounds, water and waypoints. `angle` is
// in degrees and the centre is in cave cells. The description must exist and allocRooms must have
// left a slot free, or the program stops.
void RoomMapMgr::makeRoom(const char* unitName, float centreX, float centreZ, float angle, int index, RoomLink* links,
                          ObjectLayoutInfo* objects) {
    MapRoom* room = nullptr;
    for (int i = 0; i < mRoomMax && !room; ++i)
        if (!mRooms[i].mInUse) room = &mRooms[i];
    if (!room) QUTException::panic(kGameMapPartsSource, 3400, "Z2Assert");
    room->mInUse = true;
    ++mRoomCount;
    room->mIndex = int16_t(index);
    // The room now owns both, and its destructor deletes them.
    room->mLinks = links;
    room->mLayout = objects;
    room->mDescription = findDescription(unitName);
    if (!room->mDescription) QUTException::panic(kGameMapPartsSource, 1884, "no such unit %s\n", unitName);
    room->reserveEnemies();
    room->reservePellets();

    const float turn = angle * kGameMapPartsDegreesToRadians;
    room->mTurn = turn;
    // The centre is scaled from cells to world units, so 2.5 lies two and a half cells along the
    // axis. The turn is about y and the room's origin is at height 0.
    room->mLocalToWorld.makeTR(Vector3f(centreX * kCaveCellSize, 0, centreZ * kCaveCellSize), Vector3f(0, turn, 0));
    // findRoomIndex uses the inverse to bring points into the room's frame; the identity stands in
    // if the matrix cannot be inverted.
    if (!pc_mtx_inverse(room->mLocalToWorld.m, room->mWorldToLocal.m)) room->mWorldToLocal.makeIdentity();
    MapUnit* unit = mUnitMgr.findUnit(unitName);
    if (!unit) unit = room->mDescription->mUnit;
    room->mUnit = unit;
    if (unit && unit->mModelData) {
        room->mModel = new SysShape::Model(unit->mModelData, 0x20000, 2);
        room->mModel->q3dModel->createShapeDisplayLists(0x200);
        // The base matrix must be in place before calc, which works out the joints from it.
        std::memcpy(room->mModel->q3dModel->baseMatrix, room->mLocalToWorld.m, sizeof(room->mLocalToWorld.m));
        room->mModel->q3dModel->calc();
        room->mModel->q3dModel->calcMaterial();
        room->mModel->q3dModel->makeDisplayLists();
        room->mModel->q3dModel->lock();
        if (unit->mTextureAnimations) {
            room->mAnimatorCount = unit->mTextureAnimationCount;
            room->mAnimators = new Sys::MatLoopAnimator[size_t(room->mAnimatorCount)];
            // Each room has its own animators over the unit's shared animations, so two rooms made
            // from one unit can be at different frames.
            for (int i = 0; i < room->mAnimatorCount; ++i) room->mAnimators[i].start(&unit->mTextureAnimations[i]);
        }
    }

    BoundBox placed;
    if (unit) turnBox(unit->mBox, room->mLocalToWorld, placed);
    // Only units with collision widen the floor's box, so a unit without a grid does not affect
    // the backdrop's centre or the floor's limits.
    if (unit && unit->mHasCollision) {
        mBox.include(placed.min);
        mBox.include(placed.max);
    }
    // The order matters: this sphere needs the real heights, which are flattened to 0 right after
    // for mFlatCircle, and cullSphere below may return mBoundingSphere.
    room->mBoundingSphere = sphereAround(placed);
    placed.min.y = placed.max.y = 0.0f;
    room->mFlatCircle = sphereAround(placed);
    room->mCullSphere = cullSphere(*room, unitName);
    if (unit) seaMgr->addUnitWaterBoxes(*unit->mSeaMgr, room->mLocalToWorld);

    room->mUnitKind = room->mDescription->mUnitKind;
    room->mDoorCount = room->mDescription->mDoorCount;
    delete[] room->mDoors;
    room->mDoors = new MapRoom::DoorRecord[size_t(room->mDoorCount > 0 ? room->mDoorCount : 1)];
    // Joining fills the room's waypoint map, and linking translates the unit's links through it,
    // so the two calls cannot be swapped.
    joinRoomWayPoints(*room, angle);
    linkRoomWayPoints(*room);
}

// Gives the direction a door faces on the floor. Door direction 0, (0, 0, -1), in a room turned by
// -90 degrees becomes (1, 0, 0). The mask keeps the index within the four vectors, so 5 is read as
// 1.
Vector3f RoomMapMgr::doorOutward(int direction, float angle) {
    Matrix34f turn;
    turn.makeTR(Vector3f(0, 0, 0), Vector3f(0, angle * kGameMapPartsDegreesToRadians, 0));
    return turn.mtxMultDir(kDoorVectors[direction & 3]);
}

// Marks the door waypoints of the unit route and maps every unit waypoint to
// a floor waypoint: a door already made by the linked room is shared.
void RoomMapMgr::joinRoomWayPoints(MapRoom& room, float angle) {
    EditorRouteMgr* unitRoute = room.mUnit ? room.mUnit->mRoute : nullptr;
    if (!unitRoute) return;
    for (int d = 0; d < room.mDescription->mDoorCount; ++d) {
        Door* door = room.mDescription->getDoor(d);
        if (!door) continue;
        if (WayPoint* wp = unitRoute->getWayPoint(int16_t(door->mWayPointIndex))) {
            // The marks go into the unit's route, which rooms made from the same unit share; a
            // second such room writes the same values again.
            wp->isDoor = 1;
            wp->doorIndex = int16_t(d);
        }
    }
    const int count = unitRoute->numWayPoints;
    delete[] room.mWayPointMap;
    room.mWayPointMap = new int[size_t(count > 0 ? count : 1)];
    room.mWayPointMapCount = count;
    int doorRecord = 0;
    auto* floorRoute = static_cast<EditorRouteMgr*>(route);
    for (void* c = unitRoute->getStart(); c != unitRoute->getEnd(); c = unitRoute->getNext(c)) {
        WayPoint* w = unitRoute->getObject(c);
        // The index is used to write into the map below, so it has to lie within the count the map
        // was sized by.
        if (w->index < 0 || w->index >= count) QUTException::panic(kGameMapPartsSource, 3480, "Z2Assert");
        int mapped = -1;
        if (w->isDoor) {
            RoomLink* link = nullptr;
            for (CNode* l = room.mLinks ? room.mLinks->child : nullptr; l && !link; l = l->next)
                if (static_cast<RoomLink*>(l)->mDoorIndex == w->doorIndex) link = static_cast<RoomLink*>(l);
            if (!link) QUTException::panic(kGameMapPartsSource, 3459, "Z2Assert");
            // A negative node means the door leads to no room. A linked room that has not been
            // made yet comes back as null, so this room creates the waypoint and the later one
            // shares it.
            MapRoom* other = link->mLinkedNodeIndex >= 0 ? getRoom(link->mLinkedNodeIndex) : nullptr;
            if (other) {
                if (!other->mWayPointMap) QUTException::panic(kGameMapPartsSource, 3504, "Z2Assert");
                if (link->mLinkedDoorIndex < 0 || link->mLinkedDoorIndex >= other->mWayPointMapCount)
                    QUTException::panic(kGameMapPartsSource, 3530, "Z2Assert");
                // Say room 0 mapped its door 1 to floor waypoint 7. When room 1 links to node 0,
                // door 1, it reads 7 here and adds no waypoint. The map is indexed by door number,
                // hence useUnit's demand that door and waypoint numbers agree.
                mapped = other->mWayPointMap[link->mLinkedDoorIndex];
            }
        }
        if (mapped < 0) {
            auto* wp = new WayPoint();
            floorRoute->addWayPoint(wp);
            mapped = wp->index;
            wp->radius = w->radius;
            wp->position = room.mLocalToWorld.mtxMult(w->position);
            // Doors lie at height 0 whichever room makes them; other waypoints are set on the
            // ground below their placed position.
            wp->position.y = w->isDoor ? 0.0f : getMinY(wp->position);
        }
        room.mWayPointMap[w->index] = mapped;
        // Door records fill in the order door waypoints appear in the route, so a record's
        // position need not equal its door number.
        if (w->isDoor && doorRecord < room.mDoorCount) {
            room.mDoors[doorRecord].wayPoint = int16_t(mapped);
            const int direction =
                room.mDescription->getDoor(w->doorIndex) ? room.mDescription->getDoor(w->doorIndex)->mDirection & 3 : 0;
            room.mDoors[doorRecord].outward = doorOutward(direction, angle);
            ++doorRecord;
        }
        // This also runs for a shared door, so its waypoint ends up listing both rooms it joins.
        if (WayPoint* f = floorRoute->getWayPoint(int16_t(mapped))) f->addRoom(room.mIndex);
    }
}

// Copies the unit's links into the floor route with translated indices. It is a pass of its own
// because a link may name a waypoint that comes later in the list, and the map has to be complete
// before such a link can be translated.
void RoomMapMgr::linkRoomWayPoints(MapRoom& room) {
    EditorRouteMgr* unitRoute = room.mUnit ? room.mUnit->mRoute : nullptr;
    if (!unitRoute || !room.mWayPointMap) return;
    for (void* c = unitRoute->getStart(); c != unitRoute->getEnd(); c = unitRoute->getNext(c)) {
        WayPoint* w = unitRoute->getObject(c);
        WayPoint* f = route->getWayPoint(int16_t(room.mWayPointMap[w->index]));
        if (!f) continue;
        int16_t links[WayPoint::kMaxLinks];
        const int n = w->numToLinks < WayPoint::kMaxLinks ? w->numToLinks : WayPoint::kMaxLinks;
        for (int i = 0; i < n; ++i) {
            const int to = w->toLinks[i];
            // A link to an index outside the map becomes -1 but keeps its position, so the number
            // of links does not change.
            links[i] = int16_t(to >= 0 && to < room.mWayPointMapCount ? room.mWayPointMap[to] : -1);
        }
        // A shared door may already hold the first room's links, so the second room appends: 2
        // links there plus 1 here make 3. Overwriting would cut the way back into the first room.
        // A total above kMaxLinks stops the program.
        if (w->isDoor && f->numToLinks > 0) {
            if (f->numToLinks + n > WayPoint::kMaxLinks) QUTException::panic(kGameMapPartsSource, 3572, "Z2Assert");
            for (int i = 0; i < n; ++i) f->toLinks[f->numToLinks + i] = links[i];
            f->numToLinks = int16_t(f->numToLinks + n);
        } else {
            for (int i = 0; i < n; ++i) f->toLinks[i] = links[i];
            f->numToLinks = int16_t(n);
        }
    }
}

void RoomMapMgr::freeWayPointMaps() {
    for (int i = 0; i < mRoomMax; ++i) {
        delete[] mRooms[i].mWayPointMap;
        // The cleared pointer makes linkRoomWayPoints return early, and joinRoomWayPoints can
        // allocate the map afresh.
        mRooms[i].mWayPointMap = nullptr;
        mRooms[i].mWayPointMapCount = 0;
    }
}

// Returns the number of the first room whose footprint the sphere touches, or -1. A sphere across
// a doorway may touch two rooms, and then the search order decides.
int RoomMapMgr::findRoomIndex(const Sys::Sphere& sphere) {
    auto test = [&](MapRoom& room) {
        if (!room.mUnit) return false;
        // The point is brought into the room's own frame, so the unit's unturned box serves rooms
        // at any angle. Height is not compared. With a box of x -85..85 and a radius of 10, a
        // local x of 95 is still inside.
        const Vector3f local = room.mWorldToLocal.mtxMult(sphere.center);
        const BoundBox& b = room.mUnit->mBox;
        const float r = sphere.radius;
        return local.x >= b.min.x - r && local.x <= b.max.x + r && local.z >= b.min.z - r && local.z <= b.max.z + r;
    };
    if (mapRoomCellMgr) {
        CellIteratorArg arg(sphere);
        arg.mPyramid = mapRoomCellMgr;
        CellIterator it(arg);
        for (it.first(); !it.isDone(); it.next()) {
            auto* room = static_cast<MapRoom*>(*it);
            if (test(*room)) return room->mIndex;
        }
        // There is no fallback to the array here, so once a cell manager exists, rooms are found
        // only after entryRoomsToCells has entered them.
        return -1;
    }
    for (int i = 0; i < mRoomMax; ++i)
        if (mRooms[i].mInUse && test(mRooms[i])) return mRooms[i].mIndex;
    return -1;
}

void RoomMapMgr::entryRoomsToCells() {
    if (!mapRoomCellMgr) return;
    for (int i = 0; i < mRoomMax; ++i) {
        if (!mRooms[i].mInUse) continue;
        int layer = 0;
        Rect<int> rect;
        // The flat circle is entered, in keeping with findRoomIndex, which compares x and z only.
        mapRoomCellMgr->entry(&mRooms[i], mRooms[i].mFlatCircle, layer, rect);
    }
}

void RoomMapMgr::doAnimation() {
    mCulledRooms = 0;
    for (int i = 0; i < mRoomMax; ++i)
        if (mRooms[i].mInUse) {
            // The result is just counted; a culled room is still animated below and may still be
            // entered for drawing.
            if (mRooms[i].doCull()) ++mCulledRooms;
            mRooms[i].doAnimation();
        }
    seaMgr->doAnimation();
}

void RoomMapMgr::doEntry() {
    if (!gameSystem) return;
    // The sea is entered before the draw buffer changes. Rooms then go into buffer 2 and the
    // backdrop into 6, and buffer 0 is set again at the end so that later entries do not land in
    // the backdrop's.
    seaMgr->doEntry();
    gameSystem->setDrawBuffer(2);
    for (int i = 0; i < mRoomMax; ++i)
        if (mRooms[i].mInUse) mRooms[i].doEntry();
    if (mBackdrop) {
        gameSystem->setDrawBuffer(6);
        mBackdrop->q3dModel->entry();
    }
    gameSystem->setDrawBuffer(0);
}

void RoomMapMgr::doSetView(int viewNo) {
    for (int i = 0; i < mRoomMax; ++i)
        if (mRooms[i].mInUse) mRooms[i].doSetView(viewNo);
    seaMgr->doSetView(viewNo);
    // The backdrop has no visibility test of its own, so it takes part in every view.
    if (mBackdrop) mBackdrop->setCurrentViewNo(uint32_t(viewNo));
}

void RoomMapMgr::doViewCalc() {
    for (int i = 0; i < mRoomMax; ++i)
        if (mRooms[i].mInUse) mRooms[i].doViewCalc();
    seaMgr->doViewCalc();
    if (mBackdrop) mBackdrop->viewCalc();
}

} // namespace Game
