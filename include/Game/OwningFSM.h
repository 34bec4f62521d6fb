// A species' state machine that owns its states, for the species that make
// theirs once per machine and register them in id order: the boss machine
// (include/Game/Bosses/BossFrame.h) with its states made by a plain function, so a
// species needs no machine class of its own.
#pragma once

#include <initializer_list>

#include "Game/Bosses/BossFrame.h"

namespace Game {

// `make` builds the states at each `init` (by `adopt`); they are freed with
// the machine.
template <int N, typename ID = int>
class OwningFSM : public BossStateMachine<N, ID> {
public:
    using Maker = void (*)(OwningFSM&);
    OwningFSM(const char* name, Maker make_) : BossStateMachine<N, ID>(name), make(make_) {}
    void init(EnemyBase*) override { make(*this); }
    void adopt(std::initializer_list<EnemyState<ID>*> made) { this->ownStates(made); }
    Maker make;
};

} // namespace Game
