// Defined in src/plugProjectTervaneU/map.
// The ground of the current level: every mover, creature, camera and route
// query reaches the level's geometry only through these operations. The
// overworld map of one course is answered by a single collision grid.
#pragma once

#include <cstdint>

#include "BoundBox.h"
#include "Delegate.h"
#include "MapCollision.h"
#include "ObjectMgr.h"
#include "Sys/MoveQuery.h"
#include "Sys/Sphere.h"
#include "Vector3.h"

class Graphics;
class Stream;

namespace SysShape {
class Model;
}

namespace Sys {
struct Triangle;
}

// A map's ground plan.
struct BoundBox2d {
    float minX = 0, minZ = 0, maxX = 0, maxZ = 0;
};

namespace Game {

class Creature;
class CourseInfo;
class RouteMgr;
class SeaMgr;
class WaterBox;
class HitTriangleList;

// A trace request and its results; callers clear the outputs and set the
// room index to -1.
struct MoveInfo {
    Sys::Sphere* sphere = nullptr;                           // the trace moves its centre
    Vector3f* velocity = nullptr;                            // changed on every response
    float bounceFactor = 0;                                  // 0 stops the normal component, 1 reflects it
    IDelegate2<Vector3f&, Vector3f&>* hitCallback = nullptr; // (contact, normal) of every contact
    Creature* creature = nullptr;                            // named in the diagnostic line only
    uint8_t unusedByte = 0;
    uint8_t testMode = 0;    // Sys::SphereHit::Mode
    uint8_t useCylinder = 0; // test a cylinder instead of the sphere
    Vector3f cylinderAxis;
    float cylinderLength = 0;
    float wallLimit = 0;  // |n.y| at most this: wall
    float floorLimit = 0; // n.y at least this: floor
    Sys::Triangle* floorTriangle = nullptr;
    Sys::Triangle* wallTriangle = nullptr;
    Sys::Triangle* thirdTriangle = nullptr; // set by the platform trace only
    Vector3f floorNormal;
    Vector3f wallNormal;
    Vector3f thirdNormal;
    uint8_t flag = 0;
    Vector3f contactNormal; // written by invisible ground
    Vector3f contactPosition;
    uint8_t flag2 = 0;
    HitTriangleList* hitTriangles = nullptr; // every hit triangle is appended
    int roomIndex = -1;

    // The collision tree's form of this request, and its results taken back.
    void fillQuery(Sys::MoveQuery& q) const;
    void takeResults(const Sys::MoveQuery& q);
};

// Ground query: only x and z of the position are used.
struct CurrTriInfo {
    Vector3f position;
    uint8_t pickLowest = 0; // 0 keeps the highest triangle
    uint8_t unusedByte = 0;
    Sys::Triangle* triangle = nullptr;
    float lowestHeight = 128000.0f;
    float highestHeight = -128000.0f;
    Vector3f normal{0, 1, 0};
};

// Segment query.
struct RayIntersectInfo {
    Vector3f start;
    Vector3f end;
    float thickness = 0;   // the segment may pass this far outside a triangle
    uint8_t wallsOnly = 0; // only triangles with -0.1 < n.y < 0.5
    Vector3f hitPoint;
    float hitNormalY = 0;
};

// Decal triangles around a position; the vertices are allocated by the map
// (three per triangle) and owned by the caller afterwards.
struct CreateTriangleArg {
    Vector3f position;
    float radius = 0;
    float offset = 0;     // along each triangle's normal
    float minNormalY = 0; // only triangles whose normal y exceeds this
    Vector3f* vertices = nullptr;
    int count = 0;
};

struct MapPathCheck {
    Vector3f start; // moved to the last free position
    Vector3f end;
    float radius = 0;
    uint8_t blocked = 0;
    float remaining = 0;
};

class MapMgr : public GenericObjectMgr {
public:
    RouteMgr* route = nullptr;
    CourseInfo* courseInfo = nullptr;
    SeaMgr* seaMgr = nullptr; // always present

    MapMgr();
    virtual ~MapMgr();

    // GenericObjectMgr
    void doSimulation(float) override {}
    void doDirectDraw(Graphics&) override {}
    bool stopsOnMenuPause() override { return false; }

