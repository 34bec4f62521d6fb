// Defined in src/plugProjectTervaneU/collision.
// Platforms: triangle meshes that objects carry (gates, bridges, the bag,
// pods), each placed in the world through one joint matrix of its owner's
// model. Movers stand on them and bump into them after the map collision; the
// route graph's line check asks them for walls.
#pragma once

#include <cstdint>

#include "CNode.h"
#include "Game/CellObject.h"
#include "ID32.h"
#include "Matrix34f.h"
#include "ObjectMgr.h"
#include "Sys/Sphere.h"
#include "Vector3.h"

class Graphics;
class QKRFileLoader;
class Stream;

namespace Sys {
class OBBTree;
struct GroundQuery;
struct SegmentQuery;
struct VertexTable;
} // namespace Sys

namespace SysShape {
class Model;
}

// One mesh in its own frame, as a tree of oriented boxes.
class Platform : public CNode {
public:
    Platform();
    ~Platform() override;
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;

    int getChildCount() override;

    // A file missing from the archive stops the program; a damaged one is
    // refused with one log line and leaves the platform without a tree.
    void load(QKRFileLoader* archive, const char* fileName);
    // The tree with its own vertices; false (no tree) when refused.
    bool read(Stream& stream);
    // The tree over a vertex table another owner keeps (the attacher's).
    bool readOverVertices(Stream& stream, Sys::VertexTable* vertices);
    void setMapCode(uint8_t code);
    // A copy of the mesh moved into the world by the matrix; shares the
    // triangles with this platform.
    Platform* cloneInWorld(const Matrix34f& m);

    Sys::OBBTree* tree = nullptr;

private:
    void release();

    bool ownsVertices_ = false;
    bool ownsTriangles_ = false;
};

namespace Game {

class Creature;
class PlatInstance;
struct MoveInfo;
class CellPyramid;

// What a creature that touched a platform is told, and what the platform's
// owner is told: the touched instance, the trace's contact normal and the
// other party (the owner when the creature hears it, the creature when the
// owner does).
struct PlatEvent {
    PlatInstance* instance = nullptr;
    Vector3f normal;
    Creature* other = nullptr;
};
using PlatformContact = PlatEvent;

// Several platforms riding on several joints of one model (the bridges' stages):
// its file holds the joint index of each, one shared vertex table, then each
// platform's triangles and tree.
class PlatAttacher {
public:
    PlatAttacher();
    ~PlatAttacher();
    PlatAttacher(const PlatAttacher&) = delete;
    PlatAttacher& operator=(const PlatAttacher&) = delete;

    // A file whose counts or indices do not fit its length and tables is
    // refused with one log line and leaves no platform (count 0).
    bool read(Stream& stream);
    int getNumShapes() const { return count; }
    int getJointIndex(int index);
    Platform* getPlatform(int index);
    void setMapCode(uint8_t code);

    int32_t count = 0;
    int16_t* jointIndices = nullptr;
    Platform* platforms = nullptr;
    Sys::VertexTable* vertices = nullptr; // shared by every platform

private:
    void release();
};

// One placed platform. It follows a matrix it does not own and takes part in
// queries only while enabled.
class PlatInstance : public CellObject {
public:
    enum Flags : uint8_t {
        Enabled = 1,
        UseCachedInverse = 2,
        HasWorldCopy = 0x80,
    };

    PlatInstance();
    ~PlatInstance() override;

    // CellObject
    Vector3f getPosition() override;
    void checkCollision(CellObject*) override {}
    // The tree's sphere, in the platform's own frame.
    void getBoundingSphere(Sys::Sphere& out) override;
    bool isCollisionUpdateFrame() override { return false; }
    bool isZibbi() override { return false; }
    bool isNavi() override { return false; }
    bool sortsCollisionBufferByKind() override { return false; }
    const char* getTypeName() override { return "platinstance"; }
    int getTypeID() override { return -1; }
    void postConstruct() override {}

