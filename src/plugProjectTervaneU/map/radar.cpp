// The radar's points and the treasure search.
#include "Radar.h"

#include "FrameTiming.h"
#include "Game/CellObject.h"
#include "Sys/Sphere.h"

Vector3f DrDummy::getPosition() { return position; }

namespace Radar {

Mgr* mgr = nullptr;

namespace {

// The places and types of the map screen's test points.
struct TestPoint {
    Vector3f position;
    int type;
};
constexpr TestPoint kTestPoints[] = {
    {{-577, -37, 1984}, 15}, {{-377, -37, 2155}, 1}, {{-306, -37, 1823}, 1},
    {{64, -37, 1976}, 1},    {{-337, -37, 2101}, 3},
};

// A treasure is a cell object (a pellet) whose rim counts; anything else is
// a point.
Sys::Sphere boundsOf(Game::TPositionObject* object) {
    // The centre is the object's own position, and only the radius is taken from the bounding
    // sphere.
    if (auto* cellObject = dynamic_cast<Game::CellObject*>(object)) {
        Sys::Sphere sphere;
        cellObject->getBoundingSphere(sphere);
        return Sys::Sphere(object->getPosition(), sphere.radius);
    }
    return Sys::Sphere(object->getPosition(), 0.0f);
}

} // namespace

Vector2f Point::getPosition() {
    const Vector3f at = object->getPosition();
    return Vector2f(at.x, at.z);
}

Mgr::Mgr() : pool(new Point[kPoolSize]) {
    active.name = "Radar::active";
    free.name = "Radar::free";
    for (int i = 0; i < poolSize; ++i) free.add(&pool[i]);
}

// The points live in the pool; the heads only link them.
Mgr::~Mgr() {
    if (mgr == this) mgr = nullptr;
    delete[] pool;
}

// Rebuilds both lists from the pool without walking them: the heads are cut, and each point's
// links are nulled before it is added to the free list again.
void Mgr::reset() {
    active.child = nullptr;
    free.child = nullptr;
    for (int i = 0; i < poolSize; ++i) {
        pool[i].clear();
        pool[i].parent = pool[i].next = pool[i].prev = nullptr;
        free.add(&pool[i]);
    }
    numZudarur = 0;
    jamCount = 0;
    noiseTicks = 0;
}

Point* Mgr::find(Game::TPositionObject* object) {
    for (CNode* n = active.child; n; n = n->next)
        if (static_cast<Point*>(n)->object == object) return static_cast<Point*>(n);
    return nullptr;
}

void Mgr::release(Point* point) {
    // The type has to be read before clear wipes the point, or the treasure count would drift.
    if (isTreasureType(point->type)) --numZudarur;
    point->removeFromParent();
    point->clear();
    free.add(point);
}

void Mgr::attachPoint(Game::TPositionObject* object, int type, int value) {
    // An object has at most one point, so attaching it again replaces the old one. Releasing first
    // also guarantees a free point for the replacement when the pool is full; a new object finding
    // the pool full is left out.
    if (Point* old = find(object)) release(old);
    auto* point = static_cast<Point*>(free.child);
    if (!point) return;
    point->removeFromParent();
    point->type = type;
    point->object = object;
    point->value = value;
    active.add(point);
    if (isTreasureType(type)) ++numZudarur;
}

bool Mgr::detachPoint(Game::TPositionObject* object) {
    Point* point = find(object);
    if (!point) return false;
    release(point);
    return true;
}

// Distances are flat, height being ignored, and run to the rim of the treasure, so they are
// negative inside it. The outputs are written only for kFound.
int Mgr::calcNearestTreasure(const Vector3f& position, float range, Vector3f& outPosition, float& outDistance) {
    if (jamCount > 0) {
        if (noiseTicks < 1) return kJammed;
        // While jammed, noise that addNoise stored up is used at one per due tick; once it is gone
        // the answer turns to kJammed.
        if (frame_timing::tickDue()) --noiseTicks;
        return kJammedNoise;
    }
    if (!active.child) return kNoTreasure;
    bool seen = false, taken = false;
    for (CNode* n = active.child; n; n = n->next) {
        auto* point = static_cast<Point*>(n);
        if (!isTreasureType(point->type)) continue;
        seen = true;
        const Sys::Sphere bounds = boundsOf(point->object);
        const float dx = bounds.center.x - position.x;
        const float dz = bounds.center.z - position.z;
        const float d = fastSqrt(dx * dx + dz * dz) - bounds.radius;
        if (d <= range) {
            outPosition = bounds.center;
            outDistance = d;
            // The range shrinks to the best distance so far. With a range of 300, a treasure 250
            // away with radius 20 gives 230, and a later point at 240 is then passed over.
            range = d;
            taken = true;
        }
    }
    if (taken) return kFound;
    return seen ? kOutOfRange : kNoTreasure;
}

void Mgr::addNoise() {
    if (frame_timing::tickDue()) ++noiseTicks;
}

void Mgr::addTestPoints() {
    for (const TestPoint& p : kTestPoints) attachPoint(new DrDummy(p.position), p.type, 0);
}

// The static calls may be made while there is no manager: attaching does nothing, detaching
// answers false and the count is 0.
void Mgr::attach(Game::TPositionObject* object, int type, int value) {
    if (mgr) mgr->attachPoint(object, type, value);
}

bool Mgr::detach(Game::TPositionObject* object) { return mgr && mgr->detachPoint(object); }

int Mgr::getNumZudarurItems() { return mgr ? mgr->numZudarur : 0; }

} // namespace Radar