    virtual bool hasHiddenFloor() { return false; }
    virtual void keepInsideBounds(Sys::Sphere&) {}
    virtual void getStartPosition(Vector3f& out, int playerIndex);
    // The course's start matrix (its start and "startangle"); none without a course.
    virtual const Matrix34f* getStartMatrix();
    virtual void getBoundBox2d(BoundBox2d& out) = 0;
    virtual void getBoundBox(BoundBox& out) = 0;
    virtual bool findRayIntersection(RayIntersectInfo&) { return false; }
    virtual int traceMove(MoveInfo& info, float frameTime) = 0;
    virtual float getMinY(const Vector3f& position) = 0;
    virtual void getCurrTri(CurrTriInfo& info) = 0;
    virtual void createTriangles(CreateTriangleArg&) {}
    virtual void finishLoad() {}
    virtual void frameReset();
    virtual void animateMap() {}
    virtual void drawCollision(Graphics& gfx, Sys::Sphere& sphere) = 0;

    // The course's "startangle" in radians; 0 without a course.
    float getMapRotation();
    WaterBox* findWater(const Sys::Sphere& sphere);
    void checkPath(MapPathCheck& check);
    float findOpenDirection(const Vector3f& position, float distance, float elevation);
    // Told by the sea manager in the frame a box has drained: the route's
    // waypoints then learn which of them still stand in water.
    void refreshWaterFlags();
    int waterFlagRefreshes = 0;
};

// The current level's map, set by its creator before loading.
extern MapMgr* mapMgr;

// A stage's light file (text), read by the section's light manager when a
// game system and its light manager exist; otherwise nothing.
void readStageLights(void* file, uint32_t size, const char* path);

// Test-only: forget the bad trace responses reported so far in this run.
void resetTraceLogForTest();

// The drawn side of a course's map, made by its loader: the map's object
// operations reach the model only through it, so what only traces links no
// graphics.
class MapModel {
public:
    virtual ~MapModel() = default;
    virtual void setView(int viewNo) = 0;
    virtual void viewCalc() = 0;
    virtual void entry() = 0;
    virtual void animate() = 0;
    // The looping texture animations ("texanm_%d.btk") it plays.
    virtual int textureAnimationCount() const = 0;
    // Shows or hides the course's painted backdrop (the shapes of its
    // backdrop materials); the number of shapes touched.
    virtual int showBackdrop(bool) { return 0; }
};

class ShapeMapMgr : public MapMgr {
public:
    // What the course hands to `load`; paths are null when the course names none.
    struct LoadArg {
        const char* folder = nullptr;
        const char* dataFolder = nullptr;
        const char* modelPath = nullptr;
        const char* collisionPath = nullptr;
        const char* waterboxPath = nullptr;
        const char* mapcodePath = nullptr;
        const char* routePath = nullptr;
    };

    int traceCalls = 0;
    int traceSubSteps = 0;
    int trianglesTested = 0;
    int trianglesSkipped = 0;
    void* modelData = nullptr; // "model.bmd" in the mounted map archive
    MapModel* model = nullptr; // none until loaded, or when the file is no model
    MapCollision collision;

    ShapeMapMgr();
    ~ShapeMapMgr() override;

    void doAnimation() override;
    void doEntry() override;
    void doSetView(int viewNo) override;
    void doViewCalc() override;

    void getBoundBox2d(BoundBox2d& out) override;
    void getBoundBox(BoundBox& out) override;
    bool findRayIntersection(RayIntersectInfo& info) override;
    int traceMove(MoveInfo& info, float frameTime) override;
    float getMinY(const Vector3f& position) override;
    void getCurrTri(CurrTriInfo& info) override;
    void createTriangles(CreateTriangleArg& arg) override;
    void frameReset() override;
    void animateMap() override;
    void drawCollision(Graphics& gfx, Sys::Sphere& sphere) override;

    // A missing map archive, "model.bmd" or ground grid stops the program.
    void load(const LoadArg& arg);
    // The ground grid, water boxes and map codes: from "texts.szs" in the
    // folder, else from the course's own paths.
    void loadTexts(const LoadArg& arg);
    // The route file, when the course names one, into the route manager
    // (made when there is none yet).
    void loadRoute(const char* path);
    // The collision files from memory; each answers whether it was taken
    // (the map codes: whether any code was).
    // A refused grid leaves no ground; refused water boxes or codes leave that
    // part empty, as when the file is missing.
    bool readCollision(void* data, int size);
    bool readWaterBoxes(void* data, int size);
    bool readMapCodes(void* data, int size);

    void traceMoveStep(MoveInfo& info, float step);
};

} // namespace Game
