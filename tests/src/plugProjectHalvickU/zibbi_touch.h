// A Zibbi touching an enemy through the creature collision: two spheres 2
// into each other along z, the Zibbi's in front, resolved as the collision
// pass resolves a contact. The enemy's push and the Zibbi's are left for the
// test to read.
#pragma once

#include "CollInfo.h"
#include "Game/Creature.h"

namespace zbtest {

inline void zibbiTouches(Game::Creature& zibbi, Game::Creature& enemy) {
    CollPart own, theirs;
    own.type = theirs.type = COLLTYPE_SPHERE;
    own.center = Vector3f(0.0f, 10.0f, 9.0f);
    theirs.center = Vector3f(0.0f, 10.0f, 0.0f);
    own.radius = own.baseRadius = theirs.radius = theirs.baseRadius = 5.5f;
    zibbi.resolveContact(&enemy, &own, &theirs, Vector3f(0.0f, 0.0f, 2.0f));
}

} // namespace zbtest
