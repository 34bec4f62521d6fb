// Bindable actions and their keys and controls, the controller list, the two
// players' devices and the reading of a controller into pad fields.
#include <algorithm>
#include <array>
#include <iterator>
#include <utility>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "pc_port/bramlow_stubs/os/host_heap_flag.h"
#include "pc_port/host/hooks/modes.h"
#include "pc_port/host/hooks/settings.h"
#include "pc_port/host/hooks/vr_controls.h"
#include "pc_port/host/pc_input.h"
#include "pc_port/host/pc_input_internal.h"
#include "pc_port/platform/text.h"

namespace {

// Turns keyboard, mouse and SDL controller input into named actions and pad fields, and names the
// bound controls for on-screen text. A binding lookup starts from the default table and is
// overridden by the key and pad arrays, which the setters and the key 2 file change. Controllers
// enter and leave one list that owns their handles; after each change the two players' handles are
// resolved again from that list and the stored device choices. Reading a controller combines its
// bindings, dead zone and invert bits into a pad the caller supplies. All state is file-wide and
// unlocked, so calls must not overlap.
struct ActionInfo {
    const char* name;
    int key1;
    int key2;
    int control; // -1: no default control
};

// clang-format off
constexpr ActionInfo kActions[PC_ACTION_COUNT] = {
    {"A",               PC_KEY_MOUSE_LEFT,   44,  0},
    {"B",               PC_KEY_MOUSE_RIGHT,  225, 1},
    {"X",               0,                   27,  2},
    {"Y",               0,                   28,  3},
    {"Z",               PC_KEY_MOUSE_MIDDLE, 29,  10},
    {"Start",           0,                   40,  6},
    {"L",               0,                   20,  9},
    {"R",               0,                   8,   -1},
    {"D-Pad Up",        0,                   82,  11},
    {"D-Pad Down",      0,                   81,  12},
    {"D-Pad Left",      0,                   80,  13},
    {"D-Pad Right",     0,                   79,  14},
    {"Stick Up",        0,                   26,  -1},
    {"Stick Down",      0,                   22,  -1},
    {"Stick Left",      0,                   4,   -1},
    {"Stick Right",     0,                   7,   -1},
    {"C-Stick Up",      0,                   23,  -1},
    {"C-Stick Down",    0,                   10,  -1},
    {"C-Stick Left",    0,                   9,   -1},
    {"C-Stick Right",   0,                   11,  -1},
    {"Swarm to cursor", 0,                   6,   -1},
    {"Lock-On",         0,                   21,  8},
    {"First Person",    0,                   25,  7},
    {"Gyro Recenter",   0,                   0,   -1},
    {"Speedrun Reset",  0,                   62,  -1},
};

// Indexed by SDL_GameControllerButton value, so the order must stay SDL's and the length must
// match kButtonCount, which bounds each lookup.
constexpr const char* kButtonNames[21] = {
    "A", "B", "X", "Y", "Back", "Guide", "Start", "L Stick", "R Stick", "L Shoulder",
    "R Shoulder", "D-Pad Up", "D-Pad Down", "D-Pad Left", "D-Pad Right", "Misc1",
    "Paddle1", "Paddle2", "Paddle3", "Paddle4", "Touchpad"};

// Two names for each SDL axis, negative half first. A trigger rests at 0 and only moves upward, so
// both of its halves carry the same name.
constexpr const char* kAxisNames[12] = {
    "L Stick Left", "L Stick Right", "L Stick Up", "L Stick Down",
    "R Stick Left", "R Stick Right", "R Stick Up", "R Stick Down",
    "L Trigger", "L Trigger", "R Trigger", "R Trigger"};
// clang-format on

constexpr int kGuideButton = 5;
constexpr int kButtonCount = 21;
// An axis half is coded as 1000 + axis * 2, plus 1 for the positive half. The left stick's Y axis
// is SDL axis 1, so up (negative) is 1002 and down is 1003. The range stays clear of the button
// codes 0 to 20.
constexpr int kAxisCodeFirst = 1000;
constexpr int kAxisCodeLast = 1011;
// Lower than the capture threshold, so an axis pushed far enough to be captured as a binding
// already reads as held.
constexpr int kAxisControlThreshold = 12000;
constexpr int kCaptureThreshold = 16000;

bool valid_action(int action) { return action >= 0 && action < PC_ACTION_COUNT; }

constexpr std::array<int, PC_ACTION_COUNT> default_keys(bool first) {
    std::array<int, PC_ACTION_COUNT> a{};
    for (int i = 0; i < PC_ACTION_COUNT; ++i) a[size_t(i)] = first ? kActions[i].key1 : kActions[i].key2;
    return a;
}
// Needed because a value-initialised array holds zeros, and 0 is a real pad control (the first
// button), not "unset".
constexpr std::array<int, PC_ACTION_COUNT> filled(int v) {
    std::array<int, PC_ACTION_COUNT> a{};
    for (auto& x : a) x = v;
    return a;
}

std::array<int, PC_ACTION_COUNT> g_key1 = default_keys(true);
std::array<int, PC_ACTION_COUNT> g_key2 = default_keys(false);
// -1 means "follow the default control in kActions", resolved at each lookup by
// pc_input_get_pad_binding.
std::array<int, PC_ACTION_COUNT> g_pad_binding = filled(-1);

// In pad stick units, 0 to 127; multiplied by 256 before it is compared with SDL's axis values.
int g_dead_zone = 8;
int g_left_invert = 0;
int g_right_invert = 0;

struct OpenController {
    SDL_GameController* handle;
    SDL_JoystickID id;
};
// Owns each open handle. The order is the order of connection, which decides who gets which
// controller while no device has been chosen by hand.
std::vector<OpenController> g_controllers; // memory released at exit; handles are not closed

struct DeviceChoice {
    int kind = PC_PLAYER_DEVICE_AUTO;
    int id = -1;
};
DeviceChoice g_choice[2];
// Once true, it switches off automatic assignment for both players, not just the one whose device
// was chosen.
bool g_manual_choice = false;
// Borrowed from g_controllers. A handle here dangles once its controller is closed, so
// resolve_players must run after each change to the list.
SDL_GameController* g_resolved[2] = {nullptr, nullptr};
bool g_p2_on_keyboard = false;
// Decides whether glyph labels name controller controls or keys.
bool g_active_controller = false;

// Rebuilds both players' devices from scratch, so it can be called after any change. In automatic
// mode the first two controllers go to players 1 and 2. In manual mode a player left on "auto", or
// whose chosen controller is not in the list, gets a null handle.
void resolve_players() {
    g_resolved[0] = g_resolved[1] = nullptr;
    g_p2_on_keyboard = false;
    if (!g_manual_choice) {
        if (!g_controllers.empty()) g_resolved[0] = g_controllers[0].handle;
        if (g_controllers.size() > 1) g_resolved[1] = g_controllers[1].handle;
        return;
    }
    for (int p = 0; p < 2; ++p) {
        // Both players may choose the same id and then share one handle. A keyboard choice sets a
        // flag for player 2 only; player 1 on the keyboard is simply a null handle.
        if (g_choice[p].kind == PC_PLAYER_DEVICE_CONTROLLER) {
            g_resolved[p] = pc_input_controller_by_id(g_choice[p].id);
        } else if (g_choice[p].kind == PC_PLAYER_DEVICE_KEYBOARD && p == 1) {
            g_p2_on_keyboard = true;
        }
    }
}

int axis_value(SDL_GameController* c, SDL_GameControllerAxis axis) { return SDL_GameControllerGetAxis(c, axis); }

// Some systems list a controller's motion sensor or touchpad as a device of its own; opened, it
// would take a player's place in the list. The match is on any part of the lower-cased name, and a
// null name matches nothing.
bool name_is_motion_sensor(const char* name) {
    const std::string lower = pcplat::ascii_lower(name ? name : "");
    for (const char* word : {"motion", "touchpad", "accelerometer", "gyro"})
        if (lower.find(word) != std::string::npos) return true;
    return false;
}

} // namespace

