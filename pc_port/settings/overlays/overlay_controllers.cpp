// The Controllers screen: before a co-op story run each player claims an
// input device by pressing something on it, then Start or Reassign.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <cstdlib>

#include "pc_port/host/hooks/settings.h"
#include "pc_port/host/pc_host_seams.h"
#include "pc_port/host/pc_input.h"
#include "pc_port/settings/glass/glass_text.h"
#include "pc_port/settings/menu/menu_toolkit.h"
#include "pc_port/settings/overlays/overlay_screens.h"
#include "pc_port/settings/overlays/overlay_widgets.h"
#include "pc_port/settings/file/settings_store.h"
#include "Game/hooks/overlays.h"

namespace {

// Takes input devices for two players through three stages held in one shared state: stage 0 waits
// for player 1's press, stage 1 for player 2's, and stage 2 lets either player pick Start or
// Reassign. overlay_controllers_open resets the state and must come first; after that each
// overlay_controllers_input call runs one step for the current stage, and overlay_controllers_draw
// only reads the state. Assignments and device events go through the overlay call table. When the
// screen closes, the outcome stays in result for overlay_controllers_result.
ControllersState g_controllers;
ControllersState& st() { return g_controllers; }
const OverlayCalls& calls() { return overlay_calls(); }
uint64_t now_ms() { return pc_host_get_seams().ticks_ms(); }

constexpr uint64_t kOpenLockMs = 300;
constexpr uint64_t kAssignLockMs = 400;
// The first two stages double as player indices: take_press uses the stage to index kind and id
// and moves on with player + 1, so the values must stay 0, 1, 2.
constexpr int kWaitPlayer1 = 0, kWaitPlayer2 = 1, kConfirmPage = 2;
constexpr int kChooseStart = 0; // else 1, Reassign
constexpr const char* kPlayerNames[2] = {"Kestor", "Wemmet"};
constexpr uint32_t kWhite = 0xffffffffu;

// The confirm page's repeat slots, apart from the helpers' own.
enum class ConfirmSlot : int { Left = 6, Right = 7, Confirm = 8, Back = 9 };

void close_with(int result) {
    st().result = result;
    st().open = false;
}

// Serves both opening and Reassign. Dropping the queued device events and setting the lock keep
// the press that led here from being claimed at once as player 1's device.
void start_over(uint64_t lockMs) {
    ControllersState& s = st();
    s.stage = kWaitPlayer1;
    s.kind[0] = s.kind[1] = DeviceKind::None;
    s.id[0] = s.id[1] = -1;
    s.choice = kChooseStart;
    calls().resetPlayerDevices();
    calls().forgetDeviceEvents();
    s.lockUntilMs = now_ms() + lockMs;
    f1menu_reset_key_repeat();
}

bool back_pressed() { return f1menu_key_pressed(SDL_SCANCODE_ESCAPE) || (overlay_menu_bits() & kMenuVirtualBack); }

// The id is SDL's joystick instance id, not a device index. Negative means no controller, and SDL
// itself gives null for an instance that is not open.
SDL_GameController* controller_of(int id) {
    return id >= 0 ? SDL_GameControllerFromInstanceID(SDL_JoystickID(id)) : nullptr;
}

// A device press in stages 0 and 1: recorded for the player asked, unless it
// may not be theirs.
void take_press(DeviceKind kind, int id) {
    ControllersState& s = st();
    if (kind == DeviceKind::Controller) {
        // Holding the back binding while pressing another button backs out.
        SDL_GameController* pad = controller_of(id);
        if (pad && pc_input_is_pad_control_down(pad, pc_input_get_pad_binding(1))) {
            close_with(kOverlayBackedOut);
            return;
        }
        // One pad cannot serve both players. If player 1 holds id 3, another press from id 3
        // changes nothing and the wait goes on, while id 5 is accepted.
        if (s.stage == kWaitPlayer2 && s.kind[0] == DeviceKind::Controller && s.id[0] == id) return;
    }
    // The keyboard counts as a single device, so the kind alone decides and no id is compared.
    if (kind == DeviceKind::Keyboard && s.stage == kWaitPlayer2 && s.kind[0] == DeviceKind::Keyboard) return;
    const int player = s.stage;
    s.kind[player] = kind;
    s.id[player] = kind == DeviceKind::Controller ? id : -1;
    calls().assignPlayerDevice(player, int(kind), s.id[player]);
    s.stage = player + 1;
    // The lock and the emptied queue stop one press from counting twice, which matters most after
    // player 2's claim, where a held button could otherwise confirm Start straight away.
    calls().forgetDeviceEvents();
    s.lockUntilMs = now_ms() + kAssignLockMs;
    s.choice = kChooseStart;
    f1menu_reset_key_repeat();
}

void waiting_step() {
    int kind = 0, id = -1;
    // The event is taken before any test, so a press made during the lock is used up rather than
    // kept until the lock ends.
    const bool pressed = calls().takeDeviceEvent(&kind, &id);
    // Back is tested ahead of both the lock and the claim: it works during the lock, and Escape
    // closes the screen instead of claiming the keyboard.
    if (back_pressed()) {
        close_with(kOverlayBackedOut);
        return;
    }
    if (!pressed || now_ms() < st().lockUntilMs) return;
    if (kind == int(DeviceKind::Keyboard) || kind == int(DeviceKind::Controller)) take_press(DeviceKind(kind), id);
}

// Left, right, confirm and back of one player's controller.
struct PadPress {
    bool left = false, right = false, confirm = false, back = false;
};
PadPress pad_press(SDL_GameController* pad) {
    PadPress p;
    if (!pad) return p;
    const int32_t threshold = f1menu_stick_threshold(settings_store.stickDeadZone);
    const int32_t x = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX);
    const int32_t y = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY);
    // The stick counts only when it leans at least as far sideways as up or down. With a threshold
    // of 12000, x = -20000 and y = 15000 is a left, but y = 25000 makes it neither left nor right.
    const bool pushed = std::abs(x) > threshold && std::abs(x) >= std::abs(y);
    p.left = SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_LEFT) || (pushed && x < 0);
    p.right = SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT) || (pushed && x > 0);
    p.confirm = pc_input_is_pad_control_down(pad, pc_input_get_pad_binding(0));
    p.back = pc_input_is_pad_control_down(pad, pc_input_get_pad_binding(1));
    return p;
}

