// The two watch faces painted from a face state: the art face from the game's
// HUD pictures, and the plain face of shapes and text for when the art is not
// there. Each face copies a background built once (bezel, dial, rim, the sun
// arc's track and the hour dots) and draws its elements over it. The
// backgrounds live in objects never destroyed (the painter thread is never
// joined).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pc_port/watch/watch_canvas.h"
#include "pc_port/watch/watch_face_state.h"

// The painter's one entry: the art face when the state asks for it and the art
// is loaded, else the plain face. The picture (768 x 960) replaces `out`'s
// contents.
void bw_watch_paint_face(const WatchFaceState& state, std::vector<uint8_t>& out);
void bw_watch_paint_art_face(const WatchFaceState& state, WatchCanvas& face);
void bw_watch_paint_plain_face(const WatchFaceState& state, WatchCanvas& face);

// The clock's text and its suffix for whole minutes: 0 is "12:00" "AM".
struct WatchClockText {
    std::string time;
    std::string suffix;
};
WatchClockText bw_watch_clock_text(int32_t minutes);
// The next Zibbi's picture for its code (the no-Zibbi picture below 1).
int bw_watch_next_zibbi_picture(int32_t code);
// The sun's angle on the arc (radians, pi at the left end) for 0..600.
float bw_watch_sun_angle(int32_t sun);
