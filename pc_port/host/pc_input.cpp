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

constexpr float kCursorLimit = 4096.0f;

int g_control_mode = PC_CONTROL_CLASSIC;
bool g_relative_mode = false;
bool g_menu_open = false;
bool g_menu_captured = false;
float g_sensitivity = 2.0f;
float g_cursor_dx = 0.0f, g_cursor_dy = 0.0f;
float g_view_yaw[2] = {0, 0};
float g_view_pitch[2] = {0, 0};
float g_free_cam_vertical[2] = {0, 0};
int g_wheel_steps = 0;
uint32_t g_mouse_clicks = 0;
uint32_t g_device_event_counter = 0;
uint32_t g_device_event_taken = 0;
int g_device_event_kind = 0;
int g_device_event_id = -1;
bool g_lock_on_latch[2] = {false, false};
bool g_swarm_latch[2] = {false, false};
bool g_prev_lock_on[2] = {false, false};
bool g_prev_swarm[2] = {false, false};
bool g_prev_first_person[2] = {false, false};
bool g_prev_recentre = false;
bool g_swarm_held[2] = {false, false};
bool g_debug_day_end = false;
uint32_t g_debug_day_end_time = 0;
int g_current_player = 0;

int clamp_player(int player) { return player == 1 ? 1 : 0; }

float clamp_unit(float v) { return std::clamp(v, -1.0f, 1.0f); }

void clear_cursor() { g_cursor_dx = g_cursor_dy = 0.0f; }

void set_sdl_relative(bool on) { SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE); }

void discard_pending_motion() {
    int dx = 0, dy = 0;
    pc_host_get_seams().relative_mouse_motion(&dx, &dy);
}

void warp_to_centre() {
    if (SDL_Window* window = SDL_GL_GetCurrentWindow())
        SDL_WarpMouseInWindow(window, pc_video_get_window_width() / 2, pc_video_get_window_height() / 2);
}

void note_device_event(int kind, int id) {
    ++g_device_event_counter;
    g_device_event_kind = kind;
    g_device_event_id = id;
}

bool window_fullscreen() {
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    return window && (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN);
}

void handle_key_down(const SDL_KeyboardEvent& key) {
    const bool repeat = key.repeat != 0;
    const SDL_Scancode sc = key.keysym.scancode;
    if (!repeat && sc != SDL_SCANCODE_ESCAPE) note_device_event(PC_DEVICE_EVENT_KEYBOARD, -1);

    switch (sc) {
    case SDL_SCANCODE_TAB:
        if (!speedrun_active() && g_control_mode == PC_CONTROL_MOUSE_CURSOR && !g_menu_open) {
            g_relative_mode = !g_relative_mode;
            set_sdl_relative(g_relative_mode);
            clear_cursor();
            if (!g_relative_mode) warp_to_centre();
            std::printf("[PC Port] Mouse relative mode: %s\n", g_relative_mode ? "ON" : "OFF");
        }
        break;
    case SDL_SCANCODE_ESCAPE:
        if (g_relative_mode) {
            g_relative_mode = false;
            set_sdl_relative(false);
            clear_cursor();
            warp_to_centre();
            std::printf("[PC Port] Mouse relative mode: OFF (Escape)\n");
        }
        break;
    case SDL_SCANCODE_F11:
        if (!repeat)
            pc_video_set_display_mode(window_fullscreen() ? PC_DISPLAY_WINDOWED : PC_DISPLAY_DESKTOP_FULLSCREEN);
        break;
    case SDL_SCANCODE_F9:
        if (!repeat) {
            g_debug_day_end = true;
            g_debug_day_end_time = pc_host_get_seams().ticks_ms();
            std::printf("[PC DBG] F9: forzando fin del dia\n");
        }
        break;
    case SDL_SCANCODE_F2:
        if (!g_menu_open) {
            g_control_mode = (g_control_mode + 1) % 2;
            std::printf("[PC Port] Control mode set to %d\n", g_control_mode);
            clear_cursor();
            g_relative_mode = g_control_mode == PC_CONTROL_MOUSE_CURSOR;
            set_sdl_relative(g_relative_mode);
            std::printf("[PC Port] Control mode: %s\n",
                        g_control_mode == PC_CONTROL_MOUSE_CURSOR ? "Mouse Cursor" : "Classic");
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
        case SDL_WINDOWEVENT_SIZE_CHANGED: pc_video_note_resized(e.window.data1, e.window.data2); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            clear_cursor();
            if (!g_menu_open) set_sdl_relative(g_relative_mode);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST: clear_cursor(); break;
        default: break;
        }
        break;
    case SDL_KEYDOWN: handle_key_down(e.key); break;
    case SDL_TEXTINPUT: overlay_seed_text_input(e.text.text); break;
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.button >= 1 && e.button.button <= 8) g_mouse_clicks |= 1u << (e.button.button - 1);
        if (!g_menu_open && !speedrun_active() && g_control_mode == PC_CONTROL_MOUSE_CURSOR && !g_relative_mode &&
            e.button.which != SDL_TOUCH_MOUSEID) {
            g_relative_mode = true;
            set_sdl_relative(true);
            discard_pending_motion();
            clear_cursor();
        }
        break;
    case SDL_MOUSEWHEEL: g_wheel_steps += e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y; break;
    case SDL_CONTROLLERBUTTONDOWN: note_device_event(PC_DEVICE_EVENT_CONTROLLER, int(e.cbutton.which)); break;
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
    v.stick_x = int8_t(127 * (int(on(PC_ACTION_STICK_RIGHT)) - int(on(PC_ACTION_STICK_LEFT))));
    v.stick_y = int8_t(127 * (int(on(PC_ACTION_STICK_UP)) - int(on(PC_ACTION_STICK_DOWN))));
    v.substick_x = int8_t(127 * (int(on(PC_ACTION_CSTICK_RIGHT)) - int(on(PC_ACTION_CSTICK_LEFT))));
    v.substick_y = int8_t(127 * (int(on(PC_ACTION_CSTICK_UP)) - int(on(PC_ACTION_CSTICK_DOWN))));
    kb.active = v.buttons || v.stick_x || v.stick_y || v.substick_x || v.substick_y;
    return kb;
}