// ---- bindings ----

int pc_input_get_key1(int action) { return valid_action(action) ? g_key1[size_t(action)] : 0; }
int pc_input_get_key2(int action) { return valid_action(action) ? g_key2[size_t(action)] : 0; }
void pc_input_set_key1(int action, int code) {
    if (valid_action(action)) g_key1[size_t(action)] = code;
}
void pc_input_set_key2(int action, int code) {
    if (valid_action(action)) g_key2[size_t(action)] = code;
}
// In the table the rows after Z have no key 1, so 0 ("None") is the right answer for them as well
// as for an invalid action.
int pc_input_default_key1(int action) { return (action >= 0 && action <= PC_ACTION_Z) ? kActions[action].key1 : 0; }
void pc_input_reset_key_bindings() {
    g_key1 = default_keys(true);
    g_key2 = default_keys(false);
}

int pc_input_default_pad_control(int action) { return valid_action(action) ? kActions[action].control : -1; }

// A stored -1 falls through to the default, so storing -1 restores the default rather than
// unbinding. Another negative value is returned as it is; it is named "None" and does not read as
// held.
int pc_input_get_pad_binding(int action) {
    if (!valid_action(action)) return -1;
    int stored = g_pad_binding[size_t(action)];
    return stored == -1 ? pc_input_default_pad_control(action) : stored;
}
void pc_input_set_pad_binding(int action, int code) {
    if (valid_action(action)) g_pad_binding[size_t(action)] = code;
}

