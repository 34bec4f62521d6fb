// The two calls of the movie player's session the game's movie wrapper makes
// beside those of pc_thp.h: the shutdown of the player, and the master volume
// a movie plays at.
#pragma once

// Shuts the movie player down; the movie, if any, is closed.
void pc_thp_quit();
// The host's master volume, `volume` of 127; the second argument is 0.
void pc_audio_set_master_volume(int volume, int unused);
