// What the game states, the 2D screens and a few game objects do to the
// sound scenes without holding one: a menu's pause over play, the global
// stream slot, the global effect sequence's mute, the result stream, the
// two-player marble layers and the farm's sound range. The per-scene
// operations (the sunset fade, the hurry-up, the cave's pair sounds, the
// play counters) are members of the scenes (include/ZSM/Scenes.h).
#pragma once

#include <cstdint>

namespace ZSM {

// The stream slot of the global scene: a stream id played there, and
// stopped with a short fade.
void playSceneSubSeq(uint32_t streamId);
void stopSceneSubSeq();
// A 2D menu opens over play: the current scene's music dipped, its
// environment sounds held; the captains' held voices stop. Off lets the
// music back at once and the environment fade in again.
void scenePauseOn();
void scenePauseOff();
// The global effect sequence silenced or back at once.
void muteGlobalSeSeq();
void unmuteGlobalSeSeq();
// The current scene's main music silenced at once, in the volume slot the
// day's end and the screens' restore move, so that a later move to 1.0
// brings it back.
void muteSceneMainBgm();
// The win/lose result's stream: the current game scene's music stops.
void playResultStream();
// Which of the two-player marble layers, switched on or off.
enum class VsMarble : bool { First = true, Second = false };
enum class LayerSwitch : bool { Off = false, On = true };
void setVsMarbleDirector(VsMarble which, LayerSwitch on);
// A farm hears a creature within this as near for its music vote.
float getFarmSoundRange();

} // namespace ZSM
