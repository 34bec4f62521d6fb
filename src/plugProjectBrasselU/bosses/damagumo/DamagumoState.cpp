// Damagumo's six states: hidden until someone comes near, the landing, the
// wait, the walk between step cycles, the shake-off and death, all the
// legged bosses' shared ones.
#include "Game/Fauna/Damagumo.h"

namespace Game::Damagumo {

namespace {

// After the touch-down the feet land again one by one, a key each.
constexpr int kLaterFeet[kLegCount] = {3, 0, 1, 2};

} // namespace

void makeStates(FSM& machine) {
    const LeggedStateSet<StateID> shared{kDead, kStay, kLand, kWait, kFlick, &State::host};
    const LeggedPhaseWays<StateID, Obj> phases{.dead = kDead, .flick = kFlick, .walk = kWalk, .afterFlick = kWalk};
    machine.adopt({new LeggedDeadState(shared), new LeggedStayState(shared), new LeggedLandState(shared, kLaterFeet),
                   new LeggedWaitState(kWait, phases), new LeggedFlickState(kFlick, phases),
                   new LeggedWalkState<StateID, Obj>(kWalk, 3.25f, kWait, kFlick, kDead)});
}

} // namespace Game::Damagumo
