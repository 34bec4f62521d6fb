// The event pump: SDL events, hot keys, the control modes and the mouse, and
// the keyboard, mouse and controllers written into pad channels 0 and 1.
#include "pc_port/host/pc_input.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "pc_port/host/hooks/modes.h"
#include "pc_port/host/hooks/settings.h"
#include "pc_port/host/pc_gyro.h"
#include "pc_port/host/pc_host_seams.h"
#include "pc_port/host/pc_input_internal.h"
#include "pc_port/host/pc_video.h"

namespace {

// Bounds the aiming motion that piles up between clears, in either direction on each axis.
constexpr float kCursorLimit = 4096.0f;

// Everything the pump keeps between calls; pc_input_reset_pump_state puts it
// back to this.
struct PumpState {
    int control_mode = PC_CONTROL_CLASSIC;
    // Whether the mouse is meant to be captured. SDL's own state can drift from it, so read_mouse
    // and the focus event apply it again.
    bool relative_mode = false;
    // Set from outside through pc_input_set_menu_open and decides who has the mouse. menu_captured
    // is polled anew at each pad write and decides whether the pads are blanked.
    bool menu_open = false;
    bool menu_captured = false;
    float sensitivity = 2.0f;
    float cursor_dx = 0.0f, cursor_dy = 0.0f;
    // Turning adds up here within -1..1 until a take empties it.
    float view_yaw[2] = {0, 0};
    float view_pitch[2] = {0, 0};
    // A level that each set replaces, not a sum; reading it leaves it in place.
    float free_cam_vertical[2] = {0, 0};
    int wheel_steps = 0;
    uint32_t mouse_clicks = 0;
    // The last device press: a counter that each press moves on, and the one
    // last taken.
    uint32_t device_event_counter = 0;
    // Equal to the counter when nothing new has happened, so a press is pending exactly while the
    // two differ.
    uint32_t device_event_taken = 0;
    int device_event_kind = 0;
    int device_event_id = -1;
    // Presses latched until taken, and last frame's buttons for the edges.
    bool lock_on_latch[2] = {false, false};
    bool swarm_latch[2] = {false, false};
    bool prev_lock_on[2] = {false, false};
    bool prev_swarm[2] = {false, false};
    bool prev_first_person[2] = {false, false};
    // One flag for both sources, the keyboard's key and player 1's controller, since they share
    // one recentre request.
    bool prev_recentre = false;
    bool swarm_held[2] = {false, false};
    bool debug_day_end = false;
    uint32_t debug_day_end_time = 0;
    int current_player = 0;
} g_pump;

// The current player for the length of one read; outside a read it is 0.
class PlayerRead {
public:
    // The destructor goes back to 0, not to the player set before, so two reads must not nest: the
    // inner one would end the outer one's player early. Copying is deleted for the same reason.
    explicit PlayerRead(int player) { g_pump.current_player = player; }
    ~PlayerRead() { g_pump.current_player = 0; }
    PlayerRead(const PlayerRead&) = delete;
    PlayerRead& operator=(const PlayerRead&) = delete;
};

// Everything but 1 counts as player 0, so -1 or 2 still indexes the two-entry arrays within
// bounds.
int clamp_player(int player) { return player == 1 ? 1 : 0; }

float clamp_unit(float v) { return std::clamp(v, -1.0f, 1.0f); }

void clear_cursor() { g_pump.cursor_dx = g_pump.cursor_dy = 0.0f; }

void set_sdl_relative(bool on) { SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE); }

// Reads the motion and drops it, so that movement from before a capture doesn't turn up as a jump
// in the next read.
void discard_pending_motion() {
    int dx = 0, dy = 0;
    pc_host_get_seams().relative_mouse_motion(&dx, &dy);
}

// Does nothing when the calling thread has no current GL window.
void warp_to_centre() {
    if (SDL_Window* window = SDL_GL_GetCurrentWindow())
        SDL_WarpMouseInWindow(window, pc_video_get_window_width() / 2, pc_video_get_window_height() / 2);
}

// Only the latest press is kept: kind and id are overwritten, and the counter tells a taker that
// something new came, even when the same key is pressed twice.
void note_device_event(int kind, int id) {
    ++g_pump.device_event_counter;
    g_pump.device_event_kind = kind;
    g_pump.device_event_id = id;
}

