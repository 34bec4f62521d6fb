// A species' state machine that owns its states, for the species that make
// theirs once per machine and register them in id order.
#pragma once

#include <initializer_list>

#include "Game/EnemyStateMachine.h"

namespace Game {

// A machine that owns its states: `make` builds them at each `init` (by
// `adopt`), and they are freed with it.
template <int N>
class OwningFSM : public EnemyStateMachine {
public:
    using Maker = void (*)(OwningFSM&);
    OwningFSM(const char* name, Maker make_) : make(make_) { machineName = name; }
    ~OwningFSM() override { clear(); }
    OwningFSM(const OwningFSM&) = delete;
    OwningFSM& operator=(const OwningFSM&) = delete;
    void init(EnemyBase*) override { make(*this); }
    void adopt(std::initializer_list<EnemyFSMState*> made) {
        clear();
        create(N);
        int i = 0;
        for (EnemyFSMState* state : made) registerState(owned[i++] = state);
    }
    void clear() {
        for (EnemyFSMState*& state : owned) {
            delete state;
            state = nullptr;
        }
    }
    Maker make;
    EnemyFSMState* owned[N] = {};
};

} // namespace Game