void copy_values(pc_pad_status& into, const pc_pad_status& from) {
    int8_t error = into.error;
    into = from;
    into.error = error;
}

void clear_values(pc_pad_status& p) {
    int8_t error = p.error;
    p = pc_pad_status{};
    p.error = error;
}

void read_mouse(int player) {
    if (speedrun_active() || g_control_mode != PC_CONTROL_MOUSE_CURSOR || !g_relative_mode) return;
    const pc_host_seams& seams = pc_host_get_seams();
    if (seams.window_has_input_focus() && !SDL_GetRelativeMouseMode()) {
        set_sdl_relative(true);
        discard_pending_motion();
    }
    int dx = 0, dy = 0;
    seams.relative_mouse_motion(&dx, &dy);
    const int w = pc_video_get_window_width(), h = pc_video_get_window_height();
    if (settings_first_person_active(player) && w > 0 && h > 0) {
        g_view_yaw[player] = clamp_unit(g_view_yaw[player] - float(dx) / float(w) * g_sensitivity);
        g_view_pitch[player] = clamp_unit(g_view_pitch[player] - float(dy) / float(h) * g_sensitivity);
    } else {
        pc_input_add_cursor_delta(float(dx) * g_sensitivity, float(dy) * g_sensitivity);
    }
}

void write_pads(pc_pad_status* status) {
    const pc_host_seams& seams = pc_host_get_seams();
    pc_pad_status& ch0 = status[0];
    pc_pad_status& ch1 = status[1];
    ch0 = pc_pad_status{};
    ch0.error = PC_PAD_ERR_NONE;
    for (int c = 1; c < PC_PAD_CHANNELS; ++c) status[c].error = PC_PAD_ERR_NO_CONTROLLER;

    int key_count = 0;
    const uint8_t* keys = seams.keyboard_state(&key_count);
    const uint32_t mouse = seams.mouse_buttons();
    auto key_on = [&](int action) { return pc_input_action_keys_active(action, keys, key_count, mouse); };

    KeyboardPad kb = read_keyboard(keys, key_count, mouse);
    const bool p2_keyboard = pc_input_is_player2_on_keyboard();
    const int kp = p2_keyboard ? 1 : 0;
    SDL_GameController* pads[2] = {pc_input_get_player1_pad(), pc_input_get_player2_pad()};

    bool lock_on[2] = {false, false}, swarm[2] = {false, false}, first_person[2] = {false, false};
    g_swarm_held[0] = g_swarm_held[1] = false;
    g_swarm_held[kp] = key_on(PC_ACTION_SWARM);
    lock_on[kp] = key_on(PC_ACTION_LOCK_ON);
    swarm[kp] = key_on(PC_ACTION_SWARM);
    first_person[kp] = key_on(PC_ACTION_FIRST_PERSON);

    for (int p = 0; p < 2; ++p) {
        SDL_GameController* c = pads[p];
        if (!c) continue;
        auto down = [c](int action) { return pc_input_is_pad_control_down(c, pc_input_get_pad_binding(action)); };
        lock_on[p] = lock_on[p] || down(PC_ACTION_LOCK_ON);
        swarm[p] = swarm[p] || down(PC_ACTION_SWARM);
        first_person[p] = first_person[p] || down(PC_ACTION_FIRST_PERSON);
    }
    for (int p = 0; p < 2; ++p) {
        if (lock_on[p] && !g_prev_lock_on[p]) g_lock_on_latch[p] = true;
        if (swarm[p] && !g_prev_swarm[p]) g_swarm_latch[p] = true;
        if (first_person[p] && !g_prev_first_person[p]) settings_toggle_first_person(p);
        g_prev_lock_on[p] = lock_on[p];
        g_prev_swarm[p] = swarm[p];
        g_prev_first_person[p] = first_person[p];
    }

    pc_pad_status values0 = p2_keyboard ? pc_pad_status{} : kb.values;
    g_current_player = 0;
    if (pc_input_read_controller(pads[0], &values0, &g_swarm_held[0]))
        pc_input_set_active_device_controller(true);
    else if (kb.active)
        pc_input_set_active_device_controller(false);

    pc_gyro_update(pads[0], g_menu_open, settings_first_person_active_p1());

    bool recentre = key_on(PC_ACTION_GYRO_RECENTER) ||
                    pc_input_is_pad_control_down(pads[0], pc_input_get_pad_binding(PC_ACTION_GYRO_RECENTER));
    if (recentre && !g_prev_recentre && !g_menu_open) pc_gyro_request_recentre();
    g_prev_recentre = recentre;

    g_current_player = kp;
    read_mouse(kp);
    g_current_player = 0;

    copy_values(ch0, values0);

    if (pads[1] || p2_keyboard) {
        pc_pad_status values1 = p2_keyboard ? kb.values : pc_pad_status{};
        if (pads[1]) {
            g_current_player = 1;
            pc_input_read_controller(pads[1], &values1, &g_swarm_held[1]);
        }
        copy_values(ch1, values1);
        ch1.error = PC_PAD_ERR_NONE;
    }

    g_current_player = 0;
    g_menu_captured = f1menu_poll_keyboard();
    if (g_menu_captured) {
        clear_values(ch0);
        clear_values(ch1);
    }
}

} // namespace

