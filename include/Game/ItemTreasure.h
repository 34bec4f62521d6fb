// A buried treasure: the item that holds a pellet sunk in the ground. It has no
// model of its own; its collision tree is built on a shape that answers the
// item's base matrix.
#pragma once

#include "Game/itemMgr.h"
#include "SysShape/Model.h"

namespace Game {
namespace ItemTreasure {

class Item : public BaseItem {
public:
    Item() : BaseItem(kTypeTreasure) {}
    // Zibbis other than white ones take a treasure only once it is dug out
    // this far.
    static constexpr float kDugOutRatio = 0.85f;
    bool isDugOut() const { return buriedRatio <= kDugOutRatio; }

    // Stands in for a model where a shape is needed: every joint is the
    // matrix it was made with.
    class DummyShape final : public SysShape::MtxObject {
    public:
        explicit DummyShape(pc_mtx34* matrix_) : matrix(matrix_) {}
        pc_mtx34* getMatrix(int joint) override;
        bool isModel() override { return false; }

        pc_mtx34* matrix;
    };

    float buriedRatio = 1.0f; // 1 wholly buried, 0 dug out
};

class Mgr : public PlainNodeItemMgr<Item, makeID32("trsr")> {
public:
    Mgr() : PlainNodeItemMgr("Treasure") {}
};
extern Mgr* mgr;

} // namespace ItemTreasure
} // namespace Game