const char* pc_input_action_name(int action) { return valid_action(action) ? kActions[action].name : ""; }

// Codes from 512 up are mouse buttons and must be handled before the range check, which would turn
// them into "?". The others are SDL scancodes, for which SDL returns an empty string when a code
// has no name. The result is never null.
const char* pc_input_key_name(int code) {
    switch (code) {
    case 0: return "None";
    case 512: return "Mouse 0";
    case 513: return "Mouse Left";
    case 514: return "Mouse Middle";
    case 515: return "Mouse Right";
    case 516: return "Mouse 4";
    case 517: return "Mouse 5";
    case 518: return "Mouse 6";
    case 519: return "Mouse 7";
    case 520: return "Mouse 8";
    default: break;
    }
    if (code < 1 || code >= SDL_NUM_SCANCODES) return "?";
    const char* name = SDL_GetScancodeName(SDL_Scancode(code));
    return (name && *name) ? name : "?";
}

const char* pc_input_pad_control_name(int code) {
    if (code < 0) return "None";
    if (code < kButtonCount) return kButtonNames[code];
    if (code >= kAxisCodeFirst && code <= kAxisCodeLast) return kAxisNames[code - kAxisCodeFirst];
    return "Unknown";
}

// Mouse codes are tested against a bit mask with the left button at bit 0, the layout SDL's mouse
// state uses. The base code itself is no button and reads as up. Keyboard codes index `state`, so
// a null array or a code at or past `state_len` also reads as up.
bool pc_input_is_key_down(int code, const uint8_t* state, uint32_t mouse_buttons, int state_len) {
    if (code > PC_KEY_MOUSE_BASE && code <= PC_KEY_CODE_MAX) return (mouse_buttons >> (code - PC_KEY_MOUSE_LEFT)) & 1u;
    if (code <= 0 || code >= PC_KEY_MOUSE_BASE || !state || code >= state_len) return false;
    return state[code] != 0;
}

// Key 2 counts in every control mode. A mouse button on key 1 counts only in mouse cursor mode and
// outside a speedrun; a keyboard key on key 1 is not restricted.
bool pc_input_action_keys_active(int action, const uint8_t* state, int state_len, uint32_t mouse_buttons) {
    if (!valid_action(action)) return false;
    auto is_mouse = [](int code) { return code >= PC_KEY_MOUSE_BASE && code <= PC_KEY_CODE_MAX; };
    int k2 = g_key2[size_t(action)];
    if (pc_input_is_key_down(k2, state, mouse_buttons, state_len)) return true;
    int k1 = g_key1[size_t(action)];
    if (is_mouse(k1) && (pc_input_get_control_mode() != PC_CONTROL_MOUSE_CURSOR || speedrun_active())) return false;
    return pc_input_is_key_down(k1, state, mouse_buttons, state_len);
}

