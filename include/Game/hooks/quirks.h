// What the captain's hand poke asks of the creature quirks (pc_port/quirks).
#pragma once

// -1 while the gesture layer does not take pokes now; else its own answer
// (0 or 1) for a hand poke at the point.
int bw_quirks_take_poke(float x, float y, float z);