void pc_input_pump(pc_pad_status* status) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle_event(e);
    if (status) write_pads(status);
}

void pc_input_set_control_mode(int mode) {
    if (mode != PC_CONTROL_CLASSIC && mode != PC_CONTROL_MOUSE_CURSOR) return;
    g_control_mode = mode;
    std::printf("[PC Port] Control mode set to %d\n", mode);
    clear_cursor();
    g_relative_mode = mode == PC_CONTROL_MOUSE_CURSOR && !g_menu_open;
    set_sdl_relative(g_relative_mode);
}

int pc_input_get_control_mode() { return g_control_mode; }

void pc_input_set_menu_open(bool open) {
    g_menu_open = open;
    clear_cursor();
    if (open) {
        g_relative_mode = false;
        set_sdl_relative(false);
        SDL_ShowCursor(SDL_ENABLE);
    } else {
        SDL_ShowCursor(SDL_DISABLE);
        g_relative_mode = g_control_mode == PC_CONTROL_MOUSE_CURSOR && !speedrun_active();
        set_sdl_relative(g_relative_mode);
    }
}

void pc_input_set_mouse_sensitivity(float value) { g_sensitivity = std::clamp(value, 0.1f, 10.0f); }
float pc_input_get_mouse_sensitivity() { return g_sensitivity; }

