// The manager of a flock item kind (the insect swarms, the weed patches):
// its items in a node list, one drawing model per model data of the kind,
// and each viewport's flocks drawn item by item through those models.
#pragma once

#include "CollInfo.h"
#include "Game/Items/WorkItemResources.h"
#include "Game/Items/itemMgr.h"
#include "SysShape/Model.h"

class Viewport;

namespace Game {

// A flock item has no model of its own: where a shape is needed, every joint
// is the matrix the shape was made with.
class FlockItemShape final : public SysShape::MtxObject {
public:
    explicit FlockItemShape(pc_mtx34* matrix_) : matrix(matrix_) {}
    pc_mtx34* getMatrix(int) override { return matrix; }
    bool isModel() override { return false; }

    pc_mtx34* matrix;
};

// A flock item's collision tree: one sphere, tagged "root", on its dummy
// shape with the item's work radius. The tree has no part pool, so the part
// comes from the heap and goes back to it; a tree built again lets its
// earlier part go first.
inline void releaseFlockCollision(CollTree& tree) {
    delete tree.root;
    tree.root = nullptr;
}
inline void makeFlockCollision(CollTree& tree, FlockItemShape& shape, float radius) {
    releaseFlockCollision(tree);
    tree.createSingleSphere(&shape, 0, Sys::Sphere(Vector3f(), radius), nullptr);
}

template <typename ItemT, int Models>
class FlockItemMgr : public TNodeItemMgr {
public:
    static constexpr int kModels = Models;

    FlockItemMgr() = default;
    ~FlockItemMgr() override {
        for (SysShape::Model*& shape : shapes) {
            delete shape;
            shape = nullptr;
        }
    }
    FlockItemMgr(const FlockItemMgr&) = delete;
    FlockItemMgr& operator=(const FlockItemMgr&) = delete;

    BaseItem* createItem() override { return new ItemT; }
    void doViewportDraw(Viewport* viewport) override {
        for (void* c = getStart(); c != getEnd(); c = getNext(c))
            static_cast<ItemT*>(getObject(c))->drawFlock(viewport);
    }

    // The archive's models by file name, each with its model flags, as
    // model data with the display lists the item kinds share (the members
    // are drawn through them) and drawing models; false (nothing loaded)
    // without the archive.
    bool loadShapes(const char* const (&files)[Models], const uint32_t (&flags)[Models]) {
        openArchive("arc.szs");
        if (!mArchive) return false;
        allocModelData(Models);
        for (int i = 0; i < Models; ++i) {
            loadKindModel(*this, files[i], i, flags[i], SharedLists::kMade);
            shapes[i] = new SysShape::Model(mModelData[i], flags[i], 2);
        }
        return true;
    }

    SysShape::Model* shapes[Models] = {};
};

} // namespace Game
