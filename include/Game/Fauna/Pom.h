// Defined in src/plugProjectBrasselU/families/pom.
// The Pom (type 82): a flower bud rooted in place. It opens, and every Zibbi
// thrown onto its centre (or ground-pounding it) is swallowed; when it has
// swallowed its fill, or its bloom time runs out, it closes and spits seeds
// of its own colour that land as buried sprouts. Five kinds are flowers of
// one colour that turn any Zibbi into one seed of theirs and open again; the
// sixth cycles through the colours met, swallows one Zibbi and spits a
// handful. It is never hurt: invincible and fixed where it grows.
#pragma once

#include <cstdint>

#include "CollInfo.h"
#include "Game/Enemies/EnemyAnimatorBase.h"
#include "Game/Enemies/EnemyBase.h"
#include "Game/Enemies/EnemyMgrBase.h"
#include "Game/Enemies/EnemyParmsBase.h"
#include "Game/Enemies/EnemyStateMachine.h"
#include "Parameters.h"

namespace Game::Pom {

// The manager's type; its flowers answer their kind.
inline constexpr int kType = 82;
enum Kind : int {
    kBlue = 3,
    kRed = 4,
    kYellow = 5,
    kPurple = 6,
    kWhite = 7,
    kColourChanging = 8,
};
inline constexpr int kFirstKind = kBlue;
inline constexpr int kKindCount = 6;

enum StateID : int {
    kWait = 0,
    kDead = 1,
    kOpen = 2,
    kClose = 3,
    kShot = 4,
    kSwing = 5,
    kStateCount = 6,
};

struct ProperParms : Parameters {
    ProperParms();
    Parm<int> swallowLimit;          // ip01: Zibbis a one-colour flower swallows
    Parm<int> changingSwallowLimit;  // ip11: Zibbis the colour-changing flower swallows
    Parm<int> changingSeedsPerZibbi; // ip13: seeds it spits for each
    Parm<float> bloomTime;           // fp01: seconds in "swing" before it closes
    Parm<float> colourTime;          // fp02: seconds between two colour changes
    Parm<float> whiteBlackRate;      // fp03: read with the set; nothing uses it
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

// What a kind brings: its colour, petals and appetite.
struct KindValues {
    int colour;          // the Zibbi colour of its seeds; -1 none
    int16_t petal[4];    // r, g, b and the fourth component
    bool changingLimits; // the colour-changing flower's limit and seeds
};
// The values of a kind; any other kind value has no colour and the
// one-colour limits.
KindValues kindValues(int kind);

class Obj : public EnemyBase {
public:
    Obj();
    ~Obj() override;

    void onInit(CreatureInitArg* arg) override;
    void drawDirect(Graphics&) override {}
    void inWaterCallback(WaterBox*) override {}
    void outWaterCallback() override {}
    void collisionCallback(CollEvent& event) override;
    void getShadowParam(ShadowParam& out) override;
    void setInitialSetting(void*) override {}
    void doUpdate() override;
    void onEnterDrawLists() override;
    void initMouthSlots() override;
    int getEnemyTypeID() override { return kind; }
    MouthSlots* getMouthSlots() override { return &mouth; }
    bool pressCallBack(Creature* source, float, CollPart* part) override { return swallow(source, part); }
    bool hipdropCallBack(Creature* source, float, CollPart* part) override { return swallow(source, part); }
    float getDownSmokeScale() override { return 0.8f; }
    bool isAttackable() override { return false; }
    int getPomColour() override { return colour; }

    void setFSM(FSM* machine);

    // A Zibbi on the flower's 'slot' part while it is open and not full is
    // swallowed; any press on the part restarts the bloom time.
    bool swallow(Creature* source, CollPart* part);
    // The spit of a shot: the held Zibbis go, their seeds fly.
    void shoot();
    // Whether a held Zibbi of that colour uses the flower up when spat: a
    // one-colour flower gives its own colour back.
    bool usesUp(int zibbiColour) const { return kind == kColourChanging || zibbiColour != colour; }
    // The colour-changing flower's next colour met, every colour time.
    void updateColour();
    // The kind's values, read at each birth.
    void setKindValues();

    bool keyEvent(int which) const { return animKeyEvent->pending && int(animKeyEvent->type) == which; }
    bool endEvent() const { return keyEvent(1000); }
    bool collided() const { return (statusFlags & CollisionEventSet) != 0; }
    void transitTo(StateID id) { fsm->transit(this, id, nullptr); }
    StateID getStateID() { return currentStateOf<StateID>(fsm, this); }
    const ProperParms& proper() const { return static_cast<const Parms*>(parms)->proper; }

    FSM* fsm = nullptr;
    EnemyProperAnimator properAnimator;
    MouthSlots mouth;
    bool swingReady = false;
    bool open = false;
    // Born by a drop: it falls until it stands on the floor, then roots.
    bool falling = false;
    int swallowed = 0;
    int swallowLimit = 0;
    int seedsPerZibbi = 1;
    int colour = -1;
    int16_t petal[4] = {};
    float timer = 0.0f;
    int kind = kBlue;
};

class Mgr : public EnemyMgrBase {
public:
    Mgr(int count, uint8_t viewCount);
    ~Mgr() override;
    void createObj(int count) override;
    EnemyBase* getEnemy(int index) override { return &objects[index]; }
    void doAlloc() override { init(new Parms); }
    int getEnemyTypeID() override { return kType; }
    SysShape::Model* createModel() override;
    EnemyBase* birth(EnemyBirthArg& arg) override;
    // The entries the general manager reserved for a kind.
    virtual int reservedCount(int kind);

    Obj* objects = nullptr;
};

// Whether the story's caves let a flower of the kind be born here.
bool caveAllowsBirth(int kind);

EnemyMgrBase* createMgr(int typeID, int count, uint8_t viewCount);
void registerCreators();

} // namespace Game::Pom
