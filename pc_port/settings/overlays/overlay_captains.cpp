// The Captains screen: each captain's model chosen from nine, by one player
// for both in turn, or in co-op by both players at once with a cursor and a
// ready flag each. The turning previews are queued while drawing and drawn
// after the overlay's flush.
#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <initializer_list>

#include "Game/hooks/overlays.h"
#include "pc_port/host/hooks/settings.h"
#include "pc_port/host/pc_host_seams.h"
#include "pc_port/host/pc_input.h"
#include "pc_port/settings/glass/glass_text.h"
#include "pc_port/settings/menu/menu_toolkit.h"
#include "pc_port/settings/overlays/overlay_screens.h"
#include "pc_port/settings/overlays/overlay_widgets.h"
#include "pc_port/settings/file/settings_file.h"
#include "pc_port/settings/menu/settings_menu_state.h"
#include "pc_port/settings/file/settings_store.h"

namespace {

// Runs a grid screen on which the models of two captains are picked, with all state held in this
// one object. overlay_captains_open loads the stored choices, and overlay_captains_input then runs
// either one_device_step or two_devices_step until close_with sets a result. Choices reach the
// settings store in start_run alone, so backing out leaves it as it was. Drawing queues model
// previews in the same state, and overlay_captains_draw_models must run after
// overlay_captains_draw to put them on the screen.
CaptainsState g_captains;
CaptainsState& st() { return g_captains; }
const OverlayCalls& calls() { return overlay_calls(); }
uint64_t now_ms() { return pc_host_get_seams().ticks_ms(); }

// A stored value that is kept as it is; overlay_captains_open lets captain 2 have it, while
// captain 1 falls back to 0.
constexpr int kNoChoice = -1;
constexpr int kDefaultCell = 1; // what captain 2's "none" stands for
constexpr int kGridColumns = 3;
constexpr uint32_t kWhite = 0xffffffffu;
constexpr uint8_t kPlayerColour[2][3] = {{235, 70, 60}, {70, 130, 245}};

constexpr const char* kPanelNames[kCaptainModels] = {"Kestor",        "Wemmet",        "President",
                                                     "Red Zibbet",    "Yellow Zibbet", "Blue Zibbet",
                                                     "Purple Zibbet", "White Zibbet",  "Gloamlet"};
constexpr const char* kGridLabels[kCaptainModels] = {"Kestor", "Wemmet", "Pres.", "Red",     "Yellow",
                                                     "Blue",   "Purple", "White", "Gloamlet"};

// Turns a choice into a grid cell that can index the name tables, so -1 becomes 1. Use it wherever
// a choice is drawn or the cursor is placed on it, since -1 would index before the arrays.
int cell_of(int choice) { return choice < 0 ? kDefaultCell : choice; }
// Cells are numbered row by row: cell 5 is row 1, column 2.
int row_of(int cell) { return cell / kGridColumns; }
int column_of(int cell) { return cell % kGridColumns; }

// Clearing `open` stops input and drawing, while the result stays readable until the screen is
// opened again.
void close_with(int result) {
    st().result = result;
    st().open = false;
}

// A choice changes only to another cell; "none" stays when its own cell 1
// is picked.
void store_choice(int captain, int cell) {
    int& choice = st().choice[captain];
    // Without this, confirming the cell on which "none" is shown would turn the stored -1 into 1,
    // and start_run would write that back.
    if (choice == kNoChoice && cell == kDefaultCell) return;
    if (choice != cell) choice = cell;
}

// Both the store and the menu's copy are written, so the two agree on the captains, and they are
// written before settings_save. Captain 2's choice is passed on raw and may be -1.
void start_run() {
    CaptainsState& s = st();
    settings_store.z2Captain1 = s.choice[0];
    settings_store.z2Captain2 = s.choice[1];
    settings_menu_copy.z2Captain1 = s.choice[0];
    settings_menu_copy.z2Captain2 = s.choice[1];
    // Captains count from 1 in this call but from 0 in `choice`.
    calls().setCaptainModel(1, s.choice[0]);
    calls().setCaptainModel(2, s.choice[1]);
    settings_save();
    close_with(kOverlayGoOn);
}

// One move of a cursor over the grid; false when Down left the bottom row.
struct Moves {
    bool left = false, right = false, up = false, down = false;
};
// Left and Right wrap within the row: Left on cell 3 gives 3 + (0 + 2) % 3 = 5. Both start from
// the column on entry, so Right wins if both are pressed. Up stops at the top row.
bool move_cursor(int* cell, const Moves& m) {
    const int row = row_of(*cell), column = column_of(*cell);
    if (m.left) *cell = row * kGridColumns + (column + 2) % kGridColumns;
    if (m.right) *cell = row * kGridColumns + (column + 1) % kGridColumns;
    if (m.up && row > 0) *cell -= kGridColumns;
    if (m.down) {
        // The row is the one on entry, and a sideways move made in the same step is kept even
        // though false is returned.
        if (row == 2) return false;
        *cell += kGridColumns;
    }
    return true;
}

// ---- two devices ----

struct PlayerPress {
    Moves moves;
    bool a = false, b = false, start = false;
};

// A press of a held button: down now and not at the last step.
bool latched(bool held, bool* latch) {
    // The latch has to follow the button on every step, released ones too. If a step left out the
    // call, a release could be missed and the next press lost.
    const bool press = held && !*latch;
    *latch = held;
    return press;
}

// Adds this pad's new presses to those already gathered, so several sources can feed one player.
// Without a pad everything counts as released, which clears the latches; a button held when a pad
// appears later is then a new press.
void controller_presses(SDL_GameController* pad, bool* latch, PlayerPress* p) {
    bool held[kCapButtons] = {};
    if (pad) {
        // The stick is reduced to one direction, past a threshold made from the dead zone setting,
        // and shares its latch with the D-pad. Holding the stick therefore moves the cursor once,
        // and it must come back before it moves again.
        const int32_t threshold = f1menu_stick_threshold(settings_store.stickDeadZone);
        const MenuDirection stick =
            f1menu_stick_direction(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX),
                                   SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY), threshold);
        held[kCapLeft] =
            SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_LEFT) || stick == MenuDirection::Left;
        held[kCapRight] =
            SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT) || stick == MenuDirection::Right;
        held[kCapUp] = SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_UP) || stick == MenuDirection::Up;
        held[kCapDown] =
            SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN) || stick == MenuDirection::Down;
        // A and B follow the player's pad bindings 0 and 1, whereas the directions and Start are
        // fixed buttons.
        held[kCapA] = pc_input_is_pad_control_down(pad, pc_input_get_pad_binding(0));
        held[kCapB] = pc_input_is_pad_control_down(pad, pc_input_get_pad_binding(1));
        held[kCapStart] = SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_START);
    }
    bool press[kCapButtons] = {};
    for (int i = 0; i < kCapButtons; ++i) press[i] = latched(held[i], &latch[i]);
    p->moves.left |= press[kCapLeft];
    p->moves.right |= press[kCapRight];
    p->moves.up |= press[kCapUp];
    p->moves.down |= press[kCapDown];
    p->a |= press[kCapA];
    p->b |= press[kCapB];
    p->start |= press[kCapStart];
}