// SDL's desktop fullscreen flag contains the SDL_WINDOW_FULLSCREEN bit, so this one test covers
// both kinds of fullscreen.
bool window_fullscreen() {
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    return window && (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN);
}

void handle_key_down(const SDL_KeyboardEvent& key) {
    const bool repeat = key.repeat != 0;
    const SDL_Scancode sc = key.keysym.scancode;
    // A held key counts once, and Escape leaves the recorded press as it was.
    if (!repeat && sc != SDL_SCANCODE_ESCAPE) note_device_event(PC_DEVICE_EVENT_KEYBOARD, -1);

    switch (sc) {
    case SDL_SCANCODE_TAB:
        // Tab hands the mouse back or captures it again, but only where capture has a use: in
        // Mouse Cursor mode, with no menu open and no speedrun running.
        if (!speedrun_active() && g_pump.control_mode == PC_CONTROL_MOUSE_CURSOR && !g_pump.menu_open) {
            g_pump.relative_mode = !g_pump.relative_mode;
            set_sdl_relative(g_pump.relative_mode);
            clear_cursor();
            if (!g_pump.relative_mode) warp_to_centre();
            std::printf("[PC Port] Mouse relative mode: %s\n", g_pump.relative_mode ? "ON" : "OFF");
        }
        break;
    case SDL_SCANCODE_ESCAPE:
        // Releases the capture without leaving Mouse Cursor mode; a later click or Tab can take
        // the mouse again.
        if (g_pump.relative_mode) {
            g_pump.relative_mode = false;
            set_sdl_relative(false);
            clear_cursor();
            warp_to_centre();
            std::printf("[PC Port] Mouse relative mode: OFF (Escape)\n");
        }
        break;
    case SDL_SCANCODE_F11:
        // Without the repeat check a held F11 would flip between window and fullscreen at every
        // key repeat.
        if (!repeat)
            pc_video_set_display_mode(window_fullscreen() ? PC_DISPLAY_WINDOWED : PC_DISPLAY_DESKTOP_FULLSCREEN);
        break;
    case SDL_SCANCODE_F9:
        if (!repeat) {
            g_pump.debug_day_end = true;
            // The time lets pc_input_take_debug_day_end drop a request that nobody took soon
            // enough.
            g_pump.debug_day_end_time = pc_host_get_seams().ticks_ms();
            std::printf("[PC DBG] F9: forzando fin del dia\n");
        }
        break;
    case SDL_SCANCODE_F2:
        if (!g_pump.menu_open) {
            // Steps between the two modes: (0 + 1) % 2 = 1 and (1 + 1) % 2 = 0.
            g_pump.control_mode = (g_pump.control_mode + 1) % 2;
            std::printf("[PC Port] Control mode set to %d\n", g_pump.control_mode);
            clear_cursor();
            g_pump.relative_mode = g_pump.control_mode == PC_CONTROL_MOUSE_CURSOR;
            set_sdl_relative(g_pump.relative_mode);
            std::printf("[PC Port] Control mode: %s\n",
                        g_pump.control_mode == PC_CONTROL_MOUSE_CURSOR ? "Mouse Cursor" : "Classic");
        }
        break;
    default: break;
    }
}

