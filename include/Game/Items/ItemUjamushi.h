// Defined in src/plugProjectTervaneU/items.
// An insect swarm: the item that owns a cloud of small flying insects, each
// a flock member with its own place, heading and speed. The members steer as
// a boid flock (cohesion, alignment, separation, bounds, wander) and react to
// the Zibbis and captains around them: they swarm towards a near Zibbi,
// lunge at it and may gas it; Zibbis strike back one member at a time, and a
// struck-down member may leave a honey drop. The flock's behaviour drifts
// from one parameter set of the kind's "parms.txt" to the next by blending
// them over time. The item has no model of its own: the members are drawn as
// instances of the kind's model.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Game/Items/ItemFSM.h"
#include "Game/Items/itemMgr.h"
#include "Game/Interaction.h"
#include "Game/Map/flockItemMgr.h"
#include "Game/Map/flockMgr.h"
#include "Game/updateMgr.h"
#include "Parameters.h"
#include "SysShape/Model.h"

class Viewport;

namespace Game {
class Zibbi;

namespace ItemUjamushi {

class Item;
class UjaMgr;

// The steering weights and limits of one behaviour of the flock; the swarm
// blends two of them at a time.
struct BoidParms : Parameters {
    static constexpr int kCount = 15;
    BoidParms();
    BoidParms(const BoidParms&) = delete;
    BoidParms& operator=(const BoidParms&) = delete;
    // Every value := a x (1 - t) + b x t.
    void blend(const BoidParms& a, const BoidParms& b, float t);

    Parm<float> cohesion;   // x MaxSpeed
    Parm<float> alignment;  // not x MaxSpeed
    Parm<float> separation; // x MaxSpeed
    Parm<float> bounds;     // x MaxSpeed
    Parm<float> target;     // x MaxSpeed
    Parm<float> wander;     // x MaxSpeed
    Parm<float> goHome;     // x MaxSpeed
    Parm<float> zibbi;      // x MaxSpeed
    Parm<float> captain;    // x MaxSpeed
    Parm<float> collision;  // read and blended only
    Parm<float> maxSpeed;
    Parm<float> fov;         // half field of view, degrees
    Parm<float> distance;    // neighbour radius beyond the member's size
    Parm<float> rotation;    // read and blended only
    Parm<float> randomAngle; // wander cone, degrees
    // In declaration order, for the blend.
    Parm<float>* all[kCount];
};

// The members' own values; no file is read into them.
struct UjaParms : Parameters {
    UjaParms();
    Parm<float> displayScale;
    Parm<float> multiply; // of the gain along the heading
    Parm<float> life;
    Parm<float> motionSpeed; // of the wing beat
};

// The kind's parameter sets in file order.
class BoidParameter {
public:
    // The number of sets, then that many sets; the list is replaced. False
    // when the file ends inside the count or a set: the sets read whole are
    // kept.
    bool read(Stream& stream);
    void write(Stream& stream);
    int count() const { return int(sets.size()); }
    // None outside the list.
    BoidParms* get(int index) const;
    BoidParms* add();

    std::vector<std::unique_ptr<BoidParms>> sets;
};

// One insect of the swarm.
class Uja : public TFlock {
public:
    enum State : uint8_t { kFlying = 0, kLunging = 2, kGathering = 3, kDigging = 4, kHidden = 6 };
    static constexpr int kNearZibbis = 4;
    static constexpr float kNoDistance = 12800.0f;

    // A hidden member is not there for the Zibbis.
    bool isAlive() override { return state != kHidden; }
    // Runs its life down; gone at 0 or below.
    bool damage(float amount) override {
        life -= amount;
        return life <= 0.0f;
    }
    void makeMatrix() override;

    // Member k of n joins its flock at the home centre.
    void born(UjaMgr* flock, int k, int n);
    // One frame of the member with the flock's working parameters.
    void step(const BoidParms& parms, float dt, bool tick);
    // Whether a neighbour at `other` counts for cohesion and alignment: near
    // enough, and the way from it to this member within the field of view
    // of this member's heading.
    bool sees(const Vector3f& other, float radius, float fovDegrees) const;

    struct NearZibbi {
        Zibbi* zibbi = nullptr;
        float distance = kNoDistance;
    };

    Vector3f targetPoint;
    Vector3f velocity;
    float heading = 0.0f;
    float scale[3] = {1.0f, 1.0f, 1.0f};
    UjaMgr* owner = nullptr;
    UpdateContext updateContext;
    NearZibbi nearZibbis[kNearZibbis];
    Vector3f alignment;
    Vector3f cohesion;
    Vector3f nearestAway;
    float life = 1.0f;
    uint8_t state = kFlying;
    uint8_t countdown = 0;
    bool resting = false;
    float sink = 0.0f;
    float tilt = 0.0f;
    float wingPhase = 0.0f;

private:
    void dig(float dt);
    void findZibbis();
    float steerFromNeighbours(bool turn, Vector3f& push);
    void beatWings(float speed, float dt);
};

// The swarm's pool: the members, their home, and the blend of two parameter
// sets that drives them. Nothing is allocated after the pool is made.
class UjaMgr : public TFlockMgr<Uja> {
public:
    static constexpr int kUpdateSlots = 30;

