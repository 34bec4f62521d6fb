// Object managers: containers that also carry the six per-frame operations of
// the game loop and forward them to every object they hold. Two storage kinds:
// a fixed pool allocated once (MonoObjectMgr) and a linked list of nodes
// (NodeObjectMgr). Managers never allocate or free their objects one by one;
// memory comes back when the owning heap is destroyed.
#pragma once

#include "CNode.h"
#include "Container.h"

class Graphics;
class Viewport;

// The per-frame interface of a manager.
class GenericObjectMgr {
public:
    virtual void doAnimation() = 0;
    virtual void doEntry() {}
    virtual void doSetView(int viewNo) = 0;
    virtual void doViewCalc() = 0;
    virtual void doSimulation(float frameTime) = 0;
    virtual void doDirectDraw(Graphics& gfx) = 0;
    virtual void doViewportDraw(Viewport*) {}
    virtual void loadResources() {}
    virtual void resetObjects() {}
    // The game system skips animation and simulation of managers answering
    // true while the game is fully paused, or while the menu pause is on.
    virtual bool stopsOnPause() { return true; }
    virtual bool stopsOnMenuPause() { return true; }
    virtual int getViewCalcMode() { return 0; }

protected:
    ~GenericObjectMgr() = default;
};

// A container whose per-frame operations forward to every object, in the
// container's order. The next cookie is asked for after each call returns.
template <typename T>
class ObjectMgr : public Container<T>, public GenericObjectMgr {
public:
    ObjectMgr() {}
    ~ObjectMgr() override {}

    void doAnimation() override {
        for (void* c = this->getStart(); c != this->getEnd(); c = this->getNext(c)) this->get(c)->doAnimation();
    }
    void doEntry() override {
        for (void* c = this->getStart(); c != this->getEnd(); c = this->getNext(c)) this->get(c)->doEntry();
    }
    void doSetView(int viewNo) override {
        for (void* c = this->getStart(); c != this->getEnd(); c = this->getNext(c)) this->get(c)->doSetView(viewNo);
    }
    void doViewCalc() override {
        for (void* c = this->getStart(); c != this->getEnd(); c = this->getNext(c)) this->get(c)->doViewCalc();
    }
    void doSimulation(float frameTime) override {
        for (void* c = this->getStart(); c != this->getEnd(); c = this->getNext(c))
            this->get(c)->doSimulation(frameTime);
    }
    void doDirectDraw(Graphics& gfx) override {
        for (void* c = this->getStart(); c != this->getEnd(); c = this->getNext(c)) this->get(c)->doDirectDraw(gfx);
    }
};

// The lowest free slot of a pool with one byte per slot (1 = free), marked
// in use (0) and counted; -1 when every slot is in use.
inline int takeFreeSlot(uint8_t* freeFlags, int capacity, int& liveCount) {
    for (int i = 0; i < capacity; ++i) {
        if (freeFlags[i] == 1) {
            freeFlags[i] = 0;
            ++liveCount;
            return i;
        }
    }
    return -1;
}

// A fixed pool of `capacity` objects; freeFlags holds one byte per slot,
// 1 = free, 0 = in use. The owner allocates the arrays with alloc(); they are
// never freed by the pool.
template <typename T>
class MonoObjectMgr : public ObjectMgr<T> {
public:
    MonoObjectMgr() : liveCount(0), capacity(0), objects(nullptr), freeFlags(nullptr) { this->isPool = true; }
    ~MonoObjectMgr() override {}

    // Slots are read afresh for every object, so an object killed during the
    // walk is skipped from then on and one born into a later slot is visited.
    void doAnimation() override {
        for (int i = 0; i < capacity; ++i)
            if (freeFlags[i] == 0) objects[i].doAnimation();
    }
    void doEntry() override {
        for (int i = 0; i < capacity; ++i)
            if (freeFlags[i] == 0) objects[i].doEntry();
    }
    void doSetView(int viewNo) override {
        for (int i = 0; i < capacity; ++i)
            if (freeFlags[i] == 0) objects[i].doSetView(viewNo);
    }
    void doViewCalc() override {
        for (int i = 0; i < capacity; ++i)
            if (freeFlags[i] == 0) objects[i].doViewCalc();
    }
    void doSimulation(float frameTime) override {
        for (int i = 0; i < capacity; ++i)
            if (freeFlags[i] == 0) objects[i].doSimulation(frameTime);
    }
    void doDirectDraw(Graphics& gfx) override {
        for (int i = 0; i < capacity; ++i)
            if (freeFlags[i] == 0) objects[i].doDirectDraw(gfx);
    }

