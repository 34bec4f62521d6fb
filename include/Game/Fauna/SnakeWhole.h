// Defined in src/plugProjectBrasselU/bosses/snakewhole.
// The SnakeWhole: the snake bird that comes fully out of the ground on its
// legs. Besides what the SnakeCrow does (include/Game/Fauna/SnakeCrow.h) it walks
// after prey in steps, walks home when it strays beyond its territory,
// stands fast on level ground between steps and dives again.
#pragma once

#include <cstdint>

#include "Game/Fauna/SnakeCrow.h"

namespace Game {

namespace SnakeWhole {

enum StateID : int32_t {
    kDead = 0,
    kStay = 1,
    kAppear1 = 2,
    kAppear2 = 3,
    kDisappear = 4,
    kWait = 5,
    kWalk = 6,
    kHome = 7,
    kAttack = 8,
    kEat = 9,
    kStruggle = 10,
    kStateCount = 11
};

extern const SnakeTable kTable;

// The step's turn and speed toward a point `difference` radians off the
// facing and `distance` away: a turn per 1/30-second frame, and whether and
// how fast it walks.
struct Step {
    float turn;
    float speed;
};
Step stepToward(float difference, float distance, float maxSpeed);

class ProperAnimator : public BossProperAnimator {};

class FSM : public BossStateMachine<kStateCount, StateID> {
public:
    FSM() : BossStateMachine("SnakeWhole::FSM") {}
    void init(EnemyBase* enemy) override;
};

class Obj : public SnakeBase {
public:
    Obj();
    ~Obj() override;

    void onInit(CreatureInitArg* arg) override;
    void doUpdate() override;
    Vector3f* getStunEffectPosition() override;
    void doFinishStoneState() override;
    SnakeProperParms& snakeParms() override { return parmSet().proper; }
    float shadowLength() override { return (physicsFlags & EarthquakeStun) ? 50.0f : 20.0f; }
    float shadowRadius() override { return 22.5f; }

    Parms& parmSet() const { return *static_cast<Parms*>(parms); }
    // The state it is in, by its own ids.
    StateID getStateID() { return currentStateOf<StateID>(&machine, this); }
    // The SnakeCrow's choice, then a floor under it, else the point on the
    // line from home, else home.
    void setWholeAppearPoint(Creature* target);
    void placeForSurfacing(Creature* target) override { setWholeAppearPoint(target); }
    bool isOutsideTerritory() const;
    bool isInsideHomeRange() const;
    Creature* findPrey();
    void startStepTowards(const Vector3f& at);
    void turnStep();
    void updateHoldStill();
    void kickUpDust(float size);

    void hideKeptEffects() override { deadEffect.hide(); }
    void showKeptEffects() override { deadEffect.show(); }
    void fadeKeptEffects() override { deadEffect.fade(); }
    void startDeadEffect() override { startBossEffect(deadEffect); }

    // Its one kept effect, on "foot_joint1".
    efx::TCphebiDead deadEffect;
    bool moving = false;
    StateID pendingState = noStateId<StateID>();
    float turnStepAngle = 0.0f;
    Vector3f headPos{0.0f, 0.0f, 0.0f};
    ProperAnimator properAnimator;
    FSM machine;
};

struct State : EnemyState<StateID> {
    using EnemyState::EnemyState;
    static Obj& snake(EnemyBase* enemy) { return *static_cast<Obj*>(enemy); }
};

} // namespace SnakeWhole

} // namespace Game
