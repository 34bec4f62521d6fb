// Defined in src/plugProjectBrasselU/families/kogane.
// The gold beetles: shy, harmless beetles that hide in the ground, pop out
// when a captain or a Zibbi comes near, wander, throw out honey drops,
// number pellets or their treasure when a Zibbi lands on them, and burrow
// away after a few presses or once their treasure is out; in a cave one
// that burrowed by time comes out again elsewhere on the floor. Ordinary
// attacks hurt them only while the bitter spray holds them in stone. The
// kinds (the Koganemushi, the Fart that leaves a gas cloud behind it where
// each walk starts, and the Wealthy) share one model and animation set and
// lay their own texture over it (FamilyTexOverlay).
#pragma once

#include <cstdint>
#include <vector>

#include "Game/Enemies/EnemyAnimatorBase.h"
#include "Game/Enemies/EnemyBase.h"
#include "Game/Enemies/EnemyMgrBase.h"
#include "Game/Enemies/EnemyParmsBase.h"
#include "Game/Enemies/EnemyStateMachine.h"
#include "Parameters.h"
#include "efx/TEnemy.h"

namespace Game::Kogane {

inline constexpr int kKoganemushiType = 9;
inline constexpr int kWealthyType = 10;
inline constexpr int kFartType = 11;

enum StateID : int { kAppear = 0, kDisappear = 1, kMove = 2, kWait = 3, kPress = 4, kStateCount = 5 };

// The drop counter of a beetle whose treasure is out; also the time above
// ground that makes the press end in burrowing.
inline constexpr int kTreasureGone = 12800;
inline constexpr float kLeaveNow = 12800.0f;
inline constexpr float kHiddenSize = 0.0001f;

struct ProperParms : Parameters {
    ProperParms();
    Parm<float> appearTimeMin; // fp01: shortest time above ground
    Parm<float> appearTimeMax; // fp02: longest time above ground
    Parm<float> walkTimeMin;   // fp10: shortest walk
    Parm<float> walkTimeMax;   // fp11: longest walk
    Parm<float> stopTimeMin;   // fp20: shortest stop
    Parm<float> stopTimeMax;   // fp21: longest stop
    Parm<float> turnAngleMax;  // fp30: largest turn at a walk's start, degrees
    Parm<float> fullScale;     // fp40: full size
};

class Parms : public EnemyParmsBase {
public:
    void read(Stream& stream) override;
    bool readChecked(Stream& stream) override;
    ProperParms proper;
};

class FSM : public EnemyMachine<StateID> {
public:
    FSM();
    ~FSM() override;
    void init(EnemyBase* enemy) override;
    EnemyState<StateID>* owned[kStateCount] = {};
};

class Obj : public EnemyBase {
public:
    Obj();
    ~Obj() override;

    void onInit(CreatureInitArg* arg) override;
    void onKill(CreatureKillArg* arg) override;
    void setInitialSetting(void*) override {}
    void inWaterCallback(WaterBox*) override {}
    void outWaterCallback() override {}
    void getShadowParam(ShadowParam& out) override;
    void doUpdate() override;
    int getEnemyTypeID() override { return kKoganemushiType; }
    bool pressCallBack(Creature* source, float damage, CollPart* part) override;
    bool hipdropCallBack(Creature* source, float damage, CollPart* part) override;
    bool earthquakeCallBack(Creature* source, float power) override;
    void clearTargetVelocity() override;
    void doFinishStoneState() override;
    void wallCallback(const MoveInfo& info) override;
    void doStartMovie() override { hideEffect(); }
    void doEndMovie() override { showEffect(); }
    // The kind's texture over the shared model, once the model took its pose.
    void onEnterDrawLists() override;

    void setFSM(FSM* machine);

    // --- the kinds' hooks (empty here) ---
    virtual void dropOnHit() {}
    virtual void resetAttack() {}
    virtual void startEffect() {}
    virtual void finishEffect() {}
    virtual void onStartMove() {}
    virtual void showEffect() {}
    virtual void hideEffect() {}
    virtual void onStartPress() {}
    virtual void onPressKeyEvent2() {}
    // The grey of the kind's "karada" material.
    virtual uint8_t bodyGrey() { return 60; }

    // --- the family's operations ---
    void growScale();
    // True once at its smallest.
    bool shrinkScale();
    void setSize(float size);
    virtual bool isPlayerNear();
    void setTargetPosition();
    // The treasure, when it still has one to give; true when it dropped.
    bool dropTreasure();
    // Number pellets and honey drops fanned out behind the beetle; an item
    // that is not born is skipped and the fan does not turn for it.
    void dropPellets(int value, int count);
    void dropHoney(int kind, int count);
    // At its smallest in the ground: leaves, or in a cave starts a new life
    // elsewhere with its treasure. Runs `Creature::init` when it moves: the
    // caller uses nothing of the old life after it.
    void relocateOrLeave();
    // Whether its pellet code still gives a pellet.
    virtual bool treasureAvailable();
    // A new place and facing on the cave floor; false without one.
    virtual bool pickNewPlace(Vector3f& at, float& facing);
    // Where the drops leave from: the "body" joint.
    Vector3f bodyPosition();
    // The items the fan steps through; false when none was born.
    virtual bool birthHoney(int kind, const Vector3f& at, const Vector3f& v);
    virtual bool birthNumberPellet(int value, const Vector3f& at, const Vector3f& v);

