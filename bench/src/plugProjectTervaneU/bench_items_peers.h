// The objects the item benchmarks call through, made in their own
// translation unit and of a kind picked at run time, so that at the call
// site neither the transit's machine and states nor the peer's ticker is a
// type the compiler can see or guess: both sides pay real indirect calls.
#pragma once

#include <memory>

#include "Game/Items/ItemFSM.h"

namespace benchitems {

// The peer's subject: one call through the table.
struct Ticking {
    virtual ~Ticking() = default;
    virtual void tick() = 0;
    int ticks = 0;
};
std::unique_ptr<Ticking> makeTicking();

// The owner of a machine of two states that do nothing.
enum class TogglingStateID { First, Second };
struct Toggling {
    Game::FSMState<Toggling, TogglingStateID>* mCurrentState = nullptr;
};
using TogglingMachine = Game::StateMachine<Toggling, TogglingStateID>;
std::unique_ptr<TogglingMachine> makeTogglingMachine();

} // namespace benchitems