// Stops at the first key that reports a press, so the keys after it are not asked in that call.
bool any_key(std::initializer_list<SDL_Scancode> keys) {
    for (SDL_Scancode k : keys)
        if (f1menu_key_pressed(k)) return true;
    return false;
}

void keyboard_presses(PlayerPress* p) {
    p->moves.left |= any_key({SDL_SCANCODE_LEFT, SDL_SCANCODE_A});
    p->moves.right |= any_key({SDL_SCANCODE_RIGHT, SDL_SCANCODE_D});
    p->moves.up |= any_key({SDL_SCANCODE_UP, SDL_SCANCODE_W});
    p->moves.down |= any_key({SDL_SCANCODE_DOWN, SDL_SCANCODE_S});
    p->a |= any_key({SDL_SCANCODE_RETURN, SDL_SCANCODE_SPACE});
    p->b |= any_key({SDL_SCANCODE_ESCAPE});
    p->start |= any_key({SDL_SCANCODE_TAB});
}

void menu_bit_presses(PlayerPress* p) {
    const uint16_t bits = overlay_menu_bits();
    p->moves.left |= (bits & kMenuVirtualLeft) != 0;
    p->moves.right |= (bits & kMenuVirtualRight) != 0;
    p->moves.up |= (bits & kMenuVirtualUp) != 0;
    p->moves.down |= (bits & kMenuVirtualDown) != 0;
    p->a |= (bits & kMenuVirtualAccept) != 0;
    p->b |= (bits & kMenuVirtualBack) != 0;
    p->start |= (bits & 0x1000u) != 0;
}