bool pc_input_is_pad_control_down(SDL_GameController* c, int code) {
    if (!c) return false;
    if (code >= 0 && code < kButtonCount) return SDL_GameControllerGetButton(c, SDL_GameControllerButton(code)) != 0;
    if (code >= kAxisCodeFirst && code <= kAxisCodeLast) {
        // Undoes the coding of an axis half: 1002 / 2 - 500 = 1, and 1003 gives 1 too by integer
        // division. The lowest bit then selects the half, odd being positive.
        int axis = code / 2 - 500;
        int v = axis_value(c, SDL_GameControllerAxis(axis));
        return (code & 1) ? v > kAxisControlThreshold : v < -kAxisControlThreshold;
    }
    return false;
}

// Finds the control to bind while the player holds it, or -1 for none. Buttons win over axes, and
// the lowest button number wins among several. Guide is skipped here, so it cannot be bound this
// way.
int pc_input_capture_pad_control(SDL_GameController* c) {
    if (!c) return -1;
    for (int b = 0; b < kButtonCount; ++b) {
        if (b == kGuideButton) continue;
        if (SDL_GameControllerGetButton(c, SDL_GameControllerButton(b))) return b;
    }
    // Starting from the threshold makes one comparison serve both purposes: an axis must pass
    // 16000 and also beat the furthest one so far. With axes at 17000 and -30000 the second is
    // chosen, and its negative half is coded.
    int best = -1, best_mag = kCaptureThreshold;
    for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX; ++a) {
        int v = axis_value(c, SDL_GameControllerAxis(a));
        int mag = std::abs(v);
        if (mag > best_mag) {
            best_mag = mag;
            best = kAxisCodeFirst + a * 2 + (v > 0 ? 1 : 0);
        }
    }
    return best;
}

// Uses the same buttons and threshold as the capture, so while this is false a capture finds
// nothing.
bool pc_input_any_pad_control_down(SDL_GameController* c) {
    if (!c) return false;
    for (int b = 0; b < kButtonCount; ++b)
        if (b != kGuideButton && SDL_GameControllerGetButton(c, SDL_GameControllerButton(b))) return true;
    for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX; ++a)
        if (std::abs(axis_value(c, SDL_GameControllerAxis(a))) > kCaptureThreshold) return true;
    return false;
}

// The upper limit matters: 127 * 256 = 32512 is still below an axis's full 32767, so a fully
// pushed stick registers at the largest setting.
void pc_input_set_dead_zone(int value) { g_dead_zone = std::clamp(value, 0, 127); }
int pc_input_get_dead_zone() { return g_dead_zone; }
// Bit 0 inverts X and bit 1 inverts Y; higher bits are dropped. The right stick uses the same
// layout.
void pc_input_set_left_stick_invert(int bits) { g_left_invert = bits & 3; }
int pc_input_get_left_stick_invert() { return g_left_invert; }
void pc_input_set_right_stick_invert(int bits) { g_right_invert = bits & 3; }
int pc_input_get_right_stick_invert() { return g_right_invert; }

