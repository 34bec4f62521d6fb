// The sound object of a berry plant. Nothing sounds yet: beside what every
// creature sound object keeps, it keeps whether the plant is among its sound
// scene's active objects and how often it joined and left that list.
#pragma once

#include "ZSM/ObjMgr.h"

namespace ZSM {

class Tsuyukusa : public CreatureObj {
public:
    Tsuyukusa(Game::Creature* owner_, int kind_) : CreatureObj(owner_, kind_) {}

    // A change from off to on joins the scene's active list, one from on to
    // off leaves it; the same flag again changes nothing.
    void setActive(bool on) {
        if (on == active) return;
        active = on;
        ++(on ? joins : leaves);
    }

    bool active = false;
    int joins = 0;
    int leaves = 0;
};

} // namespace ZSM
