// Screen button chips: in VR the 2D screens' pictures of the console's
// buttons are drawn as small pictures of the VR control that plays each
// button. The 2D library names each texture it sets up from a file (any
// thread) and asks, as it draws a picture (main thread), for the chip to draw
// instead. The registry of pictures is guarded by one mutex; the chip cache,
// the L/R pane list and the capture state belong to the main thread.
#pragma once

#include <cstdint>
#include <string>

#include "pc_port/vr_controls/controller_names.h"

// The console button pictures, by the type the chips are made for.
enum class ChipType : int32_t {
    None = -1,
    A = 0,
    B = 1,
    L = 2,
    R = 3,
    Stick = 4,
    Start = 5,
    StickToo = 6,
    CStick = 7,
    X = 8,
    Y = 9,
    Z = 10,
    LineUnderLR = 11,
};

// The chip type of a file name (its part after the last '/' or '\').
ChipType bw_watch_chip_type_of(const char* path);

// One painted chip: an RGBA8 console texture (4 x 4 tiles) that lives until
// the program ends.
struct WatchChip {
    std::string key;
    const uint8_t* data = nullptr;
    int32_t width = 0;
    int32_t height = 0;
};

// What a chip of a type shows: the control's label, hand letter and art kind.
struct ChipLabel {
    ControlName control;
    int32_t kind = 0;
};
ChipLabel bw_watch_chip_label(ChipType type, const ButtonControlNames& names);

// A side of a chip from its pane's side: three times it, a multiple of 4 in 32..192.
int32_t bw_watch_chip_side(float paneSide);

// Finds or paints the chip; null once 128 chips are held and this one is new.
const WatchChip* bw_watch_make_chip(ChipType type, float paneWidth, float paneHeight);

uint32_t bw_watch_texture_hash(uint32_t width, uint32_t height, uint32_t format, const void* data);

// With ZIBBET_VR_CAPTURE_DIR set, writes a picture's texture (formats 0, 1,
// 2, 3 and 5, 1..1024 a side) as "q2d_<name>.ppm" there, its alpha over a
// grey checkerboard; any other picture writes nothing.
void bw_watch_capture_picture(const char* name, uint32_t width, uint32_t height, uint32_t format, const void* data);

// The painted canvas (premultiplied, first row the bottom one) as the console
// RGBA8 texture: rows from the top, colours un-premultiplied.
void bw_watch_canvas_to_chip_texture(const uint8_t* canvas, int32_t width, int32_t height, uint8_t* texture);

// What the chips ask of co-op: whether player 2's flat view is being drawn
// (its pictures stay the console's) and whether a second player plays.
struct WatchChipCalls {
    bool (*drawingMonitorView)();
    bool (*twoPlayers)();
};
const WatchChipCalls& bw_watch_chip_calls();
// Replaces the table (null entries keep their defaults); null restores them.
void bw_watch_set_chip_calls(const WatchChipCalls* calls);

// The registry, the chips and the capture state back to their start (tests only).
void bw_watch_chips_reset_for_tests();