    bool keyEvent(int type) const { return animKeyEvent->pending && int(animKeyEvent->type) == type; }
    bool endEvent() const { return keyEvent(1000); }
    void transitTo(StateID id) { fsm->transit(this, id, nullptr); }
    Parms& koganeParms() const { return *static_cast<Parms*>(parms); }

    // The state it is in, by its own ids.
    StateID getStateID() { return currentStateOf<StateID>(fsm, this); }

    FSM* fsm = nullptr;
    EnemyProperAnimator properAnimator;
    int dropCounter = 0;
    float timeAbove = 0.0f;
    float stateTime = 0.0f;
    float size = kHiddenSize;
    Vector3f walkTarget;
};

// The family manager: the kinds share the first loaded model and animations.
class Mgr : public EnemyMgrBase {
public:
    Mgr(int count, uint8_t viewCount, const char* nodeName);
    ~Mgr() override = 0;
    int getEnemyTypeID() override { return kKoganemushiType; }
    void doAlloc() override { init(new Parms); }
    SysShape::Model* createModel() override;
    void loadModelData() override;
    void loadAnimData() override;
    Q3DModelData* loadBmd(void* resource) override;
    // The texture `loadTexData` loaded; null before.
    virtual uint8_t* getChangeTexture() { return texture; }
    // Loads the kind's texture; a missing one stops the game naming `source`.
    void loadKindTexture(const char* path, const char* source);
    // The kind manager of types 9, 10, 11 (in that order) that holds them.
    EnemyMgrBase* sharingMgr(bool animations);

    uint8_t* texture = nullptr;
};

template <class Species, int kType>
class KindMgr : public Mgr {
public:
    KindMgr(int count, uint8_t viewCount_, const char* nodeName, const char* texturePath_, const char* source_)
        : Mgr(count, viewCount_, nodeName), texturePath(texturePath_), source(source_) {}
    // The pool lies in the enemy heap and goes with it.
    ~KindMgr() override {}
    void createObj(int count) override { objects = new Species[count]; }
    EnemyBase* getEnemy(int index) override { return &objects[index]; }
    int getEnemyTypeID() override { return kType; }
    void loadTexData() override { loadKindTexture(texturePath, source); }

    Species* objects = nullptr;
    const char* texturePath;
    const char* source;
};

EnemyMgrBase* createMgr(int typeID, int count, uint8_t viewCount);
void registerCreators();

} // namespace Game::Kogane

namespace Game::Koganemushi {

class Obj : public Kogane::Obj {
public:
    int getEnemyTypeID() override { return Kogane::kKoganemushiType; }
    void dropOnHit() override;
    void onStartPress() override;
};

} // namespace Game::Koganemushi

namespace Game::Fart {

inline constexpr float kGasLasts = 2.5f;

class Obj : public Kogane::Obj {
public:
    ~Obj() override;
    int getEnemyTypeID() override { return Kogane::kFartType; }
    uint8_t bodyGrey() override { return 15; }
    void dropOnHit() override;
    void resetAttack() override;
    void startEffect() override;
    void finishEffect() override;
    void onStartMove() override { releaseGas(); }
    void showEffect() override;
    void hideEffect() override;
    void onPressKeyEvent2() override;
    void updateDamageAnimation() override;

    void releaseGas();
    void updateGas();
    // The captains and Zibbis the cloud reaches (the tests give stubs).
    virtual void gatherNearCloud(float radius, std::vector<Creature*>& out);

    float gasTime = kGasLasts;
    Vector3f cloud;
    bool flying = false;
    bool flyHidden = false;
    efx::TBabaFly_ver01 fly{&position};
    std::vector<Creature*> scratch;
};

} // namespace Game::Fart

// The Wealthy: its treasure first, then three rewards of growing worth,
// leaving after the third; a sparkle follows its body while it is out.
namespace Game::Wealthy {

class Obj : public Kogane::Obj {
public:
    ~Obj() override;
    int getEnemyTypeID() override { return Kogane::kWealthyType; }
    uint8_t bodyGrey() override { return 100; }
    void dropOnHit() override;
    void startEffect() override;
    void finishEffect() override;
    void showEffect() override;
    void hideEffect() override;
    void onStartPress() override;
    // The carried treasure, once; false when it has none to give.
    bool dropOwnTreasure();
    // The "body" joint's world matrix the sparkle follows; without one it
    // makes none.
    virtual const Matrix34f* sparkleMatrix();

    efx::TOoganeKira sparkle;
    bool sparkling = false;
    bool sparkleHidden = false;
};

} // namespace Game::Wealthy
