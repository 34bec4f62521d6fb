// The F1 menu's shared state that the settings layer already needs: the
// notice (toast) the menu shows for a few seconds, which a worker finishing
// an install may set too, under its own mutex.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

enum class ToastKind : int { Notice = 0, Error = 1 };

struct Toast {
    std::string text;
    ToastKind kind = ToastKind::Notice;
    std::uint64_t shownMs = 0; // the monotonic clock when it was set
};

// The texture-pack install a worker runs, and the question to restart the
// game that an activated pack raises.
struct PackState {
    bool installing = false;
    bool restartAsked = false;
};
PackState& f1menu_pack_state();

inline constexpr std::size_t kToastBytes = 255;
inline constexpr std::uint64_t kToastShownMs = 5999;

// The menu's clock in milliseconds: the play clock, the OS's in play and the
// frames' game time in an unpaced run, so that a scripted run's notices and
// questions run out at the same frame on any machine. Never 0, which the
// menu's timers read as "not started".
std::uint64_t f1menu_clock_ms();

// Sets the notice, cut to 255 bytes (any thread).
void f1menu_show_toast(ToastKind kind, const char* text);
// The notice as it stands (any thread).
Toast f1menu_toast();
// Whether the notice still shows at `nowMs` (at most 5,999 ms old, not empty).
bool f1menu_toast_visible(std::uint64_t nowMs);

// The headset laser on the menu page, in page units.
struct LaserState {
    bool onPage = false;
    std::uint64_t updatedMs = 0;
    float x = 0.0f, y = 0.0f;
    int px = 0, py = 0;
    bool pullPending = false;
    int pullX = 0, pullY = 0;
    bool awake = false;
    bool checkStarted = false;
    int startX = 0, startY = 0;
};
LaserState& f1menu_laser();
bool f1menu_is_open();
void f1menu_set_open(bool open);
// From the VR page: on the page or not, x and y as shares of the page,
// whether the trigger was pulled.
void f1menu_laser_update(bool onPage, float x, float y, bool pulled, std::uint64_t nowMs);
// Wakes the laser once it moved more than 9 page units from where the check
// began, so that a hand held still when the menu opens picks nothing.
void f1menu_laser_check_awake(std::uint64_t nowMs);
bool f1menu_laser_awake();

// The Expedition Lost notice a Permadeath run leaves: requested by the rules,
// opened once by the sections at a safe point.
void overlay_expedition_lost_request();
bool overlay_expedition_lost_open_pending();
bool overlay_expedition_lost_is_open();
void overlay_expedition_lost_close();

// Text handed to the outside: percent-encoded for a web address, and quoted
// as a JSON string appended to `out` (which is returned).
std::string f1menu_url_encode(std::string_view text);
std::string& f1menu_append_json_string(std::string& out, const char* text);

// Recomputes the menu's layout and sets the overlay canvas to the headset
// page (711 x 400) while the menu is open there, else to 640 x 480
// (menu_toolkit.cpp).
void f1menu_update_canvas_size();