    // The smallest later index in use, or `capacity` when there is none.
    void* getNext(void* cookie) override {
        int i = cookieIndex(cookie) + 1;
        if (i < 0) i = 0;
        while (i < capacity && freeFlags[i] != 0) ++i;
        if (i > capacity) i = capacity;
        return indexCookie(i);
    }
    void* getStart() override { return getNext(indexCookie(-1)); }
    void* getEnd() override { return indexCookie(capacity); }
    T* getObject(void* cookie) override { return &objects[cookieIndex(cookie)]; }
    T* getAt(int index) override { return &objects[index]; }
    int getTo() override { return capacity; }

    // The lowest free slot becomes in use; null when the pool is full. The
    // object is not re-initialised: its owner does that.
    virtual T* birth() {
        const int i = takeFreeSlot(freeFlags, capacity, liveCount);
        return i < 0 ? nullptr : &objects[i];
    }

    // Forgets the arrays (they are not freed) and empties the pool.
    void resetObjects() override {
        liveCount = 0;
        capacity = 0;
        objects = nullptr;
        freeFlags = nullptr;
    }

    virtual void freeAll() {
        for (int i = 0; i < capacity; ++i) freeFlags[i] = 1;
        liveCount = 0;
    }

    // Hook for the owner after alloc(); empty by default.
    virtual void onAlloc() {}

    void alloc(int count) {
        objects = new T[count];
        capacity = count;
        liveCount = 0;
        freeFlags = new uint8_t[count];
        for (int i = 0; i < count; ++i) freeFlags[i] = 1;
    }

    // Gives a slot back; an object that is not in the pool changes nothing.
    void kill(T* object) {
        for (int i = 0; i < capacity; ++i) {
            if (&objects[i] == object) {
                freeFlags[i] = 1;
                --liveCount;
                return;
            }
        }
    }

    int liveCount;
    int capacity;
    T* objects;
    uint8_t* freeFlags;
};

// One list node holding a pointer to its object; destroying it does not
// destroy the object.
template <typename T>
class TObjectNode : public CNode {
public:
    TObjectNode() : object(nullptr) {}
    ~TObjectNode() override {}

    T* object;
};

// A list of objects: the children of `root`, in insertion order. Nodes are
// allocated by add() on the current heap and never freed by the manager.
template <typename T>
class NodeObjectMgr : public ObjectMgr<T> {
public:
    NodeObjectMgr() {}
    ~NodeObjectMgr() override {}

    void* getNext(void* cookie) override { return asNode(static_cast<TObjectNode<T>*>(cookie)->next); }
    void* getStart() override { return asNode(root.child); }
    void* getEnd() override { return nullptr; }
    T* getObject(void* cookie) override { return static_cast<TObjectNode<T>*>(cookie)->object; }

    // Empties the list; nodes and objects are left as they are.
    void resetObjects() override {
        root.next = nullptr;
        root.prev = nullptr;
        root.parent = nullptr;
        root.child = nullptr;
    }

    void add(T* object) {
        auto* node = new TObjectNode<T>;
        node->object = object;
        root.add(node);
    }

    // Unlinks the first node that holds the object; the node is not freed.
    void remove(T* object) {
        for (CNode* n = root.child; n; n = n->next) {
            if (static_cast<TObjectNode<T>*>(n)->object == object) {
                n->removeFromParent();
                return;
            }
        }
    }

    TObjectNode<T> root;

private:
    static TObjectNode<T>* asNode(CNode* node) { return static_cast<TObjectNode<T>*>(node); }
};