void handle_event(const SDL_Event& e) {
    switch (e.type) {
    case SDL_QUIT: pc_video_note_quit(); break;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_RESIZED:
        // SDL can send both events for one resize, so the video side may be told the same size
        // twice.
        case SDL_WINDOWEVENT_SIZE_CHANGED: pc_video_note_resized(e.window.data1, e.window.data2); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            // Motion gathered around a focus change is dropped, and the wanted capture is applied
            // again unless a menu has the mouse.
            clear_cursor();
            if (!g_pump.menu_open) set_sdl_relative(g_pump.relative_mode);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST: clear_cursor(); break;
        default: break;
        }
        break;
    case SDL_KEYDOWN: handle_key_down(e.key); break;
    case SDL_TEXTINPUT: overlay_seed_text_input(e.text.text); break;
    case SDL_MOUSEBUTTONDOWN:
        // Button n sets bit n - 1: the right button, 3, adds 1 << 2 = 4. The range check also
        // keeps the shift from going negative.
        if (e.button.button >= 1 && e.button.button <= 8) g_pump.mouse_clicks |= 1u << (e.button.button - 1);
        // A click takes back a mouse that Tab or Escape released. Clicks that SDL makes up from
        // touches don't capture, and the click that captures is still recorded in mouse_clicks.
        if (!g_pump.menu_open && !speedrun_active() && g_pump.control_mode == PC_CONTROL_MOUSE_CURSOR &&
            !g_pump.relative_mode && e.button.which != SDL_TOUCH_MOUSEID) {
            g_pump.relative_mode = true;
            set_sdl_relative(true);
            discard_pending_motion();
            clear_cursor();
        }
        break;
    case SDL_MOUSEWHEEL:
        // With a flipped wheel SDL reports the opposite sign, so y = -1 adds one step up. Steps
        // add up until they are taken.
        g_pump.wheel_steps += e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
        break;
    case SDL_CONTROLLERBUTTONDOWN: note_device_event(PC_DEVICE_EVENT_CONTROLLER, int(e.cbutton.which)); break;
    // SDL puts a device index in `which` when a controller is added but an instance id when it is
    // removed; the two calls expect exactly that.
    case SDL_CONTROLLERDEVICEADDED: pc_input_controller_added(e.cdevice.which); break;
    case SDL_CONTROLLERDEVICEREMOVED: pc_input_controller_removed(e.cdevice.which); break;
    default: break;
    }
}

struct KeyboardPad {
    pc_pad_status values{};
    bool active = false;
};

// The keyboard's (and mouse buttons') share of a pad: digital actions and
// the stick directions.
KeyboardPad read_keyboard(const uint8_t* keys, int key_count, uint32_t mouse) {
    KeyboardPad kb;
    auto on = [&](int action) { return pc_input_action_keys_active(action, keys, key_count, mouse); };
    pc_pad_status& v = kb.values;
    for (const pc_digital_action& d : pc_digital_actions)
        if (on(d.action)) pc_press_digital(v, d);
    // Opposite directions cancel: right alone gives 127, left alone -127, both 127 * (1 - 1) = 0.
    v.stick_x = int8_t(127 * (int(on(PC_ACTION_STICK_RIGHT)) - int(on(PC_ACTION_STICK_LEFT))));
    v.stick_y = int8_t(127 * (int(on(PC_ACTION_STICK_UP)) - int(on(PC_ACTION_STICK_DOWN))));
    v.substick_x = int8_t(127 * (int(on(PC_ACTION_CSTICK_RIGHT)) - int(on(PC_ACTION_CSTICK_LEFT))));
    v.substick_y = int8_t(127 * (int(on(PC_ACTION_CSTICK_UP)) - int(on(PC_ACTION_CSTICK_DOWN))));
    // The triggers need no test, as L and R set a button bit too. Swarm, lock-on, first person and
    // recentre keys on their own don't make the keyboard active.
    kb.active = v.buttons || v.stick_x || v.stick_y || v.substick_x || v.substick_y;
    return kb;
}

void copy_values(pc_pad_status& into, const pc_pad_status& from) {
    // The error field tells whether the channel has a controller, which reset_channels and
    // write_pads decide, so it outlives the copy of the values.
    int8_t error = into.error;
    into = from;
    into.error = error;
}

void clear_values(pc_pad_status& p) {
    // A blanked channel keeps its connection state: the game sees a pad at rest, not an unplugged
    // one.
    int8_t error = p.error;
    p = pc_pad_status{};
    p.error = error;
}

void read_mouse(int player) {
    if (speedrun_active() || g_pump.control_mode != PC_CONTROL_MOUSE_CURSOR || !g_pump.relative_mode) return;
    const pc_host_seams& seams = pc_host_get_seams();
    // If SDL has lost the capture while the window has focus, it is taken again and the motion up
    // to then is thrown away, so the read below starts fresh.
    if (seams.window_has_input_focus() && !SDL_GetRelativeMouseMode()) {
        set_sdl_relative(true);
        discard_pending_motion();
    }
    int dx = 0, dy = 0;
    seams.relative_mouse_motion(&dx, &dy);
    const int w = pc_video_get_window_width(), h = pc_video_get_window_height();
    // In first person the motion turns the view as a share of the window size, which must not be
    // zero here. With a width of 1920 and a sensitivity of 2, dx = 96 gives 96 / 1920 * 2 = 0.1,
    // taken off the yaw; the clamp holds the sum within -1..1.
    if (settings_first_person_active(player) && w > 0 && h > 0) {
        g_pump.view_yaw[player] = clamp_unit(g_pump.view_yaw[player] - float(dx) / float(w) * g_pump.sensitivity);
        g_pump.view_pitch[player] = clamp_unit(g_pump.view_pitch[player] - float(dy) / float(h) * g_pump.sensitivity);
    } else {
        pc_input_add_cursor_delta(float(dx) * g_pump.sensitivity, float(dy) * g_pump.sensitivity);
    }
}

