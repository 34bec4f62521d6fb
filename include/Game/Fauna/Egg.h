// Defined in src/plugProjectHalvickU/fauna/egg.
// The egg (type 37): it lies on the ground or falls from above, wobbles at
// each counted hit and breaks when its life runs out into a honey drop, two,
// a spray drop or a brood of ten egg insects, chosen by its rates. Held by a
// creature it takes no damage; let go or dropped, it breaks when it lands.
#pragma once

#include <cstdint>

#include "Game/Enemies/EnemyAnimatorBase.h"
#include "Game/Enemies/EnemyBase.h"
#include "Game/Enemies/EnemyMgrBase.h"
#include "Game/Enemies/EnemyParmsBase.h"
#include "Game/Enemies/EnemyStateMachine.h"
#include "Parameters.h"

namespace Game {

namespace Egg {

inline constexpr int kType = 37;

enum StateID : int { kWait = 0, kStateCount = 1 };

// What an egg holds: drawn by the rates, or forced.
enum Content : uint8_t {
    kDrawn = 0,
    kPelletOne = 1,
    kPelletFive = 2,
    kHoney = 3,
    kDoubleHoney = 4,
    kInsects = 5,
    kRedSpray = 6,
    kBlackSpray = 7,
};

struct ProperParms : Parameters {
    ProperParms();
    Parm<float> honeyRate;       // fp01
    Parm<float> doubleHoneyRate; // fp02
    Parm<float> insectRate;      // fp03
    Parm<float> redSprayRate;    // fp04
    Parm<float> blackSprayRate;  // fp05
};

class Parms : public EnemyParmsBase {
public:
    void read(Stream& stream) override;
    bool readChecked(Stream& stream) override;

    ProperParms proper;
    // Fixed, not read from the file.
    uint8_t forcedContent = kDrawn;
    bool sprayNeedsStoryFlag = true;
};

class FSM : public EnemyMachine<StateID> {
public:
    ~FSM() override;
    void init(EnemyBase* enemy) override;
    EnemyState<StateID>* wait = nullptr;
};

class Obj : public EnemyBase {
public:
    Obj();
    ~Obj() override;

    void onInit(CreatureInitArg* arg) override;
    void simulate(float frameTime) override;
    void drawDirect(Graphics&) override {}
    void onStartCapture() override;
    void onEndCapture() override;
    bool isHidingUnderground() override { return captureMatrix == nullptr; }
    void bounceCallback(Sys::Triangle* floor) override;
    void collisionCallback(CollEvent& event) override;
    void getShadowParam(ShadowParam& out) override;
    bool needShadow() override { return captureMatrix == nullptr && EnemyBase::needShadow(); }
    void setInitialSetting(void*) override {}
    void doUpdate() override;
    void calcModelMatrix() override;
    int getEnemyTypeID() override { return kType; }
    bool pressCallBack(Creature*, float, CollPart*) override { return false; }
    float getDownSmokeScale() override { return 0.4f; }

    // Releases the content: once, when the egg breaks.
    void dropItem();
    // The content a random value r in [0, 1) draws (the forced one first).
    Content contentFor(float r) const;
    void breakOpen();

    StateID getStateID() { return currentStateOf<StateID>(fsm, this); }
    bool endEvent() const { return animKeyEvent->pending && int(animKeyEvent->type) == 1000; }
    Parms& eggParms() const { return *static_cast<Parms*>(parms); }

    bool released = false;
    FSM* fsm = nullptr;
    EnemyProperAnimator properAnimator;

private:
    void breakOnLanding();
    void setFSM(FSM* machine);
};

class Mgr : public EnemyMgrBase {
public:
    Mgr(int count, uint8_t views);
    ~Mgr() override;
    void createObj(int count) override { objects = new Obj[count]; }
    EnemyBase* getEnemy(int index) override { return &objects[index]; }
    void doAlloc() override;
    int getEnemyTypeID() override { return kType; }

    Obj* objects = nullptr;
};

EnemyMgrBase* createMgr(int typeID, int count, uint8_t viewCount);
void registerCreators();

} // namespace Egg

} // namespace Game
