// What the VR tick asks of the creature quirks (pc_port/quirks): their
// frame, with the pending request to go back to the ship; and what the VR
// audio tick hands them of the microphone each frame: the voice analysis
// (report fresh, shouts so far, singing, whispering) and the whistle's pitch
// (0 when none).
#pragma once

void bw_quirks_frame();
void bw_quirks_hear_voice(int heard, int shouts, int singing, int whispering);
void bw_quirks_hear_whistle(float hz);