void confirm_step() {
    ControllersState& s = st();
    const uint64_t now = now_ms();
    const PadPress a = pad_press(calls().player1Pad());
    SDL_GameController* p2 = calls().player2Pad();
    // If both players resolve to the same pad, it is read once and player 2's part stays empty.
    const PadPress b = p2 != calls().player1Pad() ? pad_press(p2) : PadPress{};
    const uint16_t bits = overlay_menu_bits();
    const bool left = f1menu_key_pressed(SDL_SCANCODE_LEFT) || f1menu_key_pressed(SDL_SCANCODE_A) ||
                      f1menu_key_repeat(a.left || b.left, int(ConfirmSlot::Left), now) || (bits & kMenuVirtualLeft);
    const bool right = f1menu_key_pressed(SDL_SCANCODE_RIGHT) || f1menu_key_pressed(SDL_SCANCODE_D) ||
                       f1menu_key_repeat(a.right || b.right, int(ConfirmSlot::Right), now) ||
                       (bits & kMenuVirtualRight);
    const bool confirm = f1menu_key_pressed(SDL_SCANCODE_RETURN) || f1menu_key_pressed(SDL_SCANCODE_SPACE) ||
                         f1menu_key_repeat(a.confirm || b.confirm, int(ConfirmSlot::Confirm), now) ||
                         (bits & kMenuVirtualAccept);
    const bool back = back_pressed() || f1menu_key_repeat(a.back || b.back, int(ConfirmSlot::Back), now);
    // This page reads keys and pads directly, so queued device events are dropped on each step and
    // cannot build up for a later claim.
    calls().forgetDeviceEvents();
    // Unlike in the waiting stages, the lock here holds back every action, back included.
    if (now < s.lockUntilMs) return;
    if (left || right) {
        // With two choices either direction flips between 0 and 1. A direction also wins over a
        // confirm or back in the same step.
        s.choice = 1 - s.choice;
        return;
    }
    if (confirm) {
        if (s.choice == kChooseStart)
            close_with(kOverlayGoOn);
        else
            start_over(kOpenLockMs);
        return;
    }
    if (back) close_with(kOverlayBackedOut);
}