float pc_input_get_cursor_dx() { return g_cursor_dx; }
float pc_input_get_cursor_dy() { return g_cursor_dy; }

void pc_input_add_cursor_delta(float dx, float dy) {
    g_cursor_dx = std::clamp(g_cursor_dx + dx, -kCursorLimit, kCursorLimit);
    g_cursor_dy = std::clamp(g_cursor_dy + dy, -kCursorLimit, kCursorLimit);
}

void pc_input_clear_cursor_delta() { clear_cursor(); }

void pc_input_add_view_yaw(float amount) { pc_input_add_view_yaw_for(g_current_player, amount); }

void pc_input_add_view_yaw_for(int player, float amount) {
    player = clamp_player(player);
    g_view_yaw[player] = clamp_unit(g_view_yaw[player] + amount);
}

void pc_input_add_view_pitch(float amount) {
    int p = clamp_player(g_current_player);
    g_view_pitch[p] = clamp_unit(g_view_pitch[p] + amount);
}

float pc_input_take_view_yaw(int player) {
    player = clamp_player(player);
    float v = g_view_yaw[player];
    g_view_yaw[player] = 0.0f;
    return v;
}

float pc_input_take_view_pitch(int player) {
    player = clamp_player(player);
    float v = g_view_pitch[player];
    g_view_pitch[player] = 0.0f;
    return v;
}

float pc_input_get_free_cam_vertical(int player) { return g_free_cam_vertical[clamp_player(player)]; }

void pc_input_set_free_cam_vertical(int player, float value) { g_free_cam_vertical[clamp_player(player)] = value; }

int pc_input_take_wheel_steps() {
    int v = g_wheel_steps;
    g_wheel_steps = 0;
    return v;
}

uint32_t pc_input_take_mouse_clicks() {
    uint32_t v = g_mouse_clicks;
    g_mouse_clicks = 0;
    return v;
}

bool pc_input_take_lock_on(int player) {
    player = clamp_player(player);
    bool v = g_lock_on_latch[player];
    g_lock_on_latch[player] = false;
    return v;
}

bool pc_input_take_swarm_press(int player) {
    player = clamp_player(player);
    bool v = g_swarm_latch[player];
    g_swarm_latch[player] = false;
    return v;
}

bool pc_input_swarm_held_p1() { return g_swarm_held[0]; }
bool pc_input_swarm_held_p2() { return g_swarm_held[1]; }
bool pc_input_is_captured_by_menu() { return g_menu_captured; }

bool pc_input_take_last_device_event(int* kind, int* id) {
    if (g_device_event_taken == g_device_event_counter) return false;
    g_device_event_taken = g_device_event_counter;
    if (kind) *kind = g_device_event_kind;
    if (id) *id = g_device_event_id;
    return true;
}

void pc_input_clear_last_device_event() { g_device_event_taken = g_device_event_counter; }

bool pc_input_take_debug_day_end() {
    bool recent = g_debug_day_end && pc_host_get_seams().ticks_ms() - g_debug_day_end_time < 500u;
    g_debug_day_end = false;
    return recent;
}

int pc_input_current_player() { return g_current_player; }
void pc_input_set_current_player(int player) { g_current_player = clamp_player(player); }

void pc_input_reset_pump_state() {
    g_control_mode = PC_CONTROL_CLASSIC;
    g_relative_mode = false;
    g_menu_open = false;
    g_menu_captured = false;
    g_sensitivity = 2.0f;
    clear_cursor();
    for (int p = 0; p < 2; ++p) {
        g_view_yaw[p] = g_view_pitch[p] = g_free_cam_vertical[p] = 0.0f;
        g_lock_on_latch[p] = g_swarm_latch[p] = false;
        g_prev_lock_on[p] = g_prev_swarm[p] = g_prev_first_person[p] = false;
        g_swarm_held[p] = false;
    }
    g_prev_recentre = false;
    g_wheel_steps = 0;
    g_mouse_clicks = 0;
    g_device_event_taken = g_device_event_counter;
    g_debug_day_end = false;
    g_current_player = 0;
}