    // A pool of `count` members, all free; the searches of a member run once
    // every `slots` frames.
    explicit UjaMgr(int count = 0, int slots = kUpdateSlots);
    ~UjaMgr() override {
        delete[] objects;
        delete[] freeFlags;
    }
    UjaMgr(const UjaMgr&) = delete;
    UjaMgr& operator=(const UjaMgr&) = delete;

    // Every free slot takes a member, born at the home centre.
    void spawnAll();
    void setBlend(int current_, int next_, float blend_) {
        current = current_;
        next = next_;
        blend = blend_;
    }
    // Whether a viewport saw the home sphere at the last cull.
    bool isSeen() const;

    // The bounding sphere becomes the home sphere.
    void updateElements() override;
    // Unless unseen: blend the sets, move the slot on, the flock's centre and
    // speed, then every member's step.
    void afterUpdate() override;

    Sys::Sphere home{Vector3f(0.0f, 0.0f, 0.0f), 90.0f};
    Vector3f centre;
    Vector3f averageVelocity;
    UpdateMgr updateMgr;
    int current = 0;
    int next = 0;
    float blend = 0.0f;
    BoidParameter* sets = nullptr;
    BoidParms working;
    UjaParms* uja = nullptr;
};

// What a swarm is born with: how many members.
class InitArg : public CreatureInitArg {
public:
    explicit InitArg(int count_) : count(count_) {}
    const char* getName() override { return "ItemUjamushi::InitArg"; }
    int count;
};

// The generator entry.
class GenUjamushiParm : public GenItemParm {
public:
    int16_t count = 100;
};

// The machine's state ids.
enum StateID { kWait = 0, kActive = 1, kDig = 2, kStateCount };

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
    static constexpr float kRadius = 90.0f;
    // A swarm holds at least one member and at most this many.
    static constexpr int kMaxMembers = 100;
    static constexpr float kHoneyChance = 0.6f;
    // The story flags that let a struck member leave spray drops.
    static constexpr int kRedSprayFlag = 29;
    static constexpr int kPurpleSprayFlag = 30;

    Item();
    ~Item() override;

    void onInit(CreatureInitArg* arg) override;
    void doAI() override;
    void makeTrMatrix() override {}
    void onPositionSet() override;
    const char* getCreatureName() override { return "Ujamushi"; }
    // Nothing pushes a swarm about.
    bool isPushable() override { return false; }
    bool ignoresCollisionWith(Creature* creature) override { return !creature || !creature->isZibbi(); }
    bool interactFlockAttack(InteractFlockAttack& attack) override;
    void updateWorkPosition() override;
    // The flock the item owns (none until it is made).
    BaseFlockMgr* getFlockMgr() override { return flockMgr; }
    // A Zibbi's pull or hit reaches the flock through the item.
    bool stimulate(Interaction& interaction) override {
        return interaction.applyCommon(this) && interaction.applyToItem(this);
    }
    void drawFlock(Viewport* viewport);

    // The parameter sets' timer: hold a set, then blend to a drawn one.
    void updateBlend(float dt);
    // The honey kind a struck member leaves for a drawn kind: the spray
    // drops only once the story has shown them; anything else is honey.
    static uint8_t honeyKindFor(int drawn);
    // Every member of the swarm takes the state.
    void setMemberStates(uint8_t state);

    // Stands in for a model where a shape is needed: the collision sphere
    // rides on it.
    using DummyShape = FlockItemShape;
    DummyShape mDummyShape{&baseMatrix.m};

    // The flock the item draws on: its own pool once born, or one a caller
    // lends it.
    BaseFlockMgr* flockMgr = nullptr;
    UjaMgr* ownFlock = nullptr;
    int current = 0;
    int next = 0;
    float blend = 0.0f;
    int setCount = 0;
    float timer = 0.0f;
    float duration = 0.0f;
    float stateTimer = 0.0f;
};

class Mgr : public FlockItemMgr<Item, 2> {
public:
    enum ModelChoice { kPolygon = 0, kBillboard = 1 };

    Mgr();

    uint32_t getItemID() override { return makeID32("ujms"); }
    void doLoadResources() override;
    BaseItem* birthFromGenerator(Vector3f& position, Vector3f& rotation, GenItemParm* parm) override;
    void generatorWrite(Stream& stream, GenItemParm* parm) override;
    void generatorRead(Stream& stream, GenItemParm* parm, uint32_t version) override;
    GenItemParm* generatorNewItemParm() override { return new GenUjamushiParm; }
    // The parameter sets from the text of "parms.txt"; none read, or a file
    // without a set, stops the game.
    void readParms(Stream& stream);

    BoidParameter sets;
    UjaParms uja;
    int modelChoice = kPolygon;
};
extern Mgr* mgr;

} // namespace ItemUjamushi
} // namespace Game