// The keyboard goes to exactly one player, and the menu bits go to player 1 in either case. Each
// player has a latch row of their own, so one player's held button does not hide the other's
// press.
void gather_two_devices(PlayerPress* p1, PlayerPress* p2) {
    CaptainsState& s = st();
    const bool p2Keyboard = calls().player2OnKeyboard();
    SDL_GameController* pad1 = calls().player1Pad();
    SDL_GameController* pad2 = calls().player2Pad();
    if (!p2Keyboard) keyboard_presses(p1);
    controller_presses(pad1, s.latch[0], p1);
    menu_bit_presses(p1);
    if (p2Keyboard) keyboard_presses(p2);
    // If both players resolve to the same pad, player 2 gets none; otherwise one press would act
    // for both.
    controller_presses(pad2 != pad1 ? pad2 : nullptr, s.latch[1], p2);
}

// The cursor moves before the pick, so Right and A in one step from cell 0 store cell 1. The
// return value of move_cursor is dropped because this mode has no focus on Start: Down on the
// bottom row does nothing.
void choose_step(int player, const PlayerPress& p) {
    CaptainsState& s = st();
    move_cursor(&s.cursors[player], p.moves);
    if (p.a || p.start) {
        store_choice(player, s.cursors[player]);
        s.ready[player] = true;
    }
}

void two_devices_step() {
    CaptainsState& s = st();
    PlayerPress p1, p2;
    gather_two_devices(&p1, &p2);
    // Read before this step's presses take effect. The press that makes the second player ready
    // therefore cannot also start the run; that takes a further press, from either player.
    const bool bothReady = s.ready[0] && s.ready[1];
    if (bothReady && (p1.a || p1.start || p2.a || p2.start)) {
        start_run();
        return;
    }
    // Player 1's B has two meanings: it leaves the screen while they are still choosing, and takes
    // back the choice once they are ready.
    if (!s.ready[0]) {
        if (p1.b) {
            close_with(kOverlayBackedOut);
            return;
        }
        choose_step(0, p1);
    } else if (p1.b) {
        s.ready[0] = false;
    }
    // Player 2 cannot leave the screen: B only takes back the choice.
    if (p2.b)
        s.ready[1] = false;
    else if (!s.ready[1])
        choose_step(1, p2);
}

// ---- one device ----

struct OneDeviceInput {
    Moves moves;
    bool a = false, back = false, start = false, captain1 = false, captain2 = false;
};

