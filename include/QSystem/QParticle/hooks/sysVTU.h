// What the particle library asks of the system layer (src/sysVTU), which
// defines this: the game loop's frame timing.
#pragma once

// Whether a whole game tick ended in this frame.
bool qpa_game_tick_done();
// Progress between game ticks, 0..1.
float qpa_tick_fraction();