// This frame's keyboard and mouse-button state.
struct KeyState {
    int key_count = 0;
    const uint8_t* keys = nullptr;
    uint32_t mouse = 0;

    static KeyState read() {
        const pc_host_seams& seams = pc_host_get_seams();
        KeyState k;
        k.keys = seams.keyboard_state(&k.key_count);
        k.mouse = seams.mouse_buttons();
        return k;
    }
    bool on(int action) const { return pc_input_action_keys_active(action, keys, key_count, mouse); }
};

// Channel 0 is written fresh each frame; 1 to 3 have no controller unless
// player 2 plays on channel 1.
void reset_channels(pc_pad_status* status) {
    // Only the error field of channels 1 to 3 is written here; their other fields must arrive
    // already cleared, as pc_pad_read does.
    status[0] = pc_pad_status{};
    status[0].error = PC_PAD_ERR_NONE;
    for (int c = 1; c < PC_PAD_CHANNELS; ++c) status[c].error = PC_PAD_ERR_NO_CONTROLLER;
}

// The buttons that act on their press: lock-on and swarm are latched until
// taken, first person toggles. `kp` is the keyboard's player.
void latch_presses(const KeyState& keys, int kp, SDL_GameController* const pads[2]) {
    bool lock_on[2] = {false, false}, swarm[2] = {false, false}, first_person[2] = {false, false};
    // Starts the held flags over with the keyboard's share. The controller reads are handed the
    // same flags afterwards, so this has to run before them.
    g_pump.swarm_held[0] = g_pump.swarm_held[1] = false;
    g_pump.swarm_held[kp] = keys.on(PC_ACTION_SWARM);
    lock_on[kp] = keys.on(PC_ACTION_LOCK_ON);
    swarm[kp] = keys.on(PC_ACTION_SWARM);
    first_person[kp] = keys.on(PC_ACTION_FIRST_PERSON);

    for (int p = 0; p < 2; ++p) {
        SDL_GameController* c = pads[p];
        if (!c) continue;
        auto down = [c](int action) { return pc_input_is_pad_control_down(c, pc_input_get_pad_binding(action)); };
        // Keyboard and controller are merged before the edge test, so pressing one while the other
        // is still held is no second press.
        lock_on[p] = lock_on[p] || down(PC_ACTION_LOCK_ON);
        swarm[p] = swarm[p] || down(PC_ACTION_SWARM);
        first_person[p] = first_person[p] || down(PC_ACTION_FIRST_PERSON);
    }
    for (int p = 0; p < 2; ++p) {
        // Latches only on the change from up to down. A button held for frames 10 to 12 latches at
        // 10; once taken it stays clear until the button is released and pressed again.
        if (lock_on[p] && !g_pump.prev_lock_on[p]) g_pump.lock_on_latch[p] = true;
        if (swarm[p] && !g_pump.prev_swarm[p]) g_pump.swarm_latch[p] = true;
        // Takes effect at once instead of being latched, ahead of read_mouse asking whether first
        // person is active in the same frame.
        if (first_person[p] && !g_pump.prev_first_person[p]) settings_toggle_first_person(p);
        g_pump.prev_lock_on[p] = lock_on[p];
        g_pump.prev_swarm[p] = swarm[p];
        g_pump.prev_first_person[p] = first_person[p];
    }
}