// Merges the keyboard, player 1's pad and the menu bits into one set of presses. It updates the
// shoulder and Start latches, so it should run once per step.
OneDeviceInput gather_one_device() {
    CaptainsState& s = st();
    SDL_GameController* pad = calls().player1Pad();
    const uint16_t bits = overlay_menu_bits();
    OneDeviceInput in;
    in.moves.left = f1menu_pad_left(pad) || any_key({SDL_SCANCODE_LEFT, SDL_SCANCODE_A});
    in.moves.right = f1menu_pad_right(pad) || any_key({SDL_SCANCODE_RIGHT, SDL_SCANCODE_D});
    in.moves.up = f1menu_pad_up(pad) || any_key({SDL_SCANCODE_UP, SDL_SCANCODE_W});
    in.moves.down = f1menu_pad_down(pad) || any_key({SDL_SCANCODE_DOWN, SDL_SCANCODE_S});
    in.a = f1menu_pad_action(pad, 0, int(MenuSlot::Accept)) || any_key({SDL_SCANCODE_RETURN, SDL_SCANCODE_SPACE}) ||
           (bits & kMenuVirtualAccept);
    in.back =
        f1menu_pad_action(pad, 1, int(MenuSlot::Back)) || any_key({SDL_SCANCODE_ESCAPE}) || (bits & kMenuVirtualBack);
    const bool startHeld = pad && SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_START);
    const bool lbHeld = pad && SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
    const bool rbHeld = pad && SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    // latched() stands on the left of `||` so that it runs even when Tab is pressed; the other way
    // round, Tab would skip the update of the latch.
    in.start = latched(startHeld, &s.startLatch) || any_key({SDL_SCANCODE_TAB});
    const bool q = any_key({SDL_SCANCODE_Q});
    // Both shoulder latches are updated in statements of their own, since inside the `||` below a
    // pressed Q or E would skip them.
    const bool lb = latched(lbHeld, &s.lbLatch);
    const bool e = any_key({SDL_SCANCODE_E});
    const bool rb = latched(rbHeld, &s.rbLatch);
    // Q wins over E and RB; LB over RB is this screen's own choice.
    in.captain1 = q || lb;
    in.captain2 = !in.captain1 && (e || rb);
    return in;
}

// Puts the cursor on the captain's present choice and brings the focus back from Start to the
// grid.
void edit_captain(int captain) {
    CaptainsState& s = st();
    s.editing = captain;
    s.startFocus = false;
    s.cursor = cell_of(s.choice[captain]);
}

// The switch of captain is handled first, so a move or pick in the same step already applies to
// the new captain. Every path that starts the run or backs out ends the step, so at most one of
// them happens.
void one_device_step() {
    CaptainsState& s = st();
    const OneDeviceInput in = gather_one_device();
    if (in.captain1 || in.captain2) edit_captain(in.captain1 ? 0 : 1);
    if (s.startFocus) {
        if (in.moves.up) {
            s.startFocus = false;
            // Up from Start enters the bottom row in the column the cursor last had: from cell 1
            // it goes to 2 * 3 + 1 = 7. The step then goes on, so A pressed together with Up picks
            // that cell.
            s.cursor = 2 * kGridColumns + column_of(s.cursor);
        } else {
            if (in.a || in.start)
                start_run();
            else if (in.back)
                close_with(kOverlayBackedOut);
            return;
        }
    } else if (!move_cursor(&s.cursor, in.moves)) {
        // Down has left the bottom row. A in this same step belongs to Start and begins the run
        // instead of picking a cell.
        s.startFocus = true;
        if (in.a || in.start)
            start_run();
        else if (in.back)
            close_with(kOverlayBackedOut);
        return;
    }
    // A pick hands over to the other captain, 0 to 1 and 1 to 0, so the focus does not go to Start
    // by itself. A also wins over Start and Back pressed in the same step.
    if (in.a) {
        store_choice(s.editing, s.cursor);
        edit_captain(1 - s.editing);
        return;
    }
    // Start works from the grid too, with the choices already picked; the cell under the cursor is
    // not taken.
    if (in.start)
        start_run();
    else if (in.back)
        close_with(kOverlayBackedOut);
}

// ---- drawing ----

uint32_t player_colour(int p, uint8_t alpha, int thirds = 3) {
    // `thirds` darkens the colour for the lower end of a fill: with 2, the 235 of player 1 becomes
    // 235 * 2 / 3 = 156. The product is an int, so it does not overflow before the division.
    const uint8_t* c = kPlayerColour[p];
    return menu_rgba(uint8_t(c[0] * thirds / 3), uint8_t(c[1] * thirds / 3), uint8_t(c[2] * thirds / 3), alpha);
}

