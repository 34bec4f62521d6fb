// What the Zibbi manager and the captain's hand poke ask of the headset
// animation and gesture layer (pc_port/quirks), which poses Zibbi models
// itself after the game has animated them.
#pragma once

// Nonzero while the headset animations are on.
int bw_anims_enabled();
// Poses the Zibbi of that pool index for this frame.
void bw_anims_pose_zibbi(int index);
// Puts back the joint matrices last frame's poses overwrote; first in the
// Zibbi manager's animation pass.
void bw_anims_restore_game_pose();
// -1 while the gesture layer does not take pokes now; else its own answer
// (0 or 1) for a hand poke at the point.
int bw_quirks_take_poke(float x, float y, float z);
