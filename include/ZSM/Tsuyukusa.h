// The sound object of a berry plant. Nothing sounds yet: beside what every
// creature sound object keeps, it keeps whether the plant is among the
// ground music's creatures (its director's list) and how often it joined
// and left that list.
#pragma once

#include "ZSM/Director.h"
#include "ZSM/ObjMgr.h"

namespace ZSM {

class Tsuyukusa : public CreatureObj {
public:
    // The sounds follow the plant's own sound position: once the day's music
    // plays, the plant is among the sound scene's objects, and every object
    // there is placed for the listener each frame.
    Tsuyukusa(Game::Creature* owner_, int kind_, const Vector3f* position = nullptr)
        : CreatureObj(owner_, kind_, position), groundLink(owner_, kind_) {}

    // A change from off to on joins the ground music's creature list, one
    // from on to off leaves it; the same flag again changes nothing.
    void setActive(bool on) {
        if (on == active) return;
        active = on;
        ++(on ? joins : leaves);
        if (on)
            joinRoleList(findGroundDirector, groundLink);
        else
            leaveRoleList(groundLink);
    }

    DirectorListLink groundLink;

    bool active = false;
    int joins = 0;
    int leaves = 0;
};

} // namespace ZSM