// The panel or player whose choice is being made now.
bool choosing(int p) {
    // With one device neither captain counts as choosing while Start has the focus, so both panels
    // dim and the markers rest on the choices.
    const CaptainsState& s = st();
    if (s.twoDevices) return !s.ready[p];
    return s.editing == p && !s.startFocus;
}
int cursor_cell(int p) {
    const CaptainsState& s = st();
    return s.twoDevices ? s.cursors[p] : s.cursor;
}

// Previews beyond the limit are dropped without notice. One draw queues two panels and one per
// cell, so kCaptainPreviewLimit has to cover kCaptainModels + 2.
void queue_preview(const CaptainPreview& p) {
    CaptainsState& s = st();
    if (s.previewCount < kCaptainPreviewLimit) s.previews[s.previewCount++] = p;
}

// The panels stand on either side of the grid: with cx 320 they begin at 14 and 476, each 150
// wide.
void draw_panel(int p, int32_t cx, int32_t cy) {
    const CaptainsState& s = st();
    const int32_t left = cx - 306 + 462 * p;
    const bool active = choosing(p);
    if (glass_font_ready()) {
        const uint8_t alpha = active ? 200 : 90;
        glass_draw_tinted_fill(left + 3, cy - 155, 144, 266, player_colour(p, alpha), player_colour(p, alpha, 2));
        glass_draw_panel(left, cy - 158, 150, 272, GlassPanel::Frame);
    } else {
        overlay_draw_box(left, cy - 158, left + 150, cy + 114, OverlayBox::Frame, player_colour(p, 230, 1));
    }
    const int32_t mid = left + 75;
    const char* title = p == 0 ? "Captain 1" : "Captain 2";
    overlay_text_centred(mid, cy - 140, title, active ? kHighlightGold : kWhite, overlay_fit_size(title, 15, 7, 134),
                         21);
    // Captain 2's "none" shows the name and model of cell 1 here.
    const int model = cell_of(s.choice[p]);
    const char* name = kPanelNames[model];
    overlay_text_centred(mid, cy + 84, name, kWhite, overlay_fit_size(name, 12, 7, 134), 17);
    if (s.twoDevices) {
        const char* tag = s.ready[p] ? (p == 0 ? "P1 ready" : "P2 ready") : (p == 0 ? "P1" : "P2");
        overlay_text_centred(mid, cy - 120, tag, s.ready[p] ? kHighlightGold : kHelpGrey,
                             overlay_fit_size(tag, 11, 7, 134), 15);
    }
    // Queued rather than drawn, because the models have to come after the overlay's flush. Captain
    // 2's panel alone can be tinted, to tell two equal models apart.
    queue_preview({model, left + 8, cy - 112, 134, 188, true, p == 1 && s.tintOn});
}

// Cells are 92 by 88 on a pitch of 96 by 92: with the centre at 320, 240, cell 5 has its corner at
// 370, 174.
void draw_cell(int i, int32_t cx, int32_t cy) {
    const CaptainsState& s = st();
    const int32_t gx = cx - 142 + 96 * column_of(i), gy = cy - 158 + 92 * row_of(i);
    // Captain 1's choice is never -1 after opening and compares directly; captain 2's goes through
    // cell_of so that "none" marks cell 1.
    const bool by1 = s.choice[0] == i, by2 = cell_of(s.choice[1]) == i;
    const bool chosen = by1 || by2;
    if (glass_font_ready()) {
        if (chosen) {
            const uint32_t top = by1 && by2 ? menu_rgba(170, 90, 200, 235)
                                 : by1      ? menu_rgba(240, 95, 80, 235)
                                            : menu_rgba(80, 140, 245, 235);
            const uint32_t bottom = by1 && by2 ? menu_rgba(127, 67, 150, 235)
                                    : by1      ? menu_rgba(180, 71, 60, 235)
                                               : menu_rgba(60, 105, 183, 235);
            glass_draw_tinted_fill(gx + 3, gy + 3, 86, 82, top, bottom);
        }
        // The cursor fills are see-through and come after the chosen fill, so a chosen cell still
        // shows beneath them. The frame comes last to keep its edge clear.
        if (choosing(0) && cursor_cell(0) == i && (s.twoDevices || s.editing == 0))
            glass_draw_tinted_fill(gx + 3, gy + 3, 86, 82, menu_rgba(255, 120, 105, 170), menu_rgba(191, 90, 78, 170));
        if (choosing(1) && cursor_cell(1) == i && (s.twoDevices || s.editing == 1))
            glass_draw_tinted_fill(gx + 3, gy + 3, 86, 82, menu_rgba(110, 165, 255, 170), menu_rgba(82, 123, 191, 170));
        glass_draw_panel(gx, gy, 92, 88, GlassPanel::Frame);
    } else {
        overlay_draw_box(gx, gy, gx + 92, gy + 88, OverlayBox::Frame, chosen ? kOverlayChosenFill : kOverlayIdleFill);
    }
    const char* label = kGridLabels[i];
    overlay_text_centred(gx + 46, gy + 66, label, chosen ? kWhite : kHelpGrey, overlay_fit_size(label, 11, 7, 84), 15);
    queue_preview({i, gx + 10, gy + 4, 72, 62, false, false});
}

