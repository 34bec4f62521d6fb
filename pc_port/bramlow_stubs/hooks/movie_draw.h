// What the movie player asks of the graphics side (pc_port/movie_draw), which
// draws through the graphics translator, the texture layer and the post
// passes that the console host itself cannot link.
#pragma once

#include <cstdint>

// Draws the movie's picture (RGBA8, width x height) as one quad over the
// rectangle at (x, y).
void pc_thp_draw_picture(const uint8_t* rgba, uint32_t width, uint32_t height, float x, float y, float w, float h);
// Switches the post-processing passes off (1) while a movie is open, on (0).
void pc_thp_set_post_suppressed(int suppressed);