// Player 1: the keyboard's share (unless player 2 has the keyboard), the
// controller over it, the gyro and its recentre, the mouse.
pc_pad_status read_player1(const KeyState& keys, const KeyboardPad& kb, bool p2_keyboard, SDL_GameController* pad) {
    pc_pad_status values = p2_keyboard ? pc_pad_status{} : kb.values;
    bool controller_active;
    {
        // The block ends this read before the gyro update and before the second PlayerRead below.
        PlayerRead read(0);
        controller_active = pc_input_read_controller(pad, &values, &g_pump.swarm_held[0]);
    }
    // The controller wins when both are in use; when neither is, the active device stays as it
    // was.
    if (controller_active)
        pc_input_set_active_device_controller(true);
    else if (kb.active)
        pc_input_set_active_device_controller(false);

    pc_gyro_update(pad, g_pump.menu_open, settings_first_person_active_p1());
    bool recentre = keys.on(PC_ACTION_GYRO_RECENTER) ||
                    pc_input_is_pad_control_down(pad, pc_input_get_pad_binding(PC_ACTION_GYRO_RECENTER));
    if (recentre && !g_pump.prev_recentre && !g_pump.menu_open) pc_gyro_request_recentre();
    // Updated even while the menu is open, so a button held as the menu closes doesn't pass for a
    // new press.
    g_pump.prev_recentre = recentre;

    // The mouse goes with the keyboard: whoever has the keyboard also gets the mouse motion.
    const int kp = p2_keyboard ? 1 : 0;
    PlayerRead read(kp);
    read_mouse(kp);
    return values;
}

void write_pads(pc_pad_status* status) {
    reset_channels(status);
    const KeyState keys = KeyState::read();
    const KeyboardPad kb = read_keyboard(keys.keys, keys.key_count, keys.mouse);
    const bool p2_keyboard = pc_input_is_player2_on_keyboard();
    SDL_GameController* const pads[2] = {pc_input_get_player1_pad(), pc_input_get_player2_pad()};
    latch_presses(keys, p2_keyboard ? 1 : 0, pads);

    copy_values(status[0], read_player1(keys, kb, p2_keyboard, pads[0]));
    if (pads[1] || p2_keyboard) {
        // With both devices, player 2's controller is read over the keyboard's values, as for
        // player 1.
        pc_pad_status values1 = p2_keyboard ? kb.values : pc_pad_status{};
        if (pads[1]) {
            PlayerRead read(1);
            pc_input_read_controller(pads[1], &values1, &g_pump.swarm_held[1]);
        }
        copy_values(status[1], values1);
        // Channel 1 counts as connected only on this path; otherwise it keeps the error from
        // reset_channels.
        status[1].error = PC_PAD_ERR_NONE;
    }

    // The devices are read first and the pads blanked after, so the previous-button states keep up
    // while the menu has the keyboard. Skipping the read would turn a button held across it into a
    // new press.
    g_pump.menu_captured = f1menu_poll_keyboard();
    if (g_pump.menu_captured) {
        clear_values(status[0]);
        clear_values(status[1]);
    }
}

} // namespace

void pc_input_pump(pc_pad_status* status) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle_event(e);
    // A null pad array still drains the events, so hot keys, clicks and wheel steps are handled,
    // but nothing is latched and no motion is read.
    if (status) write_pads(status);
}

void pc_input_set_control_mode(int mode) {
    if (mode != PC_CONTROL_CLASSIC && mode != PC_CONTROL_MOUSE_CURSOR) return;
    g_pump.control_mode = mode;
    std::printf("[PC Port] Control mode set to %d\n", mode);
    clear_cursor();
    // With a menu open the mode changes but the mouse stays free; closing the menu then captures
    // it.
    g_pump.relative_mode = mode == PC_CONTROL_MOUSE_CURSOR && !g_pump.menu_open;
    set_sdl_relative(g_pump.relative_mode);
}

int pc_input_get_control_mode() { return g_pump.control_mode; }

bool pc_input_menu_owns_mouse() { return g_pump.menu_open; }

void pc_input_set_menu_open(bool open) {
    g_pump.menu_open = open;
    clear_cursor();
    if (open) {
        g_pump.relative_mode = false;
        set_sdl_relative(false);
        SDL_ShowCursor(SDL_ENABLE);
    } else {
        SDL_ShowCursor(SDL_DISABLE);
        // Capture follows the control mode, not the state before the menu opened: a mouse released
        // with Tab beforehand is captured again on closing.
        g_pump.relative_mode = g_pump.control_mode == PC_CONTROL_MOUSE_CURSOR && !speedrun_active();
        set_sdl_relative(g_pump.relative_mode);
    }
}

void pc_input_set_mouse_sensitivity(float value) { g_pump.sensitivity = std::clamp(value, 0.1f, 10.0f); }
float pc_input_get_mouse_sensitivity() { return g_pump.sensitivity; }

