// Defined in src/plugProjectTervaneU/items.
// A weed patch: the item that owns a clump of small static pieces, weeds or
// pebbles, scattered in a disc around it. Zibbis clear the pieces one by one
// (each pull or hit takes one away at once); a cleared piece may pop out a
// honey drop, and the patch is gone with its last piece. It has no model of
// its own: the pieces are drawn as instances of the kind's four models.
#pragma once

#include <cstdint>

#include "Game/Items/ItemFSM.h"
#include "Game/Items/itemMgr.h"
#include "Game/Interaction.h"
#include "Game/Map/flockItemMgr.h"
#include "Game/Map/flockMgr.h"
#include "SysShape/Model.h"

class Viewport;

namespace Game {
namespace ItemWeed {

class Item;

// One weed or pebble of a patch: its kind is the model that draws it, 0 a
// weed rooted in the ground (which Zibbis pull out), 1 to 3 a pebble. Any
// hit takes it away.
class Weed : public TFlock {
public:
    bool askKind() override { return kind == 0; }
    bool damage(float) override { return true; }
    // Scale times a fresh turn about the vertical at the piece's place, so
    // every rebuild turns it anew.
    void makeMatrix() override;

    Vector3f scale{1.0f, 1.0f, 1.0f};
    BaseFlockMgr* owner = nullptr;
};

// The patch's pool of pieces; they stand still, so the flock's own update
// does nothing and its sphere keeps the value set at placement.
class WeedMgr : public TFlockMgr<Weed> {
public:
    // The flock kind word of a patch (a swarm's is -1).
    static constexpr int kFlockKind = 5;

    WeedMgr() = default;
    explicit WeedMgr(int count) { alloc(count); }
    ~WeedMgr() override {
        delete[] objects;
        delete[] freeFlags;
    }
    WeedMgr(const WeedMgr&) = delete;
    WeedMgr& operator=(const WeedMgr&) = delete;
};

// What a patch is born with: how many pieces, and whether weeds (1) or
// pebbles (any other kind).
class InitArg : public CreatureInitArg {
public:
    InitArg(int count_, int16_t kind_) : count(count_), kind(kind_) {}
    const char* getName() override { return "ItemWeed::InitArg"; }
    int count;
    int16_t kind;
};

// The generator entry.
class GenWeedParm : public GenItemParm {
public:
    int16_t kind = 0;
    int16_t count = 50;
};

// The machine's state ids.
enum StateID { kWait = 0, kStateCount };

class State : public ItemState<Item, StateID> {
public:
    explicit State(StateID id) : ItemState<Item, StateID>(id) {}
};

class FSM : public ItemFSM<Item, StateID> {
public:
    using enum StateID;
    ~FSM() override;
    void init(Item*) override;
};

class Item : public FSMItem<Item, FSM, State> {
public:
    static constexpr int kWeeds = 1; // any other patch kind is pebbles
    static constexpr float kRadius = 75.0f;
    // A patch holds at least one piece and at most this many.
    static constexpr int kMaxPieces = 100;
    static constexpr float kHoneyChance = 0.08f;

    Item();
    ~Item() override;

    void onInit(CreatureInitArg* arg) override;
    void doAI() override;
    void onPositionSet() override;
    void makeTrMatrix() override {}
    const char* getCreatureName() override { return "Weed"; }
    bool ignoresCollisionWith(Creature* creature) override { return !creature || !creature->isZibbi(); }
    bool interactFlockAttack(InteractFlockAttack& attack) override;
    void updateWorkPosition() override;
    // The flock the item owns (none until it is made).
    BaseFlockMgr* getFlockMgr() override { return flockMgr; }
    // A Zibbi's pull or hit reaches the flock through the item.
    bool stimulate(Interaction& interaction) override {
        return interaction.applyCommon(this) && interaction.applyToItem(this);
    }
    // Each piece with the model of its kind, in the viewports that see the
    // patch.
    void drawFlock(Viewport* viewport);

    // Stands in for a model where a shape is needed: the collision sphere
    // rides on it.
    using DummyShape = FlockItemShape;
    DummyShape mDummyShape{&baseMatrix.m};

    // The flock the item draws on: its own pool once born, or one a caller
    // lends it.
    BaseFlockMgr* flockMgr = nullptr;
    WeedMgr* ownFlock = nullptr;
    int16_t kind = 0;
};

class Mgr : public FlockItemMgr<Item, 4> {
public:
    Mgr();

    uint32_t getItemID() override { return makeID32("weed"); }
    void doLoadResources() override;
    BaseItem* birthFromGenerator(Vector3f& position, Vector3f& rotation, GenItemParm* parm) override;
    void generatorWrite(Stream& stream, GenItemParm* parm) override;
    void generatorRead(Stream& stream, GenItemParm* parm, uint32_t version) override;
    uint32_t generatorLocalVersion() override { return makeID32("0001"); }
    GenItemParm* generatorNewItemParm() override { return new GenWeedParm; }
};
extern Mgr* mgr;

} // namespace ItemWeed
} // namespace Game
