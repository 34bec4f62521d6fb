// Pictures of the player's own controller for the cards: one diagram per
// controller type, drawn for the right hand in controller units and flipped
// about its origin for the left. The controls card shows it labelled (every
// callout, the parts lit); tutorial steps, tips and card rows show it small
// and unlabelled with one control lit and marked as pressed. Painted into the
// caller's canvas only; re-entrant once the card font is loaded.
#pragma once

#include <cstdint>

#include "pc_port/vr_cards/card_canvas.h"
#include "pc_port/vr_cards/control_chips.h"

// The diagram's choice of controller (the controls record's `artKind`). Any
// other value is drawn as Touch.
enum ControllerType : int32_t {
    kControllerTouch = 0,
    kControllerIndex = 1,
    kControllerViveWand = 2,
    kControllerSteamFrame = 3,
};

// What a diagram lights: the labelled diagram (every callout, nothing
// marked), nothing, or the trigger or the grip lit and marked as pressed.
enum ControllerHighlight : int32_t {
    kHighlightLabelled = -1,
    kHighlightNone = 0,
    kHighlightTrigger = 1,
    kHighlightGrip = 2,
};

// The extent of a labelled diagram in controller units, labels included.
struct DiagramBounds {
    float scale = 0.0f;
    float minX = 0.0f, maxX = 0.0f, minY = 0.0f, maxY = 0.0f;
};

namespace pcvr::cards {

// A diagram with its origin at (originX, originY) pixels and `scale` pixels a
// controller unit. label1 and label2 go on the upper and lower face buttons
// of the labelled diagram (may be null).
void paintControllerDiagram(CardCanvas& canvas, float originX, float originY, float scale, bool rightHand, int32_t type,
                            const char* label1, const char* label2, int32_t highlight);
void controllerDiagramBounds(DiagramBounds& out, float scale, bool rightHand, int32_t type);
// The width of a callout label in pixels: size 22, letter spacing 1.6.
float measureLabel(const char* text);
// An unlabelled diagram fitted to `size` pixels around (cx, cy), with the
// hold badge at its lower right when asked.
void paintControllerPicture(CardCanvas& canvas, float cx, float cy, float size, bool rightHand, int32_t highlight,
                            HoldMark hold, int32_t type);

} // namespace pcvr::cards