// Writes one "action code" line per action, such as "0 44" for the default key 2 of A. The lines
// go to a temporary file first, so a failed write leaves the existing file as it was.
bool pc_input_save_key2_file(const char* path) {
    if (!path) return false;
    PcHostHeapScope host_heap;
    std::string tmp = std::string(path) + ".tmp";
    FILE* f = std::fopen(tmp.c_str(), "w");
    if (!f) return false;
    bool ok = true;
    for (int a = 0; a < PC_ACTION_COUNT; ++a) ok = ok && std::fprintf(f, "%d %d\n", a, g_key2[size_t(a)]) > 0;
    // The close comes first in the expression so that it runs even after a failed print. Its
    // result counts because buffered data may only fail to reach the disk at this point.
    ok = (std::fclose(f) == 0) && ok;
    if (!ok || std::rename(tmp.c_str(), path) != 0) {
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}

// Actions the file does not list keep their present key, and the last line for an action wins.
// Reading stops at the first text that is not a pair of numbers; what was read until then stays
// and the call still returns true.
bool pc_input_load_key2_file(const char* path) {
    if (!path) return false;
    FILE* f = std::fopen(path, "r");
    if (!f) return false;
    long action = 0, code = 0;
    while (std::fscanf(f, "%ld %ld", &action, &code) == 2) {
        // The range is checked while the values are still `long`, before the narrowing to int and
        // the use as an index.
        if (action < 0 || action >= PC_ACTION_COUNT || code < 0 || code > PC_KEY_CODE_MAX) continue;
        g_key2[size_t(action)] = int(code);
    }
    std::fclose(f);
    return true;
}

// ---- controllers ----

SDL_GameController* pc_input_controller_by_id(SDL_JoystickID id) {
    for (const auto& c : g_controllers)
        if (c.id == id) return c.handle;
    return nullptr;
}

// Takes SDL's device index, which is only good for opening; everything afterwards goes by the
// instance id, which stays the same while the device is connected.
void pc_input_controller_added(int device_index) {
    if (!SDL_IsGameController(device_index)) return;
    const char* name = SDL_JoystickNameForIndex(device_index);
    if (!name) name = SDL_GameControllerNameForIndex(device_index);
    if (name_is_motion_sensor(name)) return;
    SDL_GameController* handle = SDL_GameControllerOpen(device_index);
    if (!handle) return;
    SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(handle));
    // SDL can report a device that is already open. Opening it again only raises SDL's reference
    // count, so this close drops the extra reference and the listed handle stays valid.
    if (pc_input_controller_by_id(id)) {
        SDL_GameControllerClose(handle);
        return;
    }
    {
        PcHostHeapScope host_heap;
        g_controllers.push_back({handle, id});
    }
    // Only the first controller switches the labels to controller names; a second one leaves the
    // current setting alone.
    if (g_controllers.size() == 1) g_active_controller = true;
    std::printf("[PC Port] Opened Game Controller #%d (id %d): %s\n", int(g_controllers.size()), int(id),
                name ? name : "Controller");
    std::fflush(stdout);
    resolve_players();
}

// Takes the instance id, not a device index. An id that is not in the list, such as that of a
// skipped motion sensor, is ignored.
void pc_input_controller_removed(SDL_JoystickID id) {
    auto it =
        std::find_if(g_controllers.begin(), g_controllers.end(), [id](const OpenController& c) { return c.id == id; });
    if (it == g_controllers.end()) return;
    // From here until resolve_players runs, g_resolved may still hold the closed handle, so
    // nothing in between may read a player's pad.
    SDL_GameControllerClose(it->handle);
    g_controllers.erase(it);
    // SDL gives a reconnected device a new instance id, so the old choice could not match again.
    // Manual mode stays on, which leaves this player without a controller until a new assignment
    // or a reset.
    for (auto& choice : g_choice)
        if (choice.kind == PC_PLAYER_DEVICE_CONTROLLER && choice.id == id) choice = DeviceChoice{};
    if (g_controllers.empty()) g_active_controller = false;
    std::printf("[PC Port] Game Controller (id %d) disconnected\n", int(id));
    resolve_players();
}

int pc_input_controller_count() { return int(g_controllers.size()); }

const char* pc_input_controller_name(int instance_id) {
    SDL_GameController* c = pc_input_controller_by_id(instance_id);
    const char* name = c ? SDL_GameControllerName(c) : nullptr;
    return name ? name : "Controller";
}

SDL_GameController* pc_input_get_player1_pad() { return g_resolved[0]; }
SDL_GameController* pc_input_get_player2_pad() { return g_resolved[1]; }
bool pc_input_is_player2_on_keyboard() { return g_p2_on_keyboard; }