    // The per-frame operations of the manager's list; nothing to do.
    virtual void doAnimation() {}
    virtual void doEntry() {}
    virtual void doSetView(int) {}
    virtual void doViewCalc() {}
    virtual void doSimulation(float) {}
    virtual void doDirectDraw(Graphics&) {}

    void setEnabled(bool on);
    bool isEnabled() const { return (flags & Enabled) != 0; }
    // Caches the inverse of the current matrix and uses it until cleared.
    void setUseCachedInverse(bool on);

    // The request's sphere traced against this mesh; contacts are told to
    // the request's creature and to the owner.
    void traceMove(MoveInfo& info, float frameTime);

    Matrix34f* matrix = nullptr;
    Matrix34f inverse;
    Platform* platform = nullptr;
    Platform* worldCopy = nullptr;
    Creature* owner = nullptr;
    ID32 tag;
    uint8_t flags = 0;
    int32_t contactCount = 0;

    // The matrix's inverse (the cached one while that is in use), or null
    // when the matrix cannot be inverted (a joint scaled to nothing): such
    // an instance is left out of the queries.
    const Matrix34f* currentInverse(Matrix34f& scratch) const;
};

struct PlatInstanceArg {
    PlatInstanceArg();

    Creature* owner = nullptr;
    ID32 tag;
    Platform* platform = nullptr;
    Matrix34f* matrix = nullptr;
    uint8_t makeWorldCopy = 0;
    float cellRadius = 0; // 0: the tree's bounding radius
};

// The instances placed from one attacher on its owner's model.
class PlatInstanceGroup {
public:
    PlatInstanceGroup();
    ~PlatInstanceGroup();
    PlatInstanceGroup(const PlatInstanceGroup&) = delete;
    PlatInstanceGroup& operator=(const PlatInstanceGroup&) = delete;

    // One instance per attacher platform, on the owner model's joints, at
    // the platform's own index (null where the manager had no room). An
    // attacher without platforms (a refused file) places none.
    void create(Creature* owner, ID32 tag, PlatAttacher* attacher, uint8_t makeWorldCopy);
    void setEnabledByJoint(bool on, int jointIndex);
    void setUseCachedInverse(bool on);
    void setTagByJoint(ID32 tag, int jointIndex);
    void updateJointVisibility();

    int32_t count = 0;
    PlatInstance** instances = nullptr;
    PlatAttacher* attacher = nullptr;
    SysShape::Model* model = nullptr;
};

// Every placed platform of the level.
class PlatMgr : public NodeObjectMgr<PlatInstance> {
public:
    PlatMgr();
    ~PlatMgr() override;

    // Platforms draw with their owners.
    void doDirectDraw(Graphics&) override {}

    // Places an instance; none for a platform without a tree.
    PlatInstance* addInstance(PlatInstanceArg& arg);
    // Takes the instance out of the list and the platform pyramid and frees it.
    void removeInstance(PlatInstance* instance);
    // The moving sphere of a request against every enabled instance near it.
    void traceMove(MoveInfo& info, float frameTime);
    // The ground under the query's point over every enabled instance near
    // it; each instance answers in its own frame from fresh running values,
    // merged into the query's in world heights.
    void findGround(Sys::GroundQuery& query);
    // The nearest crossing of the segment over every enabled instance; the
    // request's hit point and normal are those of the nearest one. A
    // squared distance from the start of kFarthestHit or more is no hit.
    bool findRayHit(Sys::SegmentQuery& query);
    // Floor contacts counted from zero again (each frame).
    void resetContacts();

    static constexpr float kFarthestHit = 12800000.0f;
};

// Files a placed instance in the platform pyramid, when there is one.
void fileInPlatformPyramid(PlatInstance* instance, const Sys::Sphere& sphere);

// The level's platform manager and the pyramid its instances are filed in
// ("PlatCellMgr"), set by the game section; null when the level has none.
extern PlatMgr* platMgr;
extern CellPyramid* platCellMgr;

} // namespace Game
