// The controls card: one page per controller in use telling what each of its
// controls does in the scheme in force (one-handed play, the tabletop view,
// the leading hand, the controller family, turning, moving, which button
// grabs). The pages are built as data first (hand, title, two sections of
// lines, each a control picture and a text), then painted 720 wide; the card
// job adds the confirm strip under them. Pure functions of a copied options
// record and the card font; re-entrant.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pc_port/vr_cards/card_frame.h"
#include "pc_port/vr_controls/controller_names.h"

// One build's input, copied into the job when it starts.
struct ControlsCardOptions {
    uint8_t leftHanded = 0;      // vr_leftHanded
    uint8_t smoothTurn = 0;      // vr_turnMode is 1
    uint8_t teleport = 0;        // vr_locomotion is 1
    uint8_t pluckByPointing = 0; // vr_quickPluck
    uint8_t grabWithGrip = 0;    // vr_grabButtons is 1
    int32_t oneHanded = 0;       // 1 the left controller alone, 2 the right, else both
    ButtonControlNames controls;
    uint8_t tabletop = 0; // the view is the tabletop miniature
};

// The picture at the start of a line (stored and compared as numbers; any
// other value draws none).
enum class ControlLineKind : int32_t {
    None = 0,
    Stick = 1,       // the stick, or the touchpad of a wand
    Trigger = 2,     // the hand's controller, trigger singled out
    Grip = 3,        // the hand's controller, grip singled out
    LowerButton = 4, // a chip of the lower face button (A, X)
    UpperButton = 5, // a chip of the upper face control (B, Y, Menu ...)
    Fist = 6,
    PatHand = 7, // an open hand over a sprout
    Watch = 8,
    Recenter = 9,
    MenuGrips = 10, // the two grips lettered L and R
    DPad = 11,
    KeyY = 12,
};

// One line of a section. A newline in `text` splits the main text from its
// detail text.
struct ControlLine {
    ControlLineKind kind = ControlLineKind::None;
    int32_t directions = 0; // arrow bits: 1 left, 2 right, 4 up, 8 down
    uint8_t pressed = 0;    // the stick or pad pressed in
    uint8_t held = 0;       // the control is held: the hold mark
    std::string text;
};

struct ControlsSection {
    const char* title = ""; // "BUTTONS" or "ALSO"
    std::vector<ControlLine> lines;
};

struct ControlsPage {
    std::string handLabel; // "Left hand" or "Right hand"
    std::string title;
    uint8_t hand = 0; // 0 left, 1 right
    int32_t family = 0;
    ControlLabel upperButton;
    ControlLabel lowerButton;
    std::vector<ControlsSection> sections;
};

// The two pages of a card; a hand without a page has an empty image.
struct ControlsCardImages {
    CardImage left;
    CardImage right;
};

// The pages of a card as data, by hand; a hand without a page has no
// sections and `present` false.
struct ControlsCardPages {
    ControlsPage pages[2];
    bool present[2] = {false, false};
};

void bw_comfort_controls_page_start(ControlsPage& page, const ControlsCardOptions& options, uint8_t hand,
                                    const char* title);
void bw_comfort_controls_throw_page(ControlsPage& page, const ControlsCardOptions& options, uint8_t hand);
void bw_comfort_controls_walk_page(ControlsPage& page, const ControlsCardOptions& options, uint8_t hand);
void bw_comfort_controls_one_hand_page(ControlsPage& page, const ControlsCardOptions& options, uint8_t hand);
// Which pages the options give, on which hand, with all their lines.
ControlsCardPages bw_comfort_controls_card_pages(const ControlsCardOptions& options);
// A page's own height before the card evens its pages out.
int32_t bw_comfort_controls_page_height(const ControlsPage& page);
CardImage bw_comfort_paint_controls_page(const ControlsPage& page, int32_t height);
// Both pages, painted at the taller page's height.
ControlsCardImages bw_comfort_build_controls_card(const ControlsCardOptions& options);
