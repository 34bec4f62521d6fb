// Defined in src/plugProjectTervaneU/items.
// What the headset quirks ask of the decorative plants: whether a plant is
// already shaking, and its shake as the player's hand brushes it. The plant
// species answer through the two calls they install when they enter their
// managers; until then (a program without them) no plant answers.
#pragma once

namespace Game {

class Creature;

namespace plantReaction {

using IsShakingCall = bool (*)(const Creature* plant);
using ShakeCall = void (*)(Creature* plant, Creature* by);

// The plants' answers; null leaves that question unanswered.
void install(IsShakingCall isShaking, ShakeCall shake);
bool isReacting(const Creature* plant);
// The plant's shake as `by` (the player's captain) brushes it.
void react(Creature* plant, Creature* by);
// Reactions asked for so far.
int count();
// The count from 0 again. Tests only.
void resetForTest();

} // namespace plantReaction
} // namespace Game
