// Control chips: how the cards and the wrist watch name a controller's
// controls. A one-byte label without a hand letter is a round key cap; any
// other label is a pill with an optional amber hand badge; the control
// pictures add thumbsticks, touchpads, grips and triggers. Painted into a
// card canvas with its shapes and text; re-entrant.
#pragma once

#include <cstdint>
#include <string>

#include "pc_port/vr_cards/card_canvas.h"
#include "pc_port/vr_controls/controller_names.h"

// A control as the cards show it: its label (`name`) and hand letter.
using ControlLabel = ControlName;

struct CardImage;

// The pictures of bw_comfort_paint_control and bw_comfort_paint_chip (the
// low byte of a chip's kind); kChipGripPlus in a chip's kind puts a grip and
// a "+" before the picture.
enum class ControlPicture : int32_t { Label = 1, Stick = 2, Pad = 3, Grip = 4, Trigger = 5 };
inline constexpr int32_t kChipGripPlus = 0x100;

// Arrow bits of the stick and pad icons.
enum CardArrows : int { kArrowLeft = 1, kArrowRight = 2, kArrowUp = 4, kArrowDown = 8, kArrowsAll = 15 };

enum class HoldMark : bool { No = false, Yes = true };

void bw_comfort_paint_key_cap(CardCanvas& canvas, float cx, float cy, float radius, const char* text, HoldMark hold);
// Returns the chip's width.
float bw_comfort_paint_label_chip(CardCanvas& canvas, float x, float cy, float height, const ControlLabel& label,
                                  HoldMark hold = HoldMark::No);
// The width the label chip takes at a height, without painting it.
float bw_comfort_label_chip_width(const ControlLabel& label, float height);
// A chip squeezed into the 146-pixel column centred on x 73.
void bw_comfort_paint_fitted_chip(CardCanvas& canvas, float cy, const std::string& label, HoldMark hold);
// A control picture fitted into the box x0..x1 by 0..height.
void bw_comfort_paint_control(CardCanvas& canvas, const ControlLabel& label, int32_t kind, float x0, float x1,
                              float height);
// The wrist watch's chip of one screen button, at least 4 x 4 pixels.
void bw_comfort_paint_chip(CardImage& out, const ControlLabel& label, int32_t kind, int32_t width, int32_t height);

namespace pcvr::cards {

void paintStickIcon(CardCanvas& canvas, float cx, float cy, float size, int arrows, bool click, bool hold);
void paintPadIcon(CardCanvas& canvas, float cx, float cy, float size, int arrows, bool press, bool hold);
// The first-start cards' row icons, centred on x 140.
void paintStickRowIcon(CardCanvas& canvas, float y, int arrows);
void paintPadRowIcon(CardCanvas& canvas, float y, int arrows);

} // namespace pcvr::cards
