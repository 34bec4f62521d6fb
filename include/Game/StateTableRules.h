// What every state machine of the game does with a request its table of
// states cannot serve: a transit to an id no state is registered under, and
// a registration the table has no room for (the table full, or the id
// outside it). Both machines (Game/StateMachine.h and the enemies'
// Game/Enemies/EnemyStateMachine.h) ask here, so the rule lives in one place; a
// machine that must answer differently names its option.
#pragma once

#include <cstdint>

namespace Game {

// The table position of an id, and back: the one place an id is a number.
// Every machine's ids are an enum of its own whose values are small numbers
// from 0 up; -1 stands for "no state".
template <typename ID>
constexpr int stateIndexOf(ID id) {
    return static_cast<int>(id);
}
template <typename ID>
constexpr ID stateIdAt(int number) {
    return static_cast<ID>(number);
}
template <typename ID>
constexpr ID noStateId() {
    return stateIdAt<ID>(-1);
}

// A transit to an id the table does not hold.
enum class UnknownStateRule : uint8_t {
    // The game stops: the owner asked for a state it never built.
    Stop,
    // -1, the id a species leaves as "no next state", keeps the current
    // state; any other such id stops the game.
    NoneKeepsState,
};

// A registration the table has no room for.
enum class StateOverflowRule : uint8_t {
    // The game stops: the machine was made with too few entries.
    Stop,
    // The state takes no entry and the count stays.
    Ignore,
};

// What the machine does with an id its table does not hold.
enum class UnknownStateAnswer : uint8_t { Stop, KeepState };

constexpr UnknownStateAnswer answerUnknownState(UnknownStateRule rule, int id) {
    return rule == UnknownStateRule::NoneKeepsState && id == -1 ? UnknownStateAnswer::KeepState
                                                                : UnknownStateAnswer::Stop;
}

// Whether a state under `id` has an entry in a table of `limit` entries of
// which `count` are taken.
constexpr bool stateFits(int count, int limit, int id) { return count < limit && id >= 0 && id < limit; }

// The table index registered under `id` in a machine whose ids map to
// indices through `idToIndex` (`limit` entries); -1 for an id outside it.
template <typename ID>
int tableIndexOf(ID id, int limit, const int32_t* idToIndex) {
    const int number = stateIndexOf(id);
    if (number < 0 || number >= limit) return -1;
    return idToIndex[number];
}

} // namespace Game