void draw_markers(int32_t cx, int32_t cy) {
    // The angle comes from the clock, 4 units a second, so the speed does not depend on the frame
    // rate and both markers turn together.
    const float angle = float(now_ms()) * 0.004f;
    for (int p = 0; p < 2; ++p) {
        int32_t x = 0, y = 0;
        bool turning = false;
        overlay_captains_marker(p, cx, cy, &x, &y, &turning);
        glass_draw_spinning_dot(x, y, turning ? 17 : 13, turning ? angle : 0.0f, player_colour(p, 255));
    }
}

void draw_start(int32_t cx, int32_t cy) {
    const CaptainsState& s = st();
    // Start lights up when a press of A would begin the run: both players ready, or the focus on
    // it.
    const bool target = s.twoDevices ? s.ready[0] && s.ready[1] : s.startFocus;
    overlay_draw_box(cx - 110, cy + 128, cx + 110, cy + 166, target ? OverlayBox::Gold : OverlayBox::Frame,
                     target ? kOverlayFocusFill : kOverlayIdleFill);
    if (target) overlay_draw_marker(cx - 126, cy + 137, 14);
    overlay_text_centred(cx, cy + 137, "Start", target ? kWhite : kHelpGrey, 14, 20);
}

} // namespace

CaptainsState& overlay_captains_state() { return g_captains; }
// Values outside the table are brought to its ends first: 12 gives the name of model 8, and -5
// becomes -1 and so gives that of cell 1.
const char* overlay_captain_panel_name(int model) { return kPanelNames[cell_of(std::clamp(model, -1, 8))]; }

// Fills `rgb` with white before any test, so it holds usable factors even when the answer is
// false. A tint needs both captains on the same non-creature model; choices 1 and -1 count as the
// same, since both mean cell 1.
bool overlay_captains_tint(int first, int second, float rgb[3]) {
    const int a = cell_of(first), b = cell_of(second);
    rgb[0] = rgb[1] = rgb[2] = 1.0f;
    if (a != b || calls().modelIsCreature(a)) return false;
    if (a == 1) {
        rgb[0] = 1.0f, rgb[1] = 0.47f, rgb[2] = 0.43f;
    } else {
        rgb[0] = 0.35f, rgb[1] = 0.59f, rgb[2] = 1.0f;
    }
    return true;
}

// A marker follows the cursor while its player is choosing and sits on the stored choice
// otherwise. The two use opposite corners of a cell, 12 and 80 from its left edge, so they stay
// apart on a shared one.
void overlay_captains_marker(int p, int32_t cx, int32_t cy, int32_t* x, int32_t* y, bool* turning) {
    const CaptainsState& s = st();
    *turning = choosing(p);
    int cell = *turning ? cursor_cell(p) : s.choice[p];
    // Reached for captain 2's "none" while they are not choosing: the marker waits above the grid
    // instead of claiming cell 1.
    if (cell < 0) {
        *x = cx - 34 + 68 * p;
        *y = cy - 146;
        return;
    }
    const int32_t gx = cx - 142 + 96 * column_of(cell), gy = cy - 158 + 92 * row_of(cell);
    *x = gx + (p == 0 ? 12 : 80);
    *y = gy + 12;
}

