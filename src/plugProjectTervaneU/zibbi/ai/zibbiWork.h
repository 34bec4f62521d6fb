// The rules the work search shares with the contact and platform reactions.
#pragma once

class CollPart;

namespace Game {

class Creature;
class Pellet;
class Zibbi;

// Before white Zibbis are met, this enemy kind near a gate keeps the other
// kinds away from it.
constexpr int kGateGuardEnemy = 21;
constexpr float kGateGuardReach = 128.0f;
// The pellet kind of items, whose discovery cutscene must have been shown.
constexpr int kPelletKindItem = 4;

// An alive Zibbi in WALK, not in a battle, of another kind.
bool battleCandidate(Zibbi& zibbi, Zibbi& other);
// Outside story mode every pellet; in it an item pellet once its discovery
// cutscene was shown.
bool itemPelletSeen(Pellet& pellet);
// In the versus battle a Zibbi leaves the pellets of its own colour alone.
bool colourForbidsPellet(Zibbi& zibbi, Pellet& pellet);
// Whether the gate may be worked on: always outside story mode, once white
// Zibbis are met and by a white Zibbi; otherwise only without a live guard
// enemy within reach of the gate.
bool gateAllowed(Zibbi& zibbi, Creature& gate);
// Builds the argument of the brain's action `id` for the target (the touched
// part goes with an attack) and starts it: the brain's answer, or -1 for an
// id that is no job.
int startWorkAction(Zibbi& zibbi, int id, Creature* target, CollPart* part);
// Whether the Zibbi stands on the working side of the unfinished bridge.
bool bridgeTakesWork(Zibbi& zibbi, Creature& bridge);

} // namespace Game
