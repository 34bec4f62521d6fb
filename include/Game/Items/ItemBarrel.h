// Defined in src/plugProjectTervaneU/items.
// Barrels the Zibbis break open. A barrel that bursts in a pool during play
// drains it with a cutscene; a barrel broken on an earlier day comes back
// broken from the saved states and its pool sinks at once.
#pragma once

#include "Game/CreatureProperty.h"
#include "Game/Items/ItemFSM.h"
#include "Game/Items/itemMgr.h"
#include "Parameters.h"

namespace Game {

class WaterBox;

namespace ItemBarrel {

class Item;

// The machine's state ids.
enum StateID { kNormal = 0, kDamaged = 1, kDead = 2, kStateCount };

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

struct BarrelParmSet : Parameters {
    BarrelParmSet();
    Parm<float> life;
};
using BarrelParms = OwnSetParms<BarrelParmSet>;

class Item : public WorkItem<Item, FSM, State> {
public:
    static constexpr int kBurstAnim = 1;
    static constexpr uint32_t kBrokenSystemSound = 0x181c;
    static constexpr uint32_t kBurstSound = 0x586b;
    static constexpr uint32_t kDrainSound = 0x3847;
    static constexpr float kDrainTarget = -100.0f;
    // The body's radius while no collision parts are loaded.
    static constexpr float kBodyRadius = 25.0f;

    Item();

    void postConstruct() override;
    void onInit(CreatureInitArg* arg) override;
    void doSave(Stream& stream) override { saveState(stream); }
    void doLoad(Stream& stream) override { loadState(stream); }
    const char* getCreatureName() override { return "Barrel"; }
    // What the work search asks: whether a pool holds the barrel.
    bool inWater() override { return findWater() != nullptr; }
    void doAI() override;
    // A captain's punch answers false and does nothing.
    bool interactAttack(InteractAttack& attack) override;
    bool getVectorField(Sys::Sphere& sphere, Vector3f& direction) override;
    float getWorkDistance(Sys::Sphere& sphere) override;
    void updateWorkPosition() override;
    void onPositionSet() override;

    void saveState(Stream& stream);
    void loadState(Stream& stream);

    // --- what the states do ------------------------------------------------
    // The root collision part's radius while alive, 0 once broken.
    float workRadius();
    WaterBox* findWater();
    void startMotion(int index, bool keyed);
    // The burst's end: the pool it stands in drains during play.
    void drain();
    // Out of the manager's list; the broken barrel is no longer updated.
    void removeFromMgr();
    // The work-sound object; a sound object of another kind stops the game.
    void joinWorkSound(int line);
    void leaveWorkSound(int line);

    float life = 100.0f;
    float maxLife = 100.0f;
    float pendingDamage = 0.0f;
    float bodyRadius = kBodyRadius;
    // The bursts it made (its burst effect with each) and the animations it
    // was asked for.
    int burstEffects = 0;
    int motionIndex = -1;
    bool motionKeyed = false;
    bool removed = false;
};

class Mgr : public TNodeItemMgr {
public:
    Mgr();
    uint32_t getItemID() override { return makeID32("barl"); }
    // Born without argument at the entry's position; the rotation is not used.
    BaseItem* birthFromGenerator(Vector3f& position, Vector3f&, GenItemParm*) override { return birthAt(position); }
    BaseItem* createItem() override { return new Item; }
    // The barrel's model from "arc.szs", its animation list and collision
    // parts from "texts.szs"; without the archive (a section built for a
    // test) barrels have no model.
    void doLoadResources() override;

    BarrelParms parms;
};
extern Mgr* mgr;

} // namespace ItemBarrel
} // namespace Game
