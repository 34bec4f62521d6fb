// Defined in src/plugProjectTervaneU/items.
// A buried treasure: the item that holds a pellet sunk in the ground. The
// Zibbis dig it out quarter by quarter of the pellet's "depth_max", each
// quarter taking its own life of damage; at depth 0 the pellet pops out and
// is an ordinary pellet again. It has no model of its own: the pellet is what
// is seen, and its collision tree is built on a shape that answers the item's
// base matrix.
#pragma once

#include "Game/CreatureProperty.h"
#include "Game/Items/ItemFSM.h"
#include "Game/Items/itemMgr.h"
#include "Light.h"
#include "Matrix34f.h"
#include "Parameters.h"
#include "SysShape/Model.h"

namespace Game {

class Pellet;

namespace ItemTreasure {

class Item;

// The machine's one state.
enum StateID : int { kNormal = 0, kStateCount };

class State : public ItemState<Item, StateID> {
public:
    explicit State(StateID id) : ItemState<Item, StateID>(id) {}
};

// The one state: each blow digs.
class NormalState : public State {
public:
    NormalState() : State(kNormal) {}
    void init(Item* item, StateArg*) override;
    void onDamage(Item* item, float damage) override;
};

class FSM : public ItemFSM<Item, StateID> {
public:
    ~FSM() override;
    void init(Item* item) override;
};

struct TreasureParms : CreatureParms {
    // The group keeps the name it has in the file.
    struct Parms : Parameters {
        Parms();
        // What each quarter takes, from the deepest (Life(0)) to the last.
        Parm<float> life[4];
    };
    void read(Stream& stream) override {
        CreatureParms::read(stream);
        parms.read(stream);
    }
    bool readChecked(Stream& stream) { return property.readChecked(stream) && parms.readChecked(stream); }

    Parms parms;
};

class Item : public WorkItem<Item, FSM, State> {
public:
    // Zibbis other than white ones take a treasure only once it is dug out
    // this far, and only they reach one that lies deeper.
    static constexpr float kDugOutRatio = 0.85f;
    static constexpr float kNoPelletRadius = 10.0f;
    static constexpr float kReachMargin = 5.0f;
    static constexpr uint32_t kQuarterSound = 14386;
    static constexpr uint32_t kReleaseSound = 14387;
    static constexpr int kWhiteDigFlag = 45;
    // The yellow marble of the battle lies this deep whatever its config.
    static constexpr float kMarbleDepth = 20.0f;

    Item();
    ~Item() override;

    // Stands in for a model where a shape is needed: every joint is the
    // matrix it was made with.
    class DummyShape final : public SysShape::MtxObject {
    public:
        explicit DummyShape(pc_mtx34* matrix_) : matrix(matrix_) {}
        pc_mtx34* getMatrix(int joint) override;
        bool isModel() override { return false; }

        pc_mtx34* matrix;
    };

    // --- creature and item operations ----------------------------------------
    const char* getCreatureName() override { return "Treasure"; }
    void postConstruct() override;
    void onInit(CreatureInitArg* arg) override;
    void doAI() override;
    bool interactAttack(InteractAttack& attack) override;
    bool ignoresCollisionWith(Creature* other) override;
    // Toward the item until within reach of its dig radius.
    bool getVectorField(Sys::Sphere& sphere, Vector3f& direction) override;
    float getWorkDistance(Sys::Sphere& sphere) override;
    float getWorkRadius() override { return getDigRadius(); }
    void updateWorkPosition() override;
    void onPositionSet() override;

    // --- the held pellet -------------------------------------------------------
    // Holds the pellet (none: the item stays empty) at the depth its config
    // gives, with the quarter's life.
    void setPellet(Pellet* pellet);
    Pellet* getPellet() const { return mPellet; }
    // Asked by the Zibbis' digging: false without a pellet.
    bool isDugEnough() const { return buriedRatio <= kDugOutRatio; }
    // The depth curve of the pellet at 1 - depth / "depth_max"; 10 without
    // a pellet.
    float getDigRadius();
    // Life(3) below a quarter of "depth_max", Life(2) below half, Life(1)
    // below three quarters, else Life(0).
    float quarterLife(float depth) const;
    // One blow's damage: the cutscene of the first deep dig, the life and
    // the depth, the quarter's end, the release.
    void dig(float damage);
    void releasePellet();

    DummyShape mDummyShape;
    Pellet* mPellet = nullptr;
    float mDigLife = 0.0f;
    float mDepth = 0.0f;
    Matrix34f mHoldMatrix;
    // depth / "depth_max" as the Zibbis see it: 1 (wholly buried) without a
    // pellet.
    float buriedRatio = 1.0f;

private:
    void makeCollision();
    void releaseCollision();
    float depthMax() const;
    void refreshRatio();
    void startWhiteDig();
};

class Mgr : public PlainNodeItemMgr<Item, makeID32("trsr")> {
public:
    // Reads "user/Yovan/item/treasureParms.txt" when there is one, and buries
    // the pellets placed with a depth in items of its own.
    Mgr();
    ~Mgr() override;
    void doLoadResources() override {}

    TreasureParms mParms;
};
extern Mgr* mgr;

// The pellets' burying at placement: a new item holds the pellet where it
// lies, on the ground. False when no item is made.
bool buryPellet(Pellet& pellet);

} // namespace ItemTreasure
} // namespace Game

// The light set of the section's close-up of its cutscene creature (a
// delivered treasure): a main and a specular light far off along two fixed
// angles, placed again before every use, over a dim ambient colour.
namespace TreasureLight {

class Mgr : public LightMgr {
public:
    static constexpr float kDistance = 3000.0f;

    Mgr();
    void updateLights() override {}
    void applyToGraphics(Graphics& g) override;
    void applyWithViewMatrix(Matrix34f& view) override;
    // Both lights at the angles' position, facing the origin.
    void placeLights();

    float mAzimuth = 300.0f;   // degrees
    float mElevation = 330.0f; // degrees
    LightObj mMainLight;
    LightObj mSpecLight;
};

} // namespace TreasureLight
