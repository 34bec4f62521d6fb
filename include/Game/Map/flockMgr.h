// Defined in src/plugProjectTervaneU/map.
// Flocks: crowds of small, cheap elements that are not creatures (the bugs of
// a swarm, the weeds and pebbles of a patch). The item that owns a crowd owns
// its flock manager: a fixed pool of elements that the manager updates,
// culls as a whole against every viewport, draws as instances of the item's
// shapes, and lets Zibbis find and damage one by one.
#pragma once

#include <cstdint>

#include "Container.h"
#include "Matrix34f.h"
#include "ObjectMgr.h"
#include "Sys/Sphere.h"
#include "Vector3.h"

class Viewport;

namespace SysShape {
class Model;
}

namespace Game {

// One element of a flock.
class TFlock {
public:
    virtual ~TFlock() {}
    // Recomputes the matrix from the element's own values.
    virtual void makeMatrix() {}
    virtual bool isAlive() { return true; }
    // The kind query (a weed answers whether its kind byte is 0).
    virtual bool askKind() { return false; }
    virtual int askElementQuery() { return 0; }
    // Added to the approach radius of a Zibbi that pulls the element.
    virtual float getSize() { return 0; }
    // Applies a hit; true when the element is destroyed by it.
    virtual bool damage(float) { return false; }
    virtual void hook() {}

    Vector3f position;
    Matrix34f matrix;
    uint8_t kind = 0; // which of the owner's shapes draws it
};

// The interface of every flock manager.
class BaseFlockMgr {
public:
    // Viewports that keep a visibility byte; only the first two draw.
    static constexpr int kViewports = 4;
    static constexpr int kDrawnViewports = 2;

    virtual int getMaxObjects() = 0;
    virtual int getNumObjects() = 0;
    // Whether the pool slot is in use.
    virtual bool isAlive(int index) = 0;
    virtual TFlock* getFlock(int index) = 0;
    virtual void killFlock(TFlock* flock) = 0;
    virtual void afterUpdate() {}
    virtual void updateElements() {}
    // Draws the live elements as instances of `shapes` (one model per kind)
    // in viewports 0 and 1, unless the flock's sphere was culled there.
    virtual void directDraw(Viewport* viewport, SysShape::Model** shapes, int shapeCount);
    // The index must be a pool slot.
    virtual bool askKind(int index);
    virtual int askElementQuery(int index);
    // Where the element at the index stands; the index must be a pool slot.
    Vector3f getFlockPosition(int index);

    // updateElements, the visibility of the bounding sphere in every
    // viewport of the current graphics object, then afterUpdate.
    void update();
    // The live element (in use, and alive by its own answer) nearest to the
    // point, closer than 12800; ties keep the lower index. -1 when none.
    int getNearestFlock(const Vector3f& point);
    // Hits the element at the index: 2 when it is not in use, 1 when the hit
    // destroys it (it is killed), 0 when it survives. The index must be a
    // pool slot.
    int attackFlock(int index, float damage);
    // makeMatrix of every element in use, in index order.
    void updateFlocks();

    Sys::Sphere boundingSphere; // set by the owner to enclose all elements
    // Zibbis working on the flock, and the most that may (-1: no limit).
    int workerCount = 0;
    int workerLimit = -1;
    bool isFullOfWorkers() const { return workerLimit != -1 && workerCount >= workerLimit; }
    uint8_t visible[kViewports] = {};

protected:
    ~BaseFlockMgr() = default;
};

// A flock manager over a pool of elements of type T (a TFlock).
template <typename T>
class TFlockMgr : public BaseFlockMgr, public Container<T> {
public:
    TFlockMgr() {}
    ~TFlockMgr() override {}

    // A pool of `count` elements, all free.
    void alloc(int count) {
        objects = new T[count];
        freeFlags = new uint8_t[count];
        capacity = count;
        liveCount = 0;
        for (int i = 0; i < count; ++i) freeFlags[i] = 1;
    }
    // The lowest free element becomes in use; none when the pool is full.
    T* birth() {
        const int i = takeFreeSlot(freeFlags, capacity, liveCount);
        return i < 0 ? nullptr : &objects[i];
    }

    int getMaxObjects() override { return capacity; }
    int getNumObjects() override { return liveCount; }
    bool isAlive(int index) override { return freeFlags[index] == 0; }
    TFlock* getFlock(int index) override { return &objects[index]; }
    void killFlock(TFlock* flock) override {
        for (int i = 0; i < capacity; ++i) {
            if (&objects[i] == flock && freeFlags[i] == 0) {
                freeFlags[i] = 1;
                --liveCount;
                return;
            }
        }
    }

    // The container walks the elements in use.
    void* getNext(void* cookie) override {
        int i = cookieIndex(cookie) + 1;
        if (i < 0) i = 0;
        while (i < capacity && freeFlags[i] != 0) ++i;
        return indexCookie(i < capacity ? i : capacity);
    }
    void* getStart() override { return getNext(indexCookie(-1)); }
    void* getEnd() override { return indexCookie(capacity); }
    T* getObject(void* cookie) override { return &objects[cookieIndex(cookie)]; }

    T* objects = nullptr;
    uint8_t* freeFlags = nullptr; // 1 free, 0 in use
    int capacity = 0;
    int liveCount = 0;
};

// The member count a generator entry or a birth asks of a flock item,
// brought into 1..max with a log line naming the kind when it was outside:
// a pool of none would leave an item that never dies, a huge one eats the
// heap.
int clampFlockCount(const char* kind, int count, int max);

} // namespace Game