// A player whose turn has not come still has kind None and gets "-", so during stage 0 the rows
// read "press a button" and "-".
void device_text(int player, char* out, size_t size) {
    const ControllersState& s = st();
    if (s.stage == player) {
        std::snprintf(out, size, "press a button");
        return;
    }
    switch (s.kind[player]) {
    case DeviceKind::Keyboard: std::snprintf(out, size, "Keyboard"); return;
    case DeviceKind::Controller: {
        const char* name = calls().controllerName(s.id[player]);
        std::snprintf(out, size, "%s", name && *name ? name : "Controller");
        return;
    }
    default: std::snprintf(out, size, "-"); return;
    }
}

void draw_confirm_buttons(int32_t cx, int32_t cy) {
    static constexpr const char* kLabels[2] = {"Start", "Reassign"};
    // Each box is 220 wide with a gap of 20 between them: for cx = 400, Start spans 170 to 390 and
    // Reassign 410 to 630.
    for (int c = 0; c < 2; ++c) {
        const int32_t bx = c == 0 ? cx - 120 : cx + 120;
        const bool chosen = st().choice == c;
        overlay_draw_box(bx - 110, cy + 5, bx + 110, cy + 45, chosen ? OverlayBox::Gold : OverlayBox::Frame,
                         chosen ? kOverlayFocusFill : kOverlayIdleFill);
        if (chosen) overlay_draw_marker(bx - 126, cy + 15, 14);
        overlay_text_centred(bx, cy + 15, kLabels[c], chosen ? kWhite : kHelpGrey, 14, 20);
    }
}

} // namespace

ControllersState& overlay_controllers_state() { return g_controllers; }

void overlay_controllers_open() {
    ControllersState& s = st();
    s.open = true;
    s.result = kOverlayStillOpen;
    start_over(kOpenLockMs);
}

bool overlay_controllers_is_open() { return st().open; }

// The controller count is asked afresh on each call, so player 2's text can change while the
// screen waits.
const char* overlay_controllers_prompt() {
    if (st().stage == kWaitPlayer1) return "Player 1: press a key or a controller button.";
    if (st().stage == kConfirmPage) return "";
    return calls().controllerCount() > 0 ? "Player 2: press a button on another controller."
                                         : "Connect a controller for Player 2.";
}
int overlay_controllers_result() { return st().result; }

void overlay_controllers_input() {
    if (!st().open) return;
    // The stage is read once per call, so the press that completes player 2's claim never reaches
    // confirm_step in the same call.
    if (st().stage == kConfirmPage)
        confirm_step();
    else
        waiting_step();
}

void overlay_controllers_draw() {
    const ControllersState& s = st();
    if (!s.open || !f1menu_load_console_font()) return;
    int32_t w = 0, h = 0;
    overlay_layout_size(&w, &h);
    const int32_t cx = w / 2, cy = h / 2;
    f1menu_draw_panel(cx - 280, cy - 165, 560, 330, 22);
    overlay_draw_title_plate(&glass_canvas(), cx - 280, cy - 165, 560, "Controllers");
    for (int p = 0; p < 2; ++p) {
        char device[96], line[160];
        device_text(p, device, sizeof device);
        std::snprintf(line, sizeof line, "Player %d (%s):  %s", p + 1, kPlayerNames[p], device);
        // The gold row is the player being waited for. On the confirm page the stage is 2, which
        // matches neither row.
        overlay_text_centred(cx, cy - 85 + 30 * p, line, s.stage == p ? kHighlightGold : kLightText, 12, 18);
    }
    if (s.stage == kConfirmPage) {
        draw_confirm_buttons(cx, cy);
    } else {
        overlay_text_centred(cx, cy + 15, overlay_controllers_prompt(), kHelpGrey, 12, 18);
    }
    overlay_draw_glyph_help(cx, cy + 119,
                            s.stage == kConfirmPage ? "Left/Right: choose    A: confirm    B: back" : "B / Esc: back",
                            kHelpGrey, 500);
}
