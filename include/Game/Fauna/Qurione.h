// Defined in src/plugProjectBrasselU/families/qurione.
// The Qurione (type 16): a glowing creature that floats with an egg between
// two points. It fades in at one, drifts forward at its flight height with
// a gentle sway, fades out once it is `fly` from where it appeared, turns
// about and reappears at the other point. Nothing hurts it; a Zibbi thrown
// into it while it drifts makes it drop its egg and die, rising as it goes.
#pragma once

#include <cstdint>

#include "Game/Enemies/EnemyAnimatorBase.h"
#include "Game/Enemies/EnemyBase.h"
#include "Game/Enemies/EnemyMgrBase.h"
#include "Game/Enemies/EnemyParmsBase.h"
#include "Game/Enemies/EnemyStateMachine.h"
#include "Parameters.h"
#include "efx/TEnemy.h"

namespace Game::Qurione {

inline constexpr int kType = 16;
inline constexpr int kEggType = 37;
// The record's defaults: how far it flies, how far aside its way back runs.
inline constexpr float kDefaultFly = 200.0f;
inline constexpr float kDefaultSlide = 30.0f;

enum StateID : int {
    kStay = 0,
    kAppear = 1,
    kDisappear = 2,
    kMove = 3,
    kDrop = 4,
    kDead = 5,
    kStateCount = 6,
};

struct ProperParms : Parameters {
    ProperParms();
    Parm<float> flightHeight;  // fp01: flight height above the floor
    Parm<float> swaySpeed;     // fp02: sway phase speed, radians a second
    Parm<float> swayAmplitude; // fp03: sway amplitude
    Parm<float> dieRiseSpeed;  // fp04: upward speed when dying
    Parm<float> dieTime;       // fp05: seconds before a dying one in view goes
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
    void drawDirect(Graphics&) override {}
    // It floats: water makes no splash.
    void inWaterCallback(WaterBox*) override {}
    void outWaterCallback() override {}
    void getShadowParam(ShadowParam& out) override;
    void onBirth(const Vector3f& birthPosition, float birthFaceDir) override;
    // The record's (fly, slide).
    void setInitialSetting(void* record) override;
    void doUpdate() override;
    int getEnemyTypeID() override { return kType; }
    bool flyCollisionCallBack(Creature* flying, float damage, CollPart* part) override;
    void doStartMovie() override { setEffectsHidden(true); }
    void doEndMovie() override { setEffectsHidden(false); }

    void setFSM(FSM* machine);

    // --- helpers of the states ---
    void setEndpoints(float flyDistance, float slide);
    void updateFlight();
    virtual bool canAppear();
    void startStateTimer();
    void raiseGlow();
    void lowerGlow();
    void showGlow();
    bool isDeadDone();
    void releaseEgg();
    // The world matrix of a joint; none without the model or the joint.
    Matrix34f* jointMatrix(const char* name);
    void setEffectsHidden(bool hidden);
    // The effects that follow the body joint start only with the joint; a
    // model without it shows none.
    void startOnBody(efx::TChaseMtxT& effect);

    bool keyEvent(int which) const { return animKeyEvent->pending && int(animKeyEvent->type) == which; }
    bool endEvent() const { return keyEvent(1000); }
    void transitTo(StateID id) { fsm->transit(this, id, nullptr); }
    StateID getStateID() { return currentStateOf<StateID>(fsm, this); }

    FSM* fsm = nullptr;
    EnemyProperAnimator properAnimator;
    float glow = 0.0f;
    float swayPhase = 0.0f;
    int endpointIndex = 0;
    Vector3f endpoints[2];
    float fly = kDefaultFly;
    Creature* egg = nullptr;
    efx::TQuriGlow glowEffect;
    efx::TQuriApp appearEffect;
    efx::TQuriDisap disappearEffect;
};

class Mgr : public EnemyMgrBase {
public:
    Mgr(int count, uint8_t viewCount);
    ~Mgr() override;
    void createObj(int count) override { objects = new Obj[count]; }
    EnemyBase* getEnemy(int index) override { return &objects[index]; }
    void doAlloc() override { init(new Parms); }
    int getEnemyTypeID() override { return kType; }
    // Its model data carries its own load flags.
    Q3DModelData* loadBmd(void* resource) override;

    Obj* objects = nullptr;
};

EnemyMgrBase* createMgr(int typeID, int count, uint8_t viewCount);
void registerCreators();

} // namespace Game::Qurione
