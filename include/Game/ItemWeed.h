// A weed patch: the item that owns a clump of weeds or pebbles. It has no model
// of its own; its collision tree is built on a shape that answers the item's
// matrix.
#pragma once

#include "Game/itemMgr.h"
#include "Game/Interaction.h"
#include "Game/flockMgr.h"
#include "SysShape/Model.h"

namespace Game {
namespace ItemWeed {

// One weed or pebble of a patch. Kind 0 is a weed rooted in the ground, which
// Zibbis pull out; any hit takes it away.
class Weed : public TFlock {
public:
    bool askKind() override { return kind == 0; }
    bool damage(float) override { return true; }
};

// The patch's pool of weeds and pebbles.
class WeedMgr : public TFlockMgr<Weed> {
public:
    WeedMgr() = default;
    ~WeedMgr() override {
        delete[] objects;
        delete[] freeFlags;
    }
    WeedMgr(const WeedMgr&) = delete;
    WeedMgr& operator=(const WeedMgr&) = delete;
};

class Item : public BaseItem {
public:
    Item() : BaseItem(kTypeWeed) {}
    // The flock the item owns (none until it is made).
    BaseFlockMgr* getFlockMgr() override { return flockMgr; }
    // A Zibbi's pull or hit reaches the flock through the item.
    bool stimulate(Interaction& interaction) override {
        return interaction.applyCommon(this) && interaction.applyToItem(this);
    }

    // Stands in for a model where a shape is needed: every joint is the
    // matrix it was made with.
    class DummyShape final : public SysShape::MtxObject {
    public:
        explicit DummyShape(pc_mtx34* matrix_) : matrix(matrix_) {}
        pc_mtx34* getMatrix(int joint) override;
        bool isModel() override { return false; }

        pc_mtx34* matrix;
    };

    BaseFlockMgr* flockMgr = nullptr;
};

class Mgr : public PlainNodeItemMgr<Item, makeID32("weed")> {
public:
    Mgr() : PlainNodeItemMgr("草と小石") {}
};
extern Mgr* mgr;

} // namespace ItemWeed
} // namespace Game
