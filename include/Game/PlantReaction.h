// What the headset quirks ask of the plant species: whether a plant is
// already rustling, and its touch reaction to a creature brushing it. The
// plant species are not built yet: a touched plant is marked as reacting
// for the rest of the stage, and the touches are counted.
#pragma once

namespace Game {

class Creature;

namespace plantReaction {

bool isReacting(const Creature* plant);
// The plant's reaction to `by` (the player's captain).
void react(Creature* plant, Creature* by);
// Reactions started so far.
int count();
// No plant reacting. Tests only.
void resetForTest();

} // namespace plantReaction
} // namespace Game