void overlay_captains_open() {
    CaptainsState& s = st();
    const int first = settings_store.z2Captain1, second = settings_store.z2Captain2;
    // Stored values outside the grid are replaced, since the choice indexes the name tables:
    // captain 1 falls back to 0, captain 2 to "none".
    s.choice[0] = first >= 0 && first < kCaptainModels ? first : 0;
    s.choice[1] = second >= -1 && second < kCaptainModels ? second : kNoChoice;
    s.open = true;
    s.armed = false;
    s.result = kOverlayStillOpen;
    s.editing = 0;
    s.cursor = s.choice[0];
    s.twoDevices = calls().coopStage();
    // With one device the focus begins on Start, so a single A accepts the stored choices.
    s.startFocus = !s.twoDevices;
    s.ready[0] = s.ready[1] = false;
    s.cursors[0] = cell_of(s.choice[0]);
    s.cursors[1] = cell_of(s.choice[1]);
    // Everything held as the screen opens counts as already pressed.
    for (auto& player : s.latch)
        for (bool& l : player) l = true;
    s.lbLatch = s.rbLatch = s.startLatch = true;
    s.previewCount = 0;
    f1menu_reset_key_repeat();
}

bool overlay_captains_is_open() { return st().open; }
int overlay_captains_result() { return st().result; }

void overlay_captains_input() {
    CaptainsState& s = st();
    if (!s.open) return;
    if (s.twoDevices) {
        two_devices_step();
        return;
    }
    if (!s.armed) {
        // With one device, input waits until the buttons that may have opened the screen are
        // released. The arming step itself handles no press. Two devices skip this, as the latches
        // set on opening already do that for the pads.
        if (!overlay_ready_to_arm()) return;
        s.armed = true;
        f1menu_reset_key_repeat();
        return;
    }
    one_device_step();
}

void overlay_captains_draw() {
    CaptainsState& s = st();
    // Cleared before the early return, so a closed screen or a missing font leaves no old previews
    // for overlay_captains_draw_models.
    s.previewCount = 0;
    if (!s.open || !f1menu_load_console_font()) return;
    int32_t w = 0, h = 0;
    overlay_layout_size(&w, &h);
    // Kept for the later model pass, which has to place its rectangles in the same layout.
    s.layoutW = w;
    s.layoutH = h;
    const int32_t cx = w / 2, cy = h / 2;
    f1menu_draw_panel(cx - 318, cy - 228, 636, 456, 22);
    overlay_draw_title_plate(&glass_canvas(), cx - 318, cy - 228, 636, "Captains");
    // Must come before draw_panel, which reads tintOn when it queues captain 2's preview.
    s.tintOn = overlay_captains_tint(s.choice[0], s.choice[1], s.tint);
    draw_panel(0, cx, cy);
    draw_panel(1, cx, cy);
    for (int i = 0; i < kCaptainModels; ++i) draw_cell(i, cx, cy);
    if (glass_font_ready()) draw_markers(cx, cy);
    draw_start(cx, cy);
    overlay_draw_glyph_help(cx, cy + 182,
                            s.twoDevices ? "Each player: A: pick    B: change    Both ready: A / Start"
                                         : "A: pick    L/R: switch captain    Start: go    B: back",
                            kHelpGrey, 576);
}

void overlay_captains_draw_models() {
    const CaptainsState& s = st();
    // previewBegin is asked last, so no pass begins when there is nothing to draw. If it answers
    // false, previewEnd is not called either.
    if (!s.open || s.previewCount == 0 || !calls().previewBegin()) return;
    for (int i = 0; i < s.previewCount; ++i) {
        const CaptainPreview& p = s.previews[i];
        calls().previewDraw(p.model, p.x, p.y, p.w, p.h, s.layoutW, s.layoutH, p.turning, p.tinted ? s.tint : nullptr);
    }
    calls().previewEnd();
}
