/*
 * Holds the colours of each Zibbi kind and answers from the state id and flags whether a Zibbi is
 * alive or available.
 */
#include "Game/Zibbi.h"

namespace Game {

// One switch for all Zibbis: while it is off, kFlagUnavailable has no effect.
constinit bool Zibbi::sUnavailableSwitch = false;

constinit const Color4 zibbiCodeColors[Zibbi::kKindCount] = {
    {0, 50, 255, 255},    {255, 30, 0, 255},  {255, 210, 0, 255}, {120, 0, 250, 255},
    {255, 230, 255, 255}, {255, 140, 0, 255}, {255, 255, 255, 0},
};

// Indexed by kind like the table above, and equal to it except for the fourth row, which is much
// darker here.
constinit const Color4 zibbiBodyColors[Zibbi::kKindCount] = {
    {0, 50, 255, 255},    {255, 30, 0, 255},  {255, 210, 0, 255}, {28, 0, 52, 255},
    {255, 230, 255, 255}, {255, 140, 0, 255}, {255, 255, 255, 0},
};

namespace {

bool isDeadOrDyingState(int state) {
    switch (state) {
    case Zibbi::kStateDead:
    case Zibbi::kStateDying:
    case Zibbi::kStatePressed:
    case Zibbi::kStateSwallowed:
    case Zibbi::kStateDenkiDying: return true;
    default: return false;
    }
}

} // namespace

bool Zibbi::isAlive() { return Creature::isAlive() && !isDeadOrDyingState(stateId); }

// Of the states that count as dead or dying, only the swallowed one makes a Zibbi unavailable
// here.
bool Zibbi::isAvailable() const {
    if (stateId == kStateSwallowed) return false;
    if (sUnavailableSwitch && (zibbiFlags & kFlagUnavailable)) return false;
    return true;
}

} // namespace Game
