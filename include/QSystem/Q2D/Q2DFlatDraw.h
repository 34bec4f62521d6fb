// Flat 2D shapes drawn straight through the graphics API, without a pane:
// the one set-up the screens' own quads, fans and gauges share.
#pragma once

// Where the one colour channel takes its colour from.
enum class Q2DFlatColour {
    Vertex,   // each vertex's own colour
    Material, // the channel's material colour, set by the caller
};

// One colour channel, no texture coordinates and one TEV stage passing the
// channel's colour on.
void q2d_pass_flat_colour(Q2DFlatColour source);
// Vertex format 0: positions as three 32-bit floats and RGBA8 colours, both
// sent directly.
void q2d_send_position_colour();
