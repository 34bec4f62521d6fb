// Placed platforms: filing them, tracing movers against them, and the ground
// and segment queries over them.
#include "Game/Map/PlatMgr.h"

#include <cstdio>

#include "Game/CellPyramid.h"
#include "Game/Creature.h"
#include "Game/Map/MapMgr.h"
#include "Game/Map/WayPoint.h"
#include "Rect.h"
#include "Sys/OBBTree.h"
#include "pc_port/bramlow_stubs/pc_mtx.h"

namespace Game {

// May be null, and the route check below allows for that. A manager's destructor clears it only
// when it names that same manager.
PlatMgr* platMgr = nullptr;
// Optional: without it nothing is filed, and the nearby walk falls back to the manager's whole
// list.
CellPyramid* platCellMgr = nullptr;

namespace {

// The route graph's line check: a wall of any enabled platform blocks it.
bool platformsBlockLine(const Vector3f& from, const Vector3f& to, float thickness) {
    // Reached through the route graph's hook. With no manager, no line is blocked.
    if (!platMgr) return false;
    Sys::SegmentQuery q;
    q.start = from;
    q.end = to;
    q.radius = thickness;
    q.wallsOnly = true;
    return platMgr->findRayHit(q);
}

Sys::OBBTree* treeOf(PlatInstance* instance) { return instance->platform ? instance->platform->tree : nullptr; }

// Every enabled instance near the sphere (from the platform pyramid when
// there is one, else the whole list), in the walk's order.
template <typename Visit>
void forEachNear(PlatMgr& mgr, const Sys::Sphere& sphere, Visit&& visit) {
    if (platCellMgr) {
        CellIteratorArg arg(sphere);
        arg.mPyramid = platCellMgr;
        arg.mSkipDistance = true;
        CellIterator it(arg);
        for (it.first(); !it.isDone(); it.next()) {
            auto* instance = static_cast<PlatInstance*>(*it);
            // Both walks drop disabled instances and those without a mesh, so a visitor may use
            // platform->tree without checking it.
            if (instance->isEnabled() && treeOf(instance)) visit(*instance);
        }
        return;
    }
    for (CNode* n = mgr.root.child; n; n = n->next) {
        PlatInstance* instance = static_cast<TObjectNode<PlatInstance>*>(n)->object;
        if (instance->isEnabled() && treeOf(instance)) visit(*instance);
    }
}

// Either side may be absent: nobody is told when `whom` is null, and `other` is null for a
// platform without an owner.
void platMgrTell(Creature* whom, PlatInstance* instance, const Vector3f& normal, Creature* other) {
    if (!whom) return;
    PlatEvent event;
    event.instance = instance;
    event.normal = normal;
    event.other = other;
    whom->platCallback(event);
}

} // namespace

// An instance that is not filed here is still in the manager's list, where findRayHit finds it.
void fileInPlatformPyramid(PlatInstance* instance, const Sys::Sphere& sphere) {
    if (!platCellMgr) return;
    int layer = 0;
    Rect<int> rect;
    platCellMgr->entry(instance, sphere, layer, rect);
}

// --- PlatInstance ------------------------------------------------------------

PlatInstance::PlatInstance() {}

// Only the world copy is owned. The platform, matrix and owner belong to others.
PlatInstance::~PlatInstance() { delete worldCopy; }

Vector3f PlatInstance::getPosition() { return matrix ? matrix->getTranslation() : Vector3f(0, 0, 0); }

// The sphere is in the mesh's own space, not placed by the matrix. `out` is unchanged when there
// is no mesh.
void PlatInstance::getBoundingSphere(Sys::Sphere& out) {
    if (Sys::OBBTree* tree = treeOf(this)) out = tree->root.sphere;
}

void PlatInstance::setEnabled(bool on) {
    if (on)
        flags |= Enabled;
    else
        flags &= uint8_t(~Enabled);
}

void PlatInstance::setUseCachedInverse(bool on) {
    if (!on) {
        flags &= uint8_t(~UseCachedInverse);
        return;
    }
    flags |= UseCachedInverse;
    // The inverse is taken once, at this call. If the matrix moves while the flag is set, this has
    // to be called again, or traces go on using the old placement.
    if (matrix) pc_mtx_inverse(matrix->m, inverse.m);
}

// The answer points either at the stored inverse or at the caller's `scratch`, which must
// therefore live as long as the pointer is used. Null means there is no matrix or it cannot be
// inverted, and callers then pass the platform by.
const Matrix34f* PlatInstance::currentInverse(Matrix34f& scratch) const {
    if (flags & UseCachedInverse) return &inverse;
    if (!matrix || !pc_mtx_inverse(matrix->m, scratch.m)) return nullptr;
    return &scratch;
}

void PlatInstance::traceMove(MoveInfo& info, float) {
    Matrix34f scratch;
    const Matrix34f* inv = currentInverse(scratch);
    if (!inv || !treeOf(this)) return;
    // What the map (or an earlier platform) found stays when this mesh finds
    // none, whoever asked: a path check without a creature must not lose the
    // map's walls to a platform it passes.
    Sys::Triangle* const earlierFloor = info.floorTriangle;
    Sys::Triangle* const earlierWall = info.wallTriangle;
    Sys::Triangle* const earlierThird = info.thirdTriangle;
    // Emptied so that whatever stands here after the trace was found by this mesh; the earlier
    // finds go back only where it found nothing.
    info.floorTriangle = nullptr;
    info.wallTriangle = nullptr;
    info.thirdTriangle = nullptr;

    Sys::MoveQuery q;
    info.fillQuery(q);
    platform->tree->traceMove(*matrix, *inv, q);
    info.takeResults(q);

    if (!info.floorTriangle) info.floorTriangle = earlierFloor;
    if (!info.wallTriangle) info.wallTriangle = earlierWall;
    if (!info.thirdTriangle) info.thirdTriangle = earlierThird;
    Creature* mover = info.creature;
    if (!mover) return;
    // Tested on the query and not on `info`, which may hold an earlier find again by now. If the
    // map gave the floor and this mesh only a wall, info.floorTriangle is the map's,
    // q.floorTriangle is null, and only the wall is reported.
    if (q.floorTriangle) {
        platMgrTell(mover, this, info.floorNormal, owner);
        // Only floor contacts by a creature are counted, and only these are told to the owner as
        // well; walls and ceilings are told to the mover alone.
        contactCount++;
        platMgrTell(owner, this, info.floorNormal, mover);
    }
    if (q.wallTriangle) platMgrTell(mover, this, info.wallNormal, owner);
    if (q.ceilingTriangle) platMgrTell(mover, this, info.thirdNormal, owner);
}

PlatInstanceArg::PlatInstanceArg() : tag(makeID32("null")) {}

// --- PlatMgr -----------------------------------------------------------------

PlatMgr::PlatMgr() { setRoutePlatformTest(platformsBlockLine); }

PlatMgr::~PlatMgr() {
    // The first child is fetched anew each round, since the node just handled has been unlinked
    // and freed. The instances are owned by the manager and go with their nodes.
    while (CNode* n = root.child) {
        n->removeFromParent();
        auto* node = static_cast<TObjectNode<PlatInstance>*>(n);
        delete node->object;
        delete node;
    }
    if (platMgr == this) platMgr = nullptr;
    // Takes back the check set by the constructor, so the route graph no longer calls into this
    // code.
    setRoutePlatformTest(nullptr);
}

PlatInstance* PlatMgr::addInstance(PlatInstanceArg& arg) {
    // Callers must expect null: a platform group leaves that part's place empty.
    if (!arg.platform || !arg.platform->tree || !arg.matrix) return nullptr;
    auto* instance = new PlatInstance;
    instance->owner = arg.owner;
    instance->tag = arg.tag;
    instance->platform = arg.platform;
    // The pointer is kept, not the values, so the instance follows its matrix as it changes, and
    // the matrix must outlive the instance.
    instance->matrix = arg.matrix;
    instance->flags = PlatInstance::Enabled;
    if (arg.makeWorldCopy) {
        // Made from the matrix as it stands now; unlike the instance itself, nothing here renews
        // it when the platform moves.
        instance->worldCopy = arg.platform->cloneInWorld(*arg.matrix);
        instance->flags |= PlatInstance::HasWorldCopy;
    }
    add(instance);
    const Sys::Sphere& local = arg.platform->tree->root.sphere;
    // A positive cellRadius replaces the mesh's own for filing only: with a mesh radius of 50, a
    // cellRadius of 0 files 50 and one of 120 files 120.
    const float radius = arg.cellRadius > 0.0f ? arg.cellRadius : local.radius;
    fileInPlatformPyramid(instance, Sys::Sphere(arg.matrix->getTranslation() + local.center, radius));
    return instance;
}

// An instance that is not in the list is left alone and not freed. Once found, it must not be used
// by the caller again.
void PlatMgr::removeInstance(PlatInstance* instance) {
    for (CNode* n = root.child; n; n = n->next) {
        auto* node = static_cast<TObjectNode<PlatInstance>*>(n);
        if (node->object != instance) continue;
        n->removeFromParent();
        delete node;
        // Freed with its legs taken out of the pyramid, so that no later walk
        // of the pyramid meets it.
        delete instance;
        return;
    }
}

void PlatMgr::traceMove(MoveInfo& info, float frameTime) {
    if (!info.sphere) return;
    forEachNear(*this, *info.sphere, [&](PlatInstance& instance) { instance.traceMove(info, frameTime); });
}

void PlatMgr::findGround(Sys::GroundQuery& query) {
    forEachNear(*this, Sys::Sphere(query.position, 0.0f), [&](PlatInstance& instance) {
        Matrix34f scratch;
        const Matrix34f* inv = instance.currentInverse(scratch);
        if (!inv) return;
        const Matrix34f& m = *instance.matrix;
        Sys::GroundQuery local;
        local.position = inv->mtxMult(query.position);
        local.pickLowest = query.pickLowest;
        // Each mesh starts from the far ends of the range, so its first height replaces both
        // limits whatever the other platforms gave.
        local.lowest = -Sys::OBBTree::kNoHeight;
        local.highest = Sys::OBBTree::kNoHeight;
        instance.platform->tree->probeGround(local);
        if (!local.found) return;
        const float lowest = local.lowest * m[1][1] + m[1][3];
        const float highest = local.highest * m[1][1] + m[1][3];
        // Decided before the limits are raised. With a highest of 10 and a new height of 25 this
        // is true; after the update it would compare 25 with 25 and the new ground would be lost.
        const bool better = query.pickLowest ? lowest < query.lowest : highest > query.highest;
        if (lowest < query.lowest) query.lowest = lowest;
        if (highest > query.highest) query.highest = highest;
        if (!better) return;
        query.found = true;
        query.result = local.result;
        query.triangleTable = local.triangleTable;
        query.normal = m.mtxMultDir(local.normal);
    });
}

bool PlatMgr::findRayHit(Sys::SegmentQuery& query) {
    // Set once and shared by the whole walk, so each later platform has to beat the nearest hit so
    // far.
    query.bestSqrDistance = kFarthestHit;
    Sys::TriangleTable* bestTable = nullptr;
    for (CNode* n = root.child; n; n = n->next) {
        PlatInstance& instance = *static_cast<TObjectNode<PlatInstance>*>(n)->object;
        if (!instance.isEnabled() || !treeOf(&instance)) continue;
        Matrix34f scratch;
        const Matrix34f* inv = instance.currentInverse(scratch);
        if (!inv) continue;
        const float before = query.bestSqrDistance;
        instance.platform->tree->castSegment(query, *instance.matrix, *inv);
        // A smaller distance shows that this platform gave the nearest hit, so its table is the
        // one to remember. Hits at squared distances 400 and then 100 leave the second table; with
        // no hit at all the query's table ends as null.
        if (query.bestSqrDistance < before) bestTable = query.triangleTable;
    }
    query.triangleTable = bestTable;
    return bestTable != nullptr;
}

// Counts grow with each traced floor contact until this is called. Disabled instances are reset
// too.
void PlatMgr::resetContacts() {
    for (CNode* n = root.child; n; n = n->next) static_cast<TObjectNode<PlatInstance>*>(n)->object->contactCount = 0;
}

} // namespace Game
