// Defined in src/plugProjectBrasselU/families/tank.
// The Tank family: heavy four-legged beasts that patrol six points of a
// circle round their home and, when a captain or Zibbi stands in front,
// breathe a stream from the mouth (fire for the Ftank, water for the Wtank)
// that grows until it reaches its full length or meets a wall; everything
// inside it is hit each frame it lasts. Clinging Zibbis are stamped off and
// the beast breathes at once. Both kinds share one model and animation set
// and lay their own texture over it (FamilyTexOverlay).
#pragma once

#include <cstdint>

#include "Game/Enemies/EnemyAnimatorBase.h"
#include "Game/Enemies/EnemyBase.h"
#include "Game/Enemies/EnemyMgrBase.h"
#include "Game/Enemies/EnemyParmsBase.h"
#include "Game/Enemies/EnemyStateMachine.h"
#include "Game/Enemies/WalkSmokeEffect.h"
#include "Parameters.h"
#include "efx/TEnemy.h"

namespace SysShape {
struct Joint;
}

namespace Game::Tank {

inline constexpr int kFireType = 24;
inline constexpr int kWaterType = 25;
inline constexpr int kFamilyTypes[] = {kFireType, kWaterType};

// The alarm timer of a new life: long past any alarm time.
inline constexpr float kAlarmIdle = 128.0f;

enum StateID : int {
    kDead = 0,
    kWait = 1,
    kMove = 2,
    kMoveTurn = 3,
    kChaseTurn = 4,
    kAttack = 5,
    kFlick = 6,
    kStateCount = 7,
};

// The family's own group holds no parameters: it reads the common ones.
struct ProperParms : Parameters {
    ProperParms() : Parameters("TankParms") {}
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

// Whether the stream area only looks for a target or hits what is inside.
enum class StreamPass : uint8_t { Search, Hit };

class Obj : public EnemyBase {
public:
    Obj();
    ~Obj() override;

    void onInit(CreatureInitArg* arg) override;
    void onKill(CreatureKillArg* arg) override;
    void setInitialSetting(void*) override {}
    void drawDirect(Graphics&) override {}
    void getShadowParam(ShadowParam& out) override;
    void doUpdate() override;
    // The kind's texture over the shared model, once the model took its pose.
    void onEnterDrawLists() override;
    int getEnemyTypeID() override { return kFireType; }
    Vector3f getCollisionOffset() override;
    void initWalkSmokeEffect() override;
    WalkSmokeEffect::Mgr* getWalkSmokeEffectMgr() override { return &walkSmoke; }
    void clearTargetVelocity() override;
    void doFinishStoneState() override;
    void doStartFitState() override;
    void doFinishFitState() override { doFinishStoneState(); }
    void startCarcassMotion(SysShape::AnimInfo*) override { startMotion(kSpecialMotion, nullptr); }
    void doStartDrop() override { hideEffect(); }
    void startStationaryMode() override;
    float getDownSmokeScale() override { return 0.55f; }
    void doStartMovie() override { hideEffect(); }
    void doEndMovie() override { showEffect(); }

    void setFSM(FSM* machine);

    // --- the kinds' hooks (empty here) ---
    virtual void createEffect() {}
    virtual void setupEffect() {}
    virtual void startStreamEffect() {}
    virtual void finishStreamEffect() {}
    virtual void stopEffects() {}
    virtual void showEffect() {}
    virtual void hideEffect() {}
    // Once per creature inside the stream, each frame of the stream.
    virtual void interactCreature(Creature*, float) {}
    // The visible length of a stream a wall stopped.
    virtual void setStreamLength(float) {}
    virtual void playAttackStartSound() {}
    virtual void playStreamSound() {}

