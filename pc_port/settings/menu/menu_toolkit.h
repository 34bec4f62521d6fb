// The toolkit the F1 menu and the overlay screens share: edge detection with
// key repeat for keyboard, pad and headset input, the menu page's layout on
// the monitor and in the headset, and drawing helpers that pick their look by
// themselves: skinned when the overlay has the game's font and panel art
// (`glass_font_ready`), plain otherwise (the built-in font outlined, banded
// rounded fills). Main thread.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>

#include "pc_port/settings/glass/glass_batch.h"

// ---- Input ----

inline constexpr int kMenuRepeatSlots = 12;
inline constexpr uint64_t kMenuRepeatFirstMs = 450;
inline constexpr uint64_t kMenuRepeatNextMs = 175;

// Slots 0..5 belong to the helpers below; the menu's input step uses 6..11.
enum class MenuSlot : int { Up = 0, Down = 1, Left = 2, Right = 3, Accept = 4, Back = 5 };

// True on a new press and on each repeat (450 ms after it, then every
// 175 ms while held); false for a slot above 11.
// The clock the menu's timers read (its key repeat, test script, status lines
// and the video question): the host's tick in play and the frames' game time
// (the play clock) in an unpaced run, so that a scripted run's questions and
// repeats run out at the same frame on any machine.
uint64_t f1menu_timer_ms();
bool f1menu_key_repeat(bool pressed, int slot, uint64_t now_ms);
void f1menu_reset_key_repeat();

// The virtual menu buttons the menu's input step fills each frame from the
// headset's page controls and test commands.
enum MenuVirtualButton : uint16_t {
    kMenuVirtualLeft = 1u << 0,
    kMenuVirtualRight = 1u << 1,
    kMenuVirtualDown = 1u << 2,
    kMenuVirtualUp = 1u << 3,
    kMenuVirtualNextTab = 1u << 5,
    kMenuVirtualPreviousTab = 1u << 6,
    kMenuVirtualAccept = 1u << 8,
    kMenuVirtualBack = 1u << 9,
};
uint16_t& f1menu_virtual_buttons();

enum class MenuDirection : int { None = -1, Up = 0, Down = 1, Left = 2, Right = 3 };
// The stick's threshold: 16384, or `stickDeadZone` x 256 when larger.
int32_t f1menu_stick_threshold(int32_t stick_dead_zone);
// The direction a left stick at (x, y) points (y negative upward): beyond the
// threshold and at least as far out as the other axis; a diagonal with equal
// axes counts as up or down.
MenuDirection f1menu_stick_direction(int32_t x, int32_t y, int32_t threshold);

// A direction from the D-pad, else the left stick, else (and always without
// a controller) the virtual buttons, through its repeat slot; the clock is
// the host seams' ticks.
bool f1menu_pad_up(SDL_GameController* controller);
bool f1menu_pad_down(SDL_GameController* controller);
bool f1menu_pad_left(SDL_GameController* controller);
bool f1menu_pad_right(SDL_GameController* controller);
bool f1menu_pad_accept(SDL_GameController* controller);
bool f1menu_pad_back(SDL_GameController* controller);
// One of the 25 actions' controller binding held, through `slot`.
bool f1menu_pad_action(SDL_GameController* controller, int action, int slot);

// The keyboard as the previous input step left it (the host seams' state).
void f1menu_save_keyboard();
// Down now and up in the saved copy; a key outside the copy counts as new.
bool f1menu_key_pressed(SDL_Scancode scancode);

// ---- Layout ----

enum class MenuMode : int { Monitor = 0, Headset = 1 };

struct MenuLayout {
    MenuMode mode = MenuMode::Monitor;
    int32_t canvasWidth = 640, canvasHeight = 480;
    int32_t panelLeft = 36, panelTop = 34, panelWidth = 568, panelHeight = 418;
    int32_t tabRowY = 48, firstTabX = 54, tabPitch = 50;
    int32_t listTop = 80, listHeight = 338, visibleRows = 14;
    int32_t labelX = 52, labelWidth = 299;
    int32_t valueX = 363, valueWidth = 225;
};
MenuLayout& f1menu_layout();
// The metrics of a mode (the table itself).
MenuLayout f1menu_layout_for(MenuMode mode);
// Recomputes the metrics: the headset's while the VR runtime drives the frame.
void f1menu_update_layout();
// The layout size that fits a 640 x 500 page with an 8-pixel margin on the
// overlay canvas.
void f1menu_fit_layout(int32_t* width, int32_t* height);

// ---- Text ----

int32_t f1menu_text_width(const char* text, int32_t size);
int32_t f1menu_text_width12(const char* text);
void f1menu_draw_text(int32_t x, int32_t y, const char* text, uint32_t colour, int32_t size, int32_t line_height);
void f1menu_draw_text_dark(int32_t x, int32_t y, const char* text, uint32_t colour, int32_t size, int32_t line_height);
void f1menu_draw_outlined_text(int32_t x, int32_t y, const char* format, uint32_t colour, uint32_t outline, ...);
// The glyph size at which `text` fits `width` (13, 12, 11, else 10 with the
// text cut on a character boundary and ended with "...").
int32_t f1menu_fit_text(std::string* text, int32_t width, bool* truncated);
// The console font for the plain look, asked once; null until loaded.
bool f1menu_load_console_font();

// ---- Shapes ----

struct MenuBox {
    int32_t x, y, w, h, radius;
};
void f1menu_fill_round_rect(GlassCanvas* canvas, const MenuBox& box, uint32_t top, uint32_t bottom);
void f1menu_fill_round_rect_alpha(GlassCanvas* canvas, const MenuBox& box, uint32_t top, uint32_t bottom);
void f1menu_fill_round_rect_banded(GlassCanvas* canvas, const MenuBox& box, uint32_t top, uint32_t bottom);
void f1menu_draw_panel(int32_t x, int32_t y, int32_t w, int32_t h, int32_t radius);
void f1menu_draw_chip(int32_t x, int32_t y, int32_t w, int32_t h, int32_t style);
enum class MenuRowFocus : bool { Plain = false, Selected = true };
void f1menu_draw_value_row(int32_t x, int32_t y, int32_t width, const char* label, const char* value,
                           MenuRowFocus focus);
void f1menu_draw_laser_dot();
void f1menu_quickbar_rect(float scale, float offset_x, float offset_y, float x0, float y0, float x1, float y1,
                          uint32_t colour, float alpha_factor);

// ---- Headset hints ----

struct MenuButtonNames {
    const char* accept = "";
    const char* cancel = "";
    const char* back = "";
    const char* stick = "";
    bool oneHanded = false;
};
// The names for a controller family (0 Touch .. 4 Steam Frame) and layout.
MenuButtonNames f1menu_vr_button_names_for(int family, bool left_handed, int one_handed);
// The same for the controllers in hand now.
void f1menu_vr_button_names(MenuButtonNames* out);

// Colours as (R, G, B, A).
inline constexpr uint32_t menu_rgba(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
    return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16 | uint32_t(a) << 24;
}
