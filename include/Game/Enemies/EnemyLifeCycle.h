// Defined in src/plugProjectCorvaleU/enemy.
// The life cycle every enemy runs beside its species' machine: waiting in
// the air to drop, growing into view, living, petrified in a stone shell,
// thrown up by an earthquake, or stunned. Only the living-like states run
// the species' own frame (`doUpdate`), so petrification, quakes and stuns
// pause a species without its knowing. The machine keeps its current state
// itself, leaving the enemy's `currentState` to the species.
#pragma once

#include "Game/Enemies/EnemyBase.h"
#include "Game/Enemies/EnemyStateMachine.h"

namespace Sys {
struct Triangle;
}

namespace efx {
class TEnemyPiyo;
}

namespace Game::EnemyBaseFSM {

class State : public EnemyState<StateID> {
public:
    using EnemyState::EnemyState;

    virtual void update(EnemyBase*) {}
    virtual void animation(EnemyBase*) {}
    virtual void simulation(EnemyBase*, float) {}
    virtual void onLand(EnemyBase*) {}
    // The enemy's common update while it is alive.
    virtual void updateCommon(EnemyBase* enemy);
};

class StateMachine : public EnemyMachine<StateID> {
public:
    StateMachine() { machineName = "EnemyBaseFSM::StateMachine"; }
    // The machine made its states in `init`.
    ~StateMachine() override;

    void init(EnemyBase* enemy) override;
    EnemyStateCore* getCurrState(EnemyBase*) override { return currState; }
    void setCurrState(EnemyBase*, EnemyStateCore* state) override { currState = static_cast<State*>(state); }

    virtual void update(EnemyBase* enemy);
    virtual void animation(EnemyBase* enemy);
    virtual void simulation(EnemyBase* enemy, float frameTime);
    virtual void updateCommon(EnemyBase* enemy);
    // The landing on a floor (the map trace's), for the state it is in.
    virtual void onLand(EnemyBase* enemy, Sys::Triangle* floor);

    State* currState = nullptr;
};

// The states, by the ids of `Game::EnemyBaseFSM::StateID`.
class BirthTypeDropState : public State {
public:
    BirthTypeDropState(StateID id = BirthTypeDrop, const char* name_ = "BirthTypeDrop") : State(id, name_) {}
    void init(EnemyBase* enemy, void* arg) override;
    void cleanup(EnemyBase* enemy) override;
    void update(EnemyBase* enemy) override;
    // Hanging unseen, the enemy takes no common update.
    void updateCommon(EnemyBase*) override {}
    virtual bool checkDropTrigger(EnemyBase* enemy);
};

class BirthTypeDropZibbetState : public BirthTypeDropState {
public:
    BirthTypeDropZibbetState() : BirthTypeDropState(BirthTypeDropZibbet, "BirthTypeDropZibbet") {}
    bool checkDropTrigger(EnemyBase* enemy) override;
};

class BirthTypeDropKestorState : public BirthTypeDropState {
public:
    BirthTypeDropKestorState() : BirthTypeDropState(BirthTypeDropKestor, "BirthTypeDropKestor") {}
    bool checkDropTrigger(EnemyBase* enemy) override;
};

class BirthTypeDropTreasureState : public BirthTypeDropState {
public:
    BirthTypeDropTreasureState() : BirthTypeDropState(BirthTypeDropTreasure, "BirthTypeDropTreasure") {}
    bool checkDropTrigger(EnemyBase* enemy) override;
};

// Released only by an earthquake interaction.
class BirthTypeDropEarthquakeState : public BirthTypeDropState {
public:
    BirthTypeDropEarthquakeState() : BirthTypeDropState(BirthTypeDropEarthquake, "BirthTypeDropEarthquake") {}
    bool checkDropTrigger(EnemyBase*) override { return false; }
};

class AppearState : public State {
public:
    AppearState() : State(Appear, "Appear") {}
    void init(EnemyBase* enemy, void* arg) override;
    void cleanup(EnemyBase* enemy) override;
    void update(EnemyBase* enemy) override;
    void animation(EnemyBase* enemy) override;
};

class LivingState : public State {
public:
    LivingState(StateID id = Living, const char* name_ = "Living") : State(id, name_) {}
    void update(EnemyBase* enemy) override;
    void animation(EnemyBase* enemy) override;
    void simulation(EnemyBase* enemy, float frameTime) override;
    virtual void updateCullable(EnemyBase* enemy);
    // A pending petrification is tried again.
    virtual void updateAlways(EnemyBase* enemy);
};

class StoneState : public LivingState {
public:
    StoneState() : LivingState(Stone, "Stone") {}
    void init(EnemyBase* enemy, void* arg) override;
    void cleanup(EnemyBase* enemy) override;
    void onLand(EnemyBase* enemy) override;
    void updateCullable(EnemyBase* enemy) override;
    void updateAlways(EnemyBase* enemy) override;
};

// Entered with a pointer to the quake's strength.
class EarthquakeState : public LivingState {
public:
    EarthquakeState() : LivingState(Earthquake, "Earthquake") {}
    void init(EnemyBase* enemy, void* arg) override;
    void cleanup(EnemyBase* enemy) override;
    void updateCullable(EnemyBase* enemy) override;

    int32_t frameCount = 0;
};

class FitState : public LivingState {
public:
    FitState();
    ~FitState() override;
    FitState(const FitState&) = delete;
    FitState& operator=(const FitState&) = delete;
    void init(EnemyBase* enemy, void* arg) override;
    void cleanup(EnemyBase* enemy) override;
    void updateCullable(EnemyBase* enemy) override;
    void updateAlways(EnemyBase* enemy) override;

    efx::TEnemyPiyo* stunEffect;
};

// The petrification attempt of a spray, of the enemy's own request and of
// the living states' retry: a shell that cannot close leaves the request
// pending for the next frame.
void tryPetrify(EnemyBase& enemy);

} // namespace Game::EnemyBaseFSM
