// An insect swarm: the item that owns a cloud of small flying insects. It has no
// model of its own; its collision tree is built on a shape that answers the
// item's matrix.
#pragma once

#include "Game/itemMgr.h"
#include "Game/Interaction.h"
#include "Game/flockMgr.h"
#include "SysShape/Model.h"

namespace Game {
namespace ItemUjamushi {

// One bug of the swarm: hits run its life down, and it is gone at 0.
class Uja : public TFlock {
public:
    static constexpr float kLife = 1.0f;
    bool damage(float amount) override {
        life -= amount;
        return life <= 0.0f;
    }
    float life = kLife;
};

// The swarm's pool of bugs.
class UjaMgr : public TFlockMgr<Uja> {
public:
    UjaMgr() = default;
    ~UjaMgr() override {
        delete[] objects;
        delete[] freeFlags;
    }
    UjaMgr(const UjaMgr&) = delete;
    UjaMgr& operator=(const UjaMgr&) = delete;
};

class Item : public BaseItem {
public:
    Item() : BaseItem(kTypeUjamushi) {}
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

class Mgr : public PlainNodeItemMgr<Item, makeID32("ujms")> {
public:
    Mgr() : PlainNodeItemMgr("Ujamushi") {}
};
extern Mgr* mgr;

} // namespace ItemUjamushi
} // namespace Game
