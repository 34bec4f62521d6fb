// Defined in src/plugProjectCorvaleU/farm.
// The pellet plant: a flower that grows out of the ground in three sizes and,
// growing to big, carries a number pellet in its head. A farm's power speeds
// its growth (positive) or withers it back to small (negative); only the big
// plant can be hit, and its death drops the pellet. Its colour may cycle
// through the Zibbi colours the player has met, colouring the pellet.
#pragma once

#include <cstdint>

#include "Game/Enemies/EnemyAnimatorBase.h"
#include "Game/Enemies/EnemyBase.h"
#include "Game/Enemies/EnemyMgrBase.h"
#include "Game/Enemies/EnemyParmsBase.h"
#include "Game/Enemies/EnemyStateMachine.h"
#include "Parameters.h"
#include "SysShape/BlendFunc.h"

class Q3DJoint;

namespace Game {
class Pellet;
}

namespace Game::Pelplant {

enum StateID : int {
    WaitSmall = 0,
    WaitMiddle = 1,
    WaitBig = 2,
    GrowMiddle = 3,
    GrowBig = 4,
    Damage = 5,
    Dead = 6,
    WitherBig = 7,
    WitherMiddle = 8,
    WitherSmall = 9,
    StateCount = 10,
};

// Swings round the straight line three times on its way from 0 to 1.
class BlendAccelerationFunc : public SysShape::BlendFunction {
public:
    float getValue(float t) override;
};

class Parms : public EnemyParmsBase {
public:
    struct ProperParms : Parameters {
        ProperParms();
        Parm<float> growSmallTime;    // fp01: seconds of growth from small to middle
        Parm<float> growMiddleTime;   // fp02: seconds of growth from middle to big
        Parm<float> colourChangeTime; // fp03: seconds between colour changes
    };
    Parms() = default;
    void read(Stream& stream) override;
    bool readChecked(Stream& stream) override;

    ProperParms proper;
};

class ProperAnimator : public EnemyBlendAnimatorBase {};

// The generator's three bytes.
struct InitialSetting {
    uint8_t colour = 3;
    uint8_t size = 1;
    uint8_t stage = 0;
};

class FSM;

class Obj : public EnemyBase {
public:
    enum PlantFlag : uint8_t { kGrowing = 0x1, kBig = 0x2 };
    static constexpr const char* kSource = "src/plugProjectCorvaleU/pelplant";

    Obj();
    ~Obj() override;

    void onInit(CreatureInitArg* arg) override;
    void onBirth(const Vector3f& at, float faceDir) override;
    void setInitialSetting(void* param) override;
    void doUpdate() override;
    void updateAnimation() override;
    // The joint work, with this plant as the one the joint callbacks scale.
    void calcModelMatrix() override;
    void getShadowParam(ShadowParam& out) override;
    bool isDamageable() const { return (plantFlags & kBig) != 0; }
    bool damageCallBack(Creature* source, float damage, CollPart* part) override;
    bool farmCallBack(Creature* farm, float power) override;
    void onStickStart(Creature* creature) override;
    void fillLifeGaugeParam(LifeGaugeParam& out) override;
    int getEnemyTypeID() override { return 0; }

    // The pellet of the plant's size in the head, when it has none.
    void makePellet();
    Pellet* birthPellet();
    // Where number pellets of a size come from; none answers null.
    static inline Pellet* (*pelletBirth)(int size) = nullptr;
    // The colour cycle of the wait and damage states.
    void changePelletColour();
    void giveColour(int c);
    // The scale of head, pellet and head collision by pellet size.
    float sizeScale() const;
    // The level-of-detail radius for a big plant of this size.
    float bigLodRadius() const;
    void setLodRadius(float radius) { lodSphere.radius = radius; }
    void putOnFloor();
    // Plant flags and the current machine state.
    StateID stateID();
    // The debug text: "FARM_POW(%d) Grow%s" 100 above the plant, the state's
    // name and the growth timer 16 higher; the caller decides when debug
    // text shows.
    void drawDebugInfo(Graphics& gfx) override;
    static constexpr int kDebugLine = 48;
    void debugLines(char (&power)[kDebugLine], char (&state)[kDebugLine]);

    FSM* machine = nullptr;
    float growTimer = 0.0f;
    Matrix34f* bodyMatrix = nullptr;
    uint8_t plantFlags = 0;
    Pellet* pellet = nullptr;
    float colourTimer = 0.0f;
    uint8_t colour = 3;
    uint8_t size = 1;
    int8_t farmPower = 0;
    Parms* plantParms() const { return static_cast<Parms*>(parms); }
    // The colour given to the pellet.
    uint8_t pelletColour = 1;
    // The head part's offset as the collision file gave it, before the size
    // scaled it.
    Vector3f headOffset;
    bool headOffsetKept = false;

    // The plant whose joints are being calculated; null outside.
    static Obj* sCurrent;
    static void headScaleCallBack(Q3DJoint* joint, int phase);
    static void bodyScaleCallBack(Q3DJoint* joint, int phase);

private:
    void setJointCallBacks();
    void scaleHeadCollision();
};

class State : public EnemyState<StateID> {
public:
    State(StateID id, const char* name_) : EnemyState(id, name_) {}
};

class StateWait : public State {
public:
    StateWait(StateID id, int stage_);
    void init(EnemyBase* enemy, void*) override;
    void exec(EnemyBase* enemy) override;
    int stage;
};

class StateGrow : public State {
public:
    StateGrow(StateID id, int anim_, StateID next_) : State(id, "grow"), anim(anim_), next(next_) {}
    void init(EnemyBase* enemy, void*) override;
    void exec(EnemyBase* enemy) override;
    int anim;
    StateID next;
};

class StateDamage : public State {
public:
    StateDamage(StateID id, int anim_) : State(id, "damage"), anim(anim_) {}
    void init(EnemyBase* enemy, void*) override;
    void exec(EnemyBase* enemy) override;
    void cleanup(EnemyBase* enemy) override;
    int anim;
};

class StateDead : public State {
public:
    StateDead(StateID id, int anim_) : State(id, "dead"), anim(anim_) {}
    void init(EnemyBase* enemy, void*) override;
    void exec(EnemyBase* enemy) override;
    int anim;
};

class StateBlendAnim : public State {
public:
    StateBlendAnim(StateID id, const char* name_, StateID next_, int from_, int to_)
        : State(id, name_), next(next_), from(from_), to(to_) {}
    void init(EnemyBase* enemy, void*) override;
    void exec(EnemyBase* enemy) override;
    StateID next;
    int from;
    int to;
};

class StateWither : public StateBlendAnim {
public:
    StateWither(StateID id, StateID next_, int from_, int to_);
    void init(EnemyBase* enemy, void* arg) override;
    void cleanup(EnemyBase* enemy) override;
};

class FSM : public EnemyMachine<StateID> {
public:
    FSM();
    ~FSM() override;
    void init(EnemyBase* enemy) override;
};

class Mgr : public EnemyMgrBase {
public:
    Mgr(int count, uint8_t viewCount);
    ~Mgr() override;
    void createObj(int count) override;
    EnemyBase* getEnemy(int index) override { return &pool[index]; }
    int getEnemyTypeID() override { return 0; }
    void doAlloc() override;
    void initStoneSetting() override {}

    Obj* pool = nullptr;
};

} // namespace Game::Pelplant
