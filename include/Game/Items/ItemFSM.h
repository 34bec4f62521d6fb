// The machines and states of the items. They are the game's one machine and
// state pair (Game/StateMachine.h) with the events an item hands on to its
// current state: damage, a key event of its animation, a bounce on a
// triangle, a platform touch and a creature touch. A kind's machine makes
// its states in its init; every hook does nothing unless a state says so.
#pragma once

#include "Game/StateMachine.h"

namespace Sys {
struct Triangle;
}
namespace SysShape {
struct KeyEvent;
}

namespace Game {

struct CollEvent;
struct PlatEvent;

template <typename T, typename ID>
class ItemFSM : public StateMachine<T, ID> {};

template <typename T, typename ID>
class ItemState : public FSMState<T, ID> {
public:
    explicit ItemState(ID id) : FSMState<T, ID>(id) {}

    virtual void onDamage(T*, float) {}
    virtual void onKeyEvent(T*, const SysShape::KeyEvent&) {}
    virtual void onBounce(T*, Sys::Triangle*) {}
    virtual void onPlatCollision(T*, PlatEvent&) {}
    virtual void onCollision(T*, CollEvent&) {}
};

} // namespace Game
