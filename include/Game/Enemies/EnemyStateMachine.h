// Defined in src/plugProjectCorvaleU/enemy.
// The state table every enemy machine is built on: a species registers its
// states once under the small ids of its own state enum when the enemy
// object is made, and each new life starts the machine again. The species'
// behaviour machine keeps its current state in the enemy (`currentState`); a
// machine that runs beside it (the life cycle) keeps its own by overriding
// the two accessors.
//
// The frame (the enemy, the boss objects' setup) runs a machine whatever its
// ids through `EnemyMachineCore`; a species changes state only through its
// own `EnemyMachine<ID>`, so an id of another species' or a bare number does
// not compile.
#pragma once

#include <cstdint>
#include <type_traits>

#include "Game/StateTableRules.h"

namespace Game {

class EnemyBase;

// What an enemy holds as its current state, whichever machine made it.
class EnemyStateCore {
public:
    EnemyStateCore(int number, const char* name_) : name(name_), tableNumber(number) {}
    virtual ~EnemyStateCore() {}

    virtual void init(EnemyBase*, void*) {}
    virtual void exec(EnemyBase*) {}
    virtual void cleanup(EnemyBase*) {}
    virtual void resume(EnemyBase*) {}
    virtual void restart(EnemyBase*) {}
    virtual void onPassEvent(EnemyBase*, void*) {}

    // The state's id as its table number, for the reports that list the
    // enemies of every species side by side.
    int stateNumber() const { return tableNumber; }

    const char* name;

private:
    int32_t tableNumber;
};

// The calls the frame makes on a machine without knowing its ids, and the
// one home of its answers to a request the table cannot serve.
class EnemyMachineCore {
public:
    EnemyMachineCore() = default;
    EnemyMachineCore(const EnemyMachineCore&) = delete;
    EnemyMachineCore& operator=(const EnemyMachineCore&) = delete;
    virtual ~EnemyMachineCore() {}

    virtual void init(EnemyBase*) {}
    virtual void exec(EnemyBase* enemy);
    virtual void passEvent(EnemyBase* enemy, void* event);
    virtual EnemyStateCore* getCurrState(EnemyBase* enemy);
    virtual void setCurrState(EnemyBase* enemy, EnemyStateCore* state);
    void resume(EnemyBase* enemy);
    void restart(EnemyBase* enemy);
    const char* getCurrName(EnemyBase* enemy);

    // Named in the stop for an unknown state id; the species set their own.
    const char* machineName = "EnemyStateMachine";
    // The enemies' options: -1, a species' "no next state", keeps the
    // current state (logged once per machine), and a state past the table
    // is left out, so a species may list more than it made room for.
    UnknownStateRule unknownRule = UnknownStateRule::NoneKeepsState;
    StateOverflowRule overflowRule = StateOverflowRule::Ignore;
    bool reportedNoState = false;

protected:
    // A transit to table number `number`, which the table does not hold:
    // stops the game or says once that the state stays, by `unknownRule`.
    void answerUnknownState(int number);
    // A registration under `number` the table has no room for, by
    // `overflowRule`.
    void answerOverflow(int number);
};

template <typename ID>
class EnemyMachine;

template <typename ID>
class EnemyState : public EnemyStateCore {
    // -1, "no state", and any number a species passes must be values of
    // the type: an enum without a signed underlying type has neither.
    static_assert(std::is_enum_v<ID> && std::is_signed_v<std::underlying_type_t<ID>>,
                  "an enemy machine's ids are an enum with a signed underlying type");

public:
    using StateID = ID;

    explicit EnemyState(ID id, const char* name_ = "") : EnemyStateCore(stateIndexOf(id), name_), stateID(id) {}

    // States change state only through here, so the machine sees every exit.
    virtual void transit(EnemyBase* enemy, ID id, void* arg) { machine->transit(enemy, id, arg); }

    ID stateID;
    EnemyMachine<ID>* machine = nullptr;
};

template <typename ID>
class EnemyMachine : public EnemyMachineCore {
public:
    using StateID = ID;
    using StateType = EnemyState<ID>;

    EnemyMachine() = default;
    // The table goes with the machine; the states belong to whoever made
    // them.
    ~EnemyMachine() override {
        delete[] states;
        delete[] indexToID;
        delete[] idToIndex;
    }

    // The enemy's current state is cleared first, so the state it had (if
    // any) gets no cleanup.
    virtual void start(EnemyBase* enemy, ID id, void* arg) {
        setCurrState(enemy, nullptr);
        transit(enemy, id, arg);
    }

    // Cleans up the current state (remembering its id as the previous one)
    // and enters the state registered under `id`; an id the table does not
    // hold is answered by `unknownRule`.
    virtual void transit(EnemyBase* enemy, ID id, void* arg) {
        const int index = indexOf(id);
        if (index < 0) {
            answerUnknownState(stateIndexOf(id));
            return;
        }
        if (StateType* leaving = current(enemy)) {
            leaving->cleanup(enemy);
            prevStateID = current(enemy)->stateID;
        }
        setCurrState(enemy, states[index]);
        getCurrState(enemy)->init(enemy, arg);
    }

    // Room for n states (n >= 0), every entry empty.
    void create(int n) {
        registeredCount = 0;
        stateLimit = n;
        states = new StateType*[n];
        indexToID = new ID[n];
        idToIndex = new int32_t[n];
        for (int i = 0; i < n; ++i) {
            states[i] = nullptr;
            indexToID[i] = noStateId<ID>();
            idToIndex[i] = -1;
        }
    }

    // The count registered so far; a state the table has no room for is
    // answered by `overflowRule`.
    int registerState(StateType* state) {
        const int number = stateIndexOf(state->stateID);
        if (!stateFits(registeredCount, stateLimit, number)) {
            answerOverflow(number);
            return registeredCount;
        }
        states[registeredCount] = state;
        state->machine = this;
        indexToID[registeredCount] = state->stateID;
        idToIndex[number] = registeredCount;
        return ++registeredCount;
    }

    // The state the enemy is in, as this machine's own kind.
    StateType* current(EnemyBase* enemy) { return static_cast<StateType*>(getCurrState(enemy)); }

    ID getCurrID(EnemyBase* enemy) {
        StateType* state = current(enemy);
        return state ? state->stateID : noStateId<ID>();
    }

    // The index registered under an id; -1 for an id the table does not hold.
    int indexOf(ID id) const { return tableIndexOf(id, stateLimit, idToIndex); }

    StateType** states = nullptr;
    int32_t registeredCount = 0;
    int32_t stateLimit = 0;
    ID* indexToID = nullptr;
    int32_t* idToIndex = nullptr;
    ID prevStateID = noStateId<ID>();
};

// A species' `getStateID`: its machine's current state by the species' own
// id, no state while it has no machine.
template <typename ID>
ID currentStateOf(EnemyMachine<ID>* machine, EnemyBase* enemy) {
    return machine ? machine->getCurrID(enemy) : noStateId<ID>();
}

} // namespace Game