float pc_input_get_cursor_dx() { return g_pump.cursor_dx; }
float pc_input_get_cursor_dy() { return g_pump.cursor_dy; }

void pc_input_add_cursor_delta(float dx, float dy) {
    // Clamped at each addition, so motion past the limit is lost: 4090 + 10 stays at 4096, and
    // moving back by 10 gives 4086.
    g_pump.cursor_dx = std::clamp(g_pump.cursor_dx + dx, -kCursorLimit, kCursorLimit);
    g_pump.cursor_dy = std::clamp(g_pump.cursor_dy + dy, -kCursorLimit, kCursorLimit);
}

void pc_input_clear_cursor_delta() { clear_cursor(); }

// Outside a controller or mouse read the current player is 0, so the turn goes to player 1 there.
void pc_input_add_view_yaw(float amount) { pc_input_add_view_yaw_for(g_pump.current_player, amount); }

void pc_input_add_view_yaw_for(int player, float amount) {
    player = clamp_player(player);
    g_pump.view_yaw[player] = clamp_unit(g_pump.view_yaw[player] + amount);
}

void pc_input_add_view_pitch(float amount) {
    int p = clamp_player(g_pump.current_player);
    g_pump.view_pitch[p] = clamp_unit(g_pump.view_pitch[p] + amount);
}

// Reading empties the sum, so a second take before new input gets 0. The other take functions work
// the same way and need one consumer each.
float pc_input_take_view_yaw(int player) {
    player = clamp_player(player);
    float v = g_pump.view_yaw[player];
    g_pump.view_yaw[player] = 0.0f;
    return v;
}

float pc_input_take_view_pitch(int player) {
    player = clamp_player(player);
    float v = g_pump.view_pitch[player];
    g_pump.view_pitch[player] = 0.0f;
    return v;
}

float pc_input_get_free_cam_vertical(int player) { return g_pump.free_cam_vertical[clamp_player(player)]; }

void pc_input_set_free_cam_vertical(int player, float value) { g_pump.free_cam_vertical[clamp_player(player)] = value; }

int pc_input_take_wheel_steps() {
    int v = g_pump.wheel_steps;
    g_pump.wheel_steps = 0;
    return v;
}

uint32_t pc_input_take_mouse_clicks() {
    uint32_t v = g_pump.mouse_clicks;
    g_pump.mouse_clicks = 0;
    return v;
}

bool pc_input_take_lock_on(int player) {
    player = clamp_player(player);
    bool v = g_pump.lock_on_latch[player];
    g_pump.lock_on_latch[player] = false;
    return v;
}

bool pc_input_take_swarm_press(int player) {
    player = clamp_player(player);
    bool v = g_pump.swarm_latch[player];
    g_pump.swarm_latch[player] = false;
    return v;
}

bool pc_input_swarm_held_p1() { return g_pump.swarm_held[0]; }
bool pc_input_swarm_held_p2() { return g_pump.swarm_held[1]; }
bool pc_input_is_captured_by_menu() { return g_pump.menu_captured; }

bool pc_input_take_last_device_event(int* kind, int* id) {
    // Several presses since the last take give one true result, for the latest. On false, kind and
    // id are left untouched; either pointer may be null.
    if (g_pump.device_event_taken == g_pump.device_event_counter) return false;
    g_pump.device_event_taken = g_pump.device_event_counter;
    if (kind) *kind = g_pump.device_event_kind;
    if (id) *id = g_pump.device_event_id;
    return true;
}

void pc_input_clear_last_device_event() { g_pump.device_event_taken = g_pump.device_event_counter; }

bool pc_input_take_debug_day_end() {
    // The request is cleared whether or not it is still recent, so one that is 500 ms old or more
    // is dropped for good.
    bool recent = g_pump.debug_day_end && pc_host_get_seams().ticks_ms() - g_pump.debug_day_end_time < 500u;
    g_pump.debug_day_end = false;
    return recent;
}

int pc_input_current_player() { return g_pump.current_player; }
void pc_input_set_current_player(int player) { g_pump.current_player = clamp_player(player); }

// Resets only the stored state; SDL's own capture and cursor visibility stay as they are.
void pc_input_reset_pump_state() { g_pump = PumpState{}; }