// Choosing for one player ends automatic assignment for both: if player 1 is given a controller
// while player 2 is still on "auto", player 2 has none. The id is kept only for a controller;
// other kinds store -1.
void pc_input_assign_player_device(int player, int kind, int instance_id) {
    if (player < 0 || player > 1) return;
    g_manual_choice = true;
    g_choice[player] = {kind, kind == PC_PLAYER_DEVICE_CONTROLLER ? instance_id : -1};
    resolve_players();
}

// Reports the stored choice, not the device in use, so "auto" comes back even when a controller
// has been resolved. For an invalid player the result is 0 and `instance_id` is left untouched.
int pc_input_get_player_device(int player, int* instance_id) {
    if (player < 0 || player > 1) return 0;
    if (instance_id) *instance_id = g_choice[player].id;
    return g_choice[player].kind;
}

void pc_input_reset_player_devices() {
    g_manual_choice = false;
    g_choice[0] = g_choice[1] = DeviceChoice{};
    g_p2_on_keyboard = false;
    resolve_players();
}

bool pc_input_controller_is_active_device() { return g_active_controller; }
void pc_input_set_active_device_controller(bool controller) { g_active_controller = controller; }

// ---- reading a controller ----

bool pc_input_read_controller(SDL_GameController* c, pc_pad_status* pad, bool* swarm_held) {
    if (!c || !pad) return false;
    // The default of 8 gives 2048 out of 32767.
    const int t = g_dead_zone * 256;
    // Activity needs at least half travel, so a drifting stick can move the pad's fields without
    // making the controller count as in use. A dead zone above 64 raises this limit with it.
    const int activity = std::max(t, 16384);
    bool active = false;

    for (const pc_digital_action& d : pc_digital_actions) {
        if (!pc_input_is_pad_control_down(c, pc_input_get_pad_binding(d.action))) continue;
        pc_press_digital(*pad, d);
        active = true;
    }

    int tl = axis_value(c, SDL_CONTROLLER_AXIS_TRIGGERLEFT);
    int tr = axis_value(c, SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
    if (tl > t) {
        // The analog value starts at the dead zone, but the digital click waits until the trigger
        // is nearly fully pressed: 20000 gives travel without L, 31000 gives both.
        pad->trigger_left = pc_pad_trigger_from_axis(tl);
        if (tl > 30000) pad->buttons |= PC_PAD_L;
    }
    if (tr > t) {
        pad->trigger_right = pc_pad_trigger_from_axis(tr);
        if (tr > 30000) pad->buttons |= PC_PAD_R;
    }
    if (tl > activity || tr > activity) active = true;

    int lx = axis_value(c, SDL_CONTROLLER_AXIS_LEFTX);
    int ly = axis_value(c, SDL_CONTROLLER_AXIS_LEFTY);
    // Done in int, so negating -32768 gives 32768 without overflow.
    if (g_left_invert & 1) lx = -lx;
    if (g_left_invert & 2) ly = -ly;
    if (std::abs(lx) > t) pad->stick_x = pc_pad_stick_from_axis(lx);
    // SDL's Y axis grows downward while the pad's grows upward, hence the minus sign; the right
    // stick needs the same.
    if (std::abs(ly) > t) pad->stick_y = pc_pad_stick_from_axis(-ly);
    if (std::abs(lx) > activity || std::abs(ly) > activity) active = true;

    int rx = axis_value(c, SDL_CONTROLLER_AXIS_RIGHTX);
    int ry = axis_value(c, SDL_CONTROLLER_AXIS_RIGHTY);
    if (g_right_invert & 1) rx = -rx;
    if (g_right_invert & 2) ry = -ry;
    const int player = pc_input_current_player();
    if (settings_get_freeCamera()) {
        // Set on every read, with 0 inside the dead zone, because the value is held as a state:
        // without the 0 the camera would keep the last tilt after the stick is released.
        pc_input_set_free_cam_vertical(player, std::abs(ry) > t ? pc_pad_stick_from_axis(-ry) / 72.0f : 0.0f);
        // Yaw is a step added on each read, so a centred stick needs no reset. Full right gives
        // 32767 / -32767 * 0.02 = -0.02, scaled by the settings' factor.
        if (std::abs(rx) > t)
            pc_input_add_view_yaw_for(player, rx / -32767.0f * 0.02f * settings_factor_freeCamPadPct());
    } else {
        if (std::abs(rx) > t) pad->substick_x = pc_pad_stick_from_axis(rx);
        if (std::abs(ry) > t) pad->substick_y = pc_pad_stick_from_axis(-ry);
    }
    if (std::max(std::abs(rx), std::abs(ry)) > activity) active = true;

    // Bound directions come after the analog sticks and overwrite them with full deflection. Of
    // two opposite directions held together the later line wins: right over left, and down over
    // up. C-stick bindings still reach the pad while the free camera has taken the right stick.
    auto bound_down = [c](int action) { return pc_input_is_pad_control_down(c, pc_input_get_pad_binding(action)); };
    if (bound_down(PC_ACTION_STICK_LEFT)) pad->stick_x = -127;
    if (bound_down(PC_ACTION_STICK_RIGHT)) pad->stick_x = 127;
    if (bound_down(PC_ACTION_STICK_UP)) pad->stick_y = 127;
    if (bound_down(PC_ACTION_STICK_DOWN)) pad->stick_y = -127;
    if (bound_down(PC_ACTION_CSTICK_LEFT)) pad->substick_x = -127;
    if (bound_down(PC_ACTION_CSTICK_RIGHT)) pad->substick_x = 127;
    if (bound_down(PC_ACTION_CSTICK_UP)) pad->substick_y = 127;
    if (bound_down(PC_ACTION_CSTICK_DOWN)) pad->substick_y = -127;

    // Only ever set to true, so a swarm key found elsewhere by the caller is not cancelled here.
    if (swarm_held && bound_down(PC_ACTION_SWARM)) *swarm_held = true;
    return active;
}

// ---- button names in the game's texts ----

namespace {

// Cuts text that does not fit and still ends it with a zero.
void copy_text(char* buffer, size_t size, const char* text) {
    if (!buffer || size == 0) return;
    std::snprintf(buffer, size, "%s", text ? text : "");
}

int glyph_action(char glyph) {
    switch (glyph) {
    case 'a': return PC_ACTION_A;
    case 'b': return PC_ACTION_B;
    case 'l': return PC_ACTION_L;
    case 'r': return PC_ACTION_R;
    case 'x': return PC_ACTION_X;
    case 'y': return PC_ACTION_Y;
    case 'z': return PC_ACTION_Z;
    case 'p': return PC_ACTION_START;
    default: return -1;
    }
}

// Matches whole names only and returns `name` itself when the table lacks it, so the result lives
// as long as the name or the static table.
const char* shorten(const char* name, const std::pair<const char*, const char*>* table, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (std::strcmp(name, table[i].first) == 0) return table[i].second;
    return name;
}

constexpr std::pair<const char*, const char*> kControlShort[] = {
    {"L Shoulder", "LB"}, {"R Shoulder", "RB"}, {"L Trigger", "LT"}, {"R Trigger", "RT"},
    {"L Stick", "L3"},    {"R Stick", "R3"},    {"Back", "Select"}};

constexpr std::pair<const char*, const char*> kKeyShort[] = {
    {"Left Shift", "LShift"}, {"Right Shift", "RShift"}, {"Left Ctrl", "LCtrl"}, {"Right Ctrl", "RCtrl"},
    {"Left Alt", "LAlt"},     {"Right Alt", "RAlt"},     {"Return", "Enter"},    {"Escape", "Esc"},
    {"Backspace", "Bksp"},    {"CapsLock", "Caps"},      {"Left GUI", "LWin"},   {"Right GUI", "RWin"}};

} // namespace

// The key a text names for an action: its key 2, or key 1 where key 2 is
// unbound. The settings' defaults bind Start and others on key 1 alone, and a
// text saying "None" would leave the player without the key to press.
static int glyph_key(int action) {
    const int key2 = pc_input_get_key2(action);
    return key2 != 0 ? key2 : pc_input_get_key1(action);
}

// Fills in the text for one button glyph, trying the VR controls first, then the active
// controller, then the keys. An unknown glyph gives an empty string.
void pc_input_glyph_label(char glyph, char* buffer, size_t size) {
    if (!buffer || size == 0) return;
    buffer[0] = 0;
    if (bw_play_glyph_text(glyph, buffer, size)) return;
    // Cleared again, since the VR call has had the buffer and may have written to it before
    // declining.
    buffer[0] = 0;

    if (g_active_controller) {
        if (glyph == 'c') return copy_text(buffer, size, "R Stick");
        if (glyph == 's') return copy_text(buffer, size, "L Stick");
        if (glyph == 't') return copy_text(buffer, size, "D-Pad");
        int action = glyph_action(glyph);
        if (action < 0) return;
        int control = pc_input_get_pad_binding(action);
        // An action without a control shows its own name instead of "None". By default R has no
        // control and gives "R", while L is on control 9, "L Shoulder", and becomes "LB".
        const char* name = control < 0 ? pc_input_action_name(action) : pc_input_pad_control_name(control);
        return copy_text(buffer, size, shorten(name, kControlShort, std::size(kControlShort)));
    }

    struct Directions {
        char glyph;
        int up, left, down, right;
        const char* fallback;
    };
    static constexpr Directions kDirections[] = {
        {'c', PC_ACTION_CSTICK_UP, PC_ACTION_CSTICK_LEFT, PC_ACTION_CSTICK_DOWN, PC_ACTION_CSTICK_RIGHT, "C-Stick"},
        {'s', PC_ACTION_STICK_UP, PC_ACTION_STICK_LEFT, PC_ACTION_STICK_DOWN, PC_ACTION_STICK_RIGHT, "Move"},
        {'t', PC_ACTION_DPAD_UP, PC_ACTION_DPAD_LEFT, PC_ACTION_DPAD_DOWN, PC_ACTION_DPAD_RIGHT, "D-Pad"},
    };
    for (const Directions& d : kDirections) {
        if (glyph != d.glyph) continue;
        char letters[5] = {0, 0, 0, 0, 0};
        // The order in which players read such a group: the default stick keys 26, 4, 22 and 7
        // give "WASD".
        int order[4] = {d.up, d.left, d.down, d.right};
        for (int i = 0; i < 4; ++i) {
            const char* name = pc_input_key_name(glyph_key(order[i]));
            // One longer name would make the joined letters unreadable, so it replaces the whole
            // group. The default D-pad keys are the arrows, and "Up" already leads to "D-Pad".
            if (std::strlen(name) != 1) return copy_text(buffer, size, d.fallback);
            letters[i] = name[0];
        }
        return copy_text(buffer, size, letters);
    }
    int action = glyph_action(glyph);
    if (action < 0) return;
    const char* name = pc_input_key_name(glyph_key(action));
    // Start keeps SDL's full key name: its default key reads "Return", where the table would make
    // it "Enter".
    if (glyph == 'p') return copy_text(buffer, size, name);
    copy_text(buffer, size, shorten(name, kKeyShort, std::size(kKeyShort)));
}

// ---- state at load ----

void pc_input_reset_controller_state() {
    for (const auto& c : g_controllers) SDL_GameControllerClose(c.handle);
    g_controllers.clear();
    pc_input_reset_key_bindings();
    g_pad_binding = filled(-1);
    g_dead_zone = 8;
    g_left_invert = g_right_invert = 0;
    g_choice[0] = g_choice[1] = DeviceChoice{};
    g_manual_choice = false;
    g_resolved[0] = g_resolved[1] = nullptr;
    g_p2_on_keyboard = false;
    g_active_controller = false;
}