    // --- the family's operations ---
    void updateAlarmTimer();
    void updateStreamOrigin();
    // 180 degrees while alarmed, else fp13.
    float getViewAngle();
    virtual Creature* findCreatureInView();
    // Searching: the first creature inside the stream becomes the target
    // (true). Hitting: every creature inside is hit (false).
    bool searchStreamArea(StreamPass pass);
    // Whether a point lies inside a stream from `origin` along `faceDir`
    // of reach `reach` and half width and height `halfWidth`; answers the
    // distance along it in `along`.
    static bool inStream(const Vector3f& origin, float faceDir, const Vector3f& point, float reach, float halfWidth,
                         float& along);
    // The stream's reach this frame, grown or held at a wall.
    float updateStreamLength(const Vector3f& direction, const Vector3f& origin, float fullLength);
    // Whether the stream's head meets a wall or another surface this frame.
    virtual bool streamBlocked(const Vector3f& head, const Vector3f& velocity);
    // The creatures the stream's sphere covers (the cell iterator's).
    virtual void gatherStreamCandidates(const Vector3f& centre, float radius);
    // One more candidate of this frame (the cell iterator gives each once).
    void addCandidate(Creature* creature);
    void nextPatrolPoint();
    bool keepChasing(Creature* target);
    bool facesPoint(const Vector3f& p, float limit) const;
    float turnToPoint(const Vector3f& p);
    // The flick check or the stream area finding someone.
    bool isAlarmed();
    // The interaction's damage to `target` this frame: fp24 a frame of 1/30 s.
    float elementDamage(Creature& target) const;

    bool keyEvent(int type) const { return animKeyEvent->pending && int(animKeyEvent->type) == type; }
    bool endEvent() const { return keyEvent(1000); }
    void transitTo(StateID id) { fsm->transit(this, id, nullptr); }
    StateID getStateID() { return currentStateOf<StateID>(fsm, this); }
    Matrix34f* jointMatrix(const char* name);

    static constexpr int kSpecialMotion = 6;

    FSM* fsm = nullptr;
    EnemyProperAnimator properAnimator;
    SysShape::Joint* mouthJoint = nullptr;
    // The mouth joint's world matrix the stream effects follow; without
    // one they are not made.
    const Matrix34f* mouthMatrix = nullptr;
    WalkSmokeEffect::Mgr walkSmoke;
    Vector3f streamOrigin;
    float streamRatio = 0.0f;
    float streamLimit = 1.0f;
    float alarmTimer = kAlarmIdle;
    float moveTimer = 0.0f;
    float patrolAngle = 0.0f;
    Vector3f patrolPoint;
    bool streaming = false;
    // Where the stream ends this frame (its splash follows it).
    Vector3f streamEnd;
    // The stream area's candidates of this frame.
    Creature* candidates[128] = {};
    int candidateCount = 0;
};

class Mgr : public EnemyMgrBase {
public:
    Mgr(int count, uint8_t viewCount);
    ~Mgr() override = 0;
    int getEnemyTypeID() override { return kFireType; }
    void doAlloc() override { init(new Parms); }
    SysShape::Model* createModel() override;
    void loadModelData() override;
    void loadAnimData() override;
    virtual uint8_t* getChangeTexture() { return texture; }
    void loadKindTexture(const char* path, const char* source);

    uint8_t* texture = nullptr;
};

template <class Species, int kType>
class KindMgr : public Mgr {
public:
    KindMgr(int count, uint8_t viewCount_, const char* nodeName, const char* texturePath_, const char* source_)
        : Mgr(count, viewCount_), texturePath(texturePath_), source(source_) {
        name = nodeName;
    }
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

} // namespace Game::Tank

namespace Game::Ftank {

class Obj : public Tank::Obj {
public:
    ~Obj() override;
    int getEnemyTypeID() override { return Tank::kFireType; }
    void setupEffect() override;
    void startStreamEffect() override;
    void finishStreamEffect() override;
    void stopEffects() override;
    void showEffect() override;
    void hideEffect() override;
    void interactCreature(Creature* creature, float along) override;
    void setStreamLength(float length) override;
    void playAttackStartSound() override;
    void playStreamSound() override;

    // The jets and their blaze, the glow, and the drool the beast starts
    // and fades itself.
    efx::TTankFire fire;
    bool effectsHidden = false;
};

} // namespace Game::Ftank

namespace Game::Wtank {

class Obj : public Tank::Obj {
public:
    ~Obj() override;
    int getEnemyTypeID() override { return Tank::kWaterType; }
    void setupEffect() override;
    void startStreamEffect() override;
    void finishStreamEffect() override;
    void stopEffects() override;
    void showEffect() override;
    void hideEffect() override;
    void interactCreature(Creature* creature, float along) override;
    void setStreamLength(float length) override;
    void playAttackStartSound() override;
    void playStreamSound() override;

    efx::TTankWat water;
    efx::TTankWatYodare drool;
    bool effectsHidden = false;
};

} // namespace Game::Wtank
