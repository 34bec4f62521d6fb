// The menu's input, layout and drawing helpers (see menu_toolkit.h).
#include "pc_port/settings/menu/menu_toolkit.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "pc_port/host/pc_host_seams.h"
#include "pc_port/host/pc_input.h"
#include "pc_port/settings/glass/glass_text.h"
#include "pc_port/settings/menu/settings_menu_state.h"
#include "pc_port/settings/file/settings_store.h"
#include "pc_port/vr/pcvr.h"
#include "pc_port/vr_controls/controller_names.h"

namespace {

// SDL stick axes run from -32768 to 32767, so the stick has to pass half its travel before it
// counts as a menu direction.
constexpr int32_t kStickThreshold = 16384;
// Formatted text longer than 511 bytes is cut by vsnprintf, which still ends it with a zero.
constexpr int kOutlinedTextBytes = 512;
constexpr uint32_t kPlainOutline = menu_rgba(0, 9, 15);

// `held` tells a new press from a continued hold; `nextMs` has a meaning just while `held` is
// true.
struct RepeatSlot {
    bool held = false;
    uint64_t nextMs = 0;
};

struct MenuToolkitState {
    RepeatSlot slots[kMenuRepeatSlots];
    uint16_t virtualButtons = 0;
    uint8_t savedKeys[SDL_NUM_SCANCODES] = {};
    // How many entries of `savedKeys` belong to the last copy. Entries past it may be older, so
    // f1menu_key_pressed must not read them.
    int savedKeyCount = 0;
    const GlassTexture* consoleFont = nullptr;
};
MenuToolkitState g_toolkit;

uint64_t toolkit_now_ms() { return f1menu_timer_ms(); }

bool toolkit_skinned() { return glass_font_ready() != 0; }

// The alpha sits in the top byte, as menu_rgba packs it (red lowest).
uint32_t toolkit_alpha_of(uint32_t colour) { return colour >> 24; }
uint32_t toolkit_with_alpha(uint32_t colour, uint32_t alpha) { return (colour & 0x00ffffffu) | (alpha & 0xff) << 24; }

// The result is cut, not rounded: 10 to 20 at t = 0.25 gives 12. The callers keep t within 0..1,
// which keeps the result within a byte.
uint8_t lerp_byte(uint32_t a, uint32_t b, int shift, float t) {
    const float from = float((a >> shift) & 0xff), to = float((b >> shift) & 0xff);
    return uint8_t(int32_t(from + t * (to - from)));
}
uint32_t lerp_colour(uint32_t a, uint32_t b, float t, bool alpha) {
    // Without `alpha` the result is fully opaque, whatever alpha the two colours carry.
    const uint8_t al = alpha ? lerp_byte(a, b, 24, t) : 255;
    return glass_rgba(lerp_byte(a, b, 0, t), lerp_byte(a, b, 8, t), lerp_byte(a, b, 16, t), al);
}

// A null controller reads as not pressed, so the callers can go on to the virtual buttons.
bool controller_button(SDL_GameController* c, int button) {
    return c && SDL_GameControllerGetButton(c, SDL_GameControllerButton(button)) != 0;
}

// SDL's D-pad buttons by direction (up, down, left, right).
constexpr int kDpadButton[4] = {SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_CONTROLLER_BUTTON_DPAD_DOWN,
                                SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_CONTROLLER_BUTTON_DPAD_RIGHT};
// Both direction tables must keep the order of MenuDirection, because direction_held indexes them
// with its value.
constexpr uint16_t kVirtualDirection[4] = {kMenuVirtualUp, kMenuVirtualDown, kMenuVirtualLeft, kMenuVirtualRight};

// Takes a real direction: None is -1 and would index in front of the tables.
bool direction_held(SDL_GameController* c, MenuDirection d) {
    const int i = static_cast<int>(d);
    if (c) {
        if (controller_button(c, kDpadButton[i])) return true;
        const int32_t x = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX);
        const int32_t y = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY);
        // The stick yields one direction per reading, so a diagonal push cannot move the selection
        // two ways at once.
        if (f1menu_stick_direction(x, y, f1menu_stick_threshold(settings_store.stickDeadZone)) == d) return true;
    }
    return (g_toolkit.virtualButtons & kVirtualDirection[i]) != 0;
}

// The direction's value doubles as its repeat slot (0..3, the same numbers as in MenuSlot). Poll
// it while the button is up too, since a released reading is what arms the slot for the next
// press.
bool pad_direction(SDL_GameController* c, MenuDirection d) {
    return f1menu_key_repeat(direction_held(c, d), static_cast<int>(d), toolkit_now_ms());
}

} // namespace

uint64_t f1menu_timer_ms() { return pc_host_screen_clock_ms(); }

// ---- Input ----

bool f1menu_key_repeat(bool pressed, int slot, uint64_t now) {
    if (slot < 0 || slot >= kMenuRepeatSlots) return false;
    RepeatSlot& s = g_toolkit.slots[slot];
    // A release frees the slot at once, so a quick second tap counts as new without waiting for
    // the delay.
    if (!pressed) {
        s.held = false;
        return false;
    }
    if (!s.held) {
        s.held = true;
        // Pressed at 1000 ms, a key answers true at 1000, then from 1450 on, and after a repeat at
        // 1450 from 1625 on.
        s.nextMs = now + kMenuRepeatFirstMs;
        return true;
    }
    if (now < s.nextMs) return false;
    // Counted from `now`, not from the old due time, so a long frame gives one repeat and no burst
    // to catch up.
    s.nextMs = now + kMenuRepeatNextMs;
    return true;
}

// A key still held when this runs counts as a new press at its next poll, because the slot has
// forgotten it.
void f1menu_reset_key_repeat() {
    for (RepeatSlot& s : g_toolkit.slots) s = RepeatSlot{};
}

// Hands out the mask itself, so a write through the reference is what the pad helpers read next.
uint16_t& f1menu_virtual_buttons() { return g_toolkit.virtualButtons; }

// The factor 256 brings the setting to axis units: 32 gives 8192, so 16384 stands; 100 gives
// 25600. The largest setting the menu allows, 127, gives 32512, which a full push can still pass.
int32_t f1menu_stick_threshold(int32_t stick_dead_zone) { return std::max(kStickThreshold, stick_dead_zone * 256); }

MenuDirection f1menu_stick_direction(int32_t x, int32_t y, int32_t threshold) {
    // In 32 bits the magnitude of -32768 fits; in 16 bits it would not.
    const int32_t ax = std::abs(x), ay = std::abs(y);
    // The vertical test comes first, which settles ties: with the threshold at 16384, (20000,
    // -20000) is Up, (20000, 5000) is Right and (10000, 10000) is None.
    if (ay > threshold && ay >= ax) return y < 0 ? MenuDirection::Up : MenuDirection::Down;
    if (ax > threshold && ax >= ay) return x < 0 ? MenuDirection::Left : MenuDirection::Right;
    return MenuDirection::None;
}

bool f1menu_pad_up(SDL_GameController* c) { return pad_direction(c, MenuDirection::Up); }
bool f1menu_pad_down(SDL_GameController* c) { return pad_direction(c, MenuDirection::Down); }
bool f1menu_pad_left(SDL_GameController* c) { return pad_direction(c, MenuDirection::Left); }
bool f1menu_pad_right(SDL_GameController* c) { return pad_direction(c, MenuDirection::Right); }

// The pad's button and the virtual one are joined before the repeat slot, so pressing both gives
// one press and letting go of one does not end the hold.
bool f1menu_pad_accept(SDL_GameController* c) {
    const bool held = controller_button(c, SDL_CONTROLLER_BUTTON_A) || (g_toolkit.virtualButtons & kMenuVirtualAccept);
    return f1menu_key_repeat(held, static_cast<int>(MenuSlot::Accept), toolkit_now_ms());
}
bool f1menu_pad_back(SDL_GameController* c) {
    const bool held = controller_button(c, SDL_CONTROLLER_BUTTON_B) || (g_toolkit.virtualButtons & kMenuVirtualBack);
    return f1menu_key_repeat(held, static_cast<int>(MenuSlot::Back), toolkit_now_ms());
}

// Unlike the helpers above, this has no virtual button to fall back on: without a controller, or
// with an action outside 0..24, the control counts as released. Actions polled in the same step
// need slots of their own, or the released one would clear the other's hold.
bool f1menu_pad_action(SDL_GameController* c, int action, int slot) {
    const bool held =
        c && action >= 0 && action < 25 && pc_input_is_pad_control_down(c, pc_input_get_pad_binding(action));
    return f1menu_key_repeat(held, slot, toolkit_now_ms());
}

// Run this after the step's key checks. Run before them, it would make a fresh press look like one
// already held.
void f1menu_save_keyboard() {
    int count = 0;
    const uint8_t* keys = pc_host_get_seams().keyboard_state(&count);
    // The host's count may differ from the array's size, and a null state leaves an empty copy,
    // after which a key that is down counts as new.
    count = keys ? std::clamp(count, 0, int(SDL_NUM_SCANCODES)) : 0;
    if (count) std::memcpy(g_toolkit.savedKeys, keys, size_t(count));
    g_toolkit.savedKeyCount = count;
}

bool f1menu_key_pressed(SDL_Scancode scancode) {
    int count = 0;
    const uint8_t* keys = pc_host_get_seams().keyboard_state(&count);
    const int k = static_cast<int>(scancode);
    // The bound is the live count, which may differ from the saved one tested below.
    if (!keys || k < 0 || k >= count || !keys[k]) return false;
    return k >= g_toolkit.savedKeyCount || !g_toolkit.savedKeys[k];
}

// ---- Layout ----

// ---- Text ----

int32_t f1menu_text_width(const char* text, int32_t size) {
    return toolkit_skinned() ? glass_text_width(text, size) : glass_mono_text_width(text, size);
}

int32_t f1menu_text_width12(const char* text) {
    return toolkit_skinned() ? glass_text_width(text, 12) : glass_mono_printf_width(nullptr, text);
}

void f1menu_draw_text(int32_t x, int32_t y, const char* text, uint32_t colour, int32_t size, int32_t line_height) {
    if (toolkit_skinned()) {
        glass_draw_text(x, y, text, colour, size, line_height);
        return;
    }
    // The outline takes the text's alpha, so the two fade together. `line_height` matters to the
    // skinned look alone.
    glass_mono_text_outlined(x, y, text, colour, toolkit_with_alpha(kPlainOutline, toolkit_alpha_of(colour)), size);
}

void f1menu_draw_text_dark(int32_t x, int32_t y, const char* text, uint32_t colour, int32_t size, int32_t line_height) {
    if (toolkit_skinned()) {
        glass_draw_text(x, y, text, colour, size, line_height);
        return;
    }
    // Here the outline stays opaque even when the text is translucent, which is the one difference
    // from f1menu_draw_text.
    glass_mono_text_outlined(x, y, text, colour, kPlainOutline, size);
}

bool f1menu_load_console_font() {
    // A failed load leaves the pointer null, so the next call asks for the font again; once
    // loaded, it is kept.
    if (!g_toolkit.consoleFont) {
        GlassCanvas* canvas = &glass_canvas();
        g_toolkit.consoleFont = glass_load_texture(&canvas, "consFont.bti");
    }
    return g_toolkit.consoleFont != nullptr;
}

namespace {

// Needs the console font loaded first. The text goes through "%s", so a percent sign in it is
// drawn as it stands.
void console_text(int32_t x, int32_t y, const char* text, uint32_t colour) {
    GlassCanvas& canvas = glass_canvas();
    glass_paint_set_colour(&canvas, &colour, GlassPaint::Both);
    glass_mono_printf(&canvas, g_toolkit.consoleFont, x, y, "%s", text);
}

} // namespace

void f1menu_draw_outlined_text(int32_t x, int32_t y, const char* format, uint32_t colour, uint32_t outline, ...) {
    if (!format) return;
    char text[kOutlinedTextBytes];
    va_list args;
    va_start(args, outline);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // The skinned look draws at a fixed size of 12 and ignores `outline`.
    if (toolkit_skinned()) {
        glass_draw_text(x, y, text, colour, 12, 18);
        return;
    }
    if (!f1menu_load_console_font()) return;
    // The outline is the text drawn 15 times, shifted by up to 2 pixels sideways and 1 up or down.
    // The coloured copy must come last, or the outline would cover it.
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -2; dx <= 2; ++dx) console_text(x + dx, y + dy, text, outline);
    console_text(x, y, text, colour);
}

int32_t f1menu_fit_text(std::string* text, int32_t width, bool* truncated) {
    if (truncated) *truncated = false;
    if (!text) return 10;
    // The largest size that fits wins, and the text is then left whole.
    for (int32_t size : {13, 12, 11})
        if (f1menu_text_width(text->c_str(), size) <= width) return size;
    constexpr int32_t kSmallest = 10;
    // A pass drops at least four bytes and adds three, so the loop ends. It stops below five
    // bytes, so a very narrow width may still be exceeded.
    while (f1menu_text_width(text->c_str(), kSmallest) > width && text->size() >= 5) {
        // "Chocolate" (9 bytes) is cut to 5 and becomes "Choco...", then "Choc..." if that is
        // still too wide. The cut moves back off UTF-8 continuation bytes, so no character is
        // split, and over spaces before the dots.
        size_t cut = text->size() - 4;
        while (cut > 0 && (static_cast<unsigned char>((*text)[cut]) & 0xC0) == 0x80) --cut;
        while (cut > 0 && (*text)[cut - 1] == ' ') --cut;
        *text = text->substr(0, cut) + "...";
        if (truncated) *truncated = true;
    }
    return kSmallest;
}

// ---- Shapes ----

namespace {

// A radius beyond half the shorter side would make opposite corners overlap and the insets cross.
int32_t clamp_radius(const MenuBox& b) { return std::max(0, std::min({b.radius, b.w / 2, b.h / 2})); }

// The inset of one row at `d` pixels (its middle) from the nearer edge.
int32_t row_inset(int32_t radius, float d) {
    // Circle geometry: with radius 10, the outermost row (d = 0.5) has off = 9.5 and a half chord
    // of 3.12, so its inset is 7; at d = 9.5 the inset is 0.
    const float r = float(radius), off = r - d;
    return radius - int32_t(std::lround(std::sqrt(std::max(0.0f, r * r - off * off))));
}

void fill_rows(const MenuBox& box, uint32_t top, uint32_t bottom, bool alpha) {
    const int32_t radius = clamp_radius(box);
    for (int32_t row = 0; row < box.h; ++row) {
        // Counting from the nearer edge lets one formula round the top and the bottom corners.
        const int32_t fromEdge = std::min(row, box.h - 1 - row);
        const int32_t inset = fromEdge < radius ? row_inset(radius, float(fromEdge) + 0.5f) : 0;
        // Dividing by h - 1 gives the last row exactly the bottom colour; a box one row high takes
        // the top colour and avoids a division by zero.
        const float t = box.h > 1 ? float(row) / float(box.h - 1) : 0.0f;
        glass_fill_quad(float(box.x + inset), float(box.y + row), float(box.x + box.w - inset), float(box.y + row + 1),
                        lerp_colour(top, bottom, t, alpha));
    }
}

void toolkit_banded(const MenuBox& box, uint32_t top, uint32_t bottom) {
    f1menu_fill_round_rect_banded(&glass_canvas(), box, top, bottom);
}

} // namespace

void f1menu_fill_round_rect(GlassCanvas*, const MenuBox& box, uint32_t top, uint32_t bottom) {
    fill_rows(box, top, bottom, false);
}

void f1menu_fill_round_rect_alpha(GlassCanvas*, const MenuBox& box, uint32_t top, uint32_t bottom) {
    fill_rows(box, top, bottom, true);
}

void f1menu_fill_round_rect_banded(GlassCanvas*, const MenuBox& box, uint32_t top, uint32_t bottom) {
    // In the skinned look this draws nothing, so a selected value row there shows by its ">" and
    // its text colour.
    if (toolkit_skinned() || box.w <= 0 || box.h <= 0) return;
    constexpr int32_t kBand = 2;
    const int32_t radius = clamp_radius(box);
    for (int32_t band = 0; band < box.h; band += kBand) {
        // With an odd height the last band is one pixel high, so it does not spill out of the box.
        const int32_t height = std::min(kBand, box.h - band);
        const int32_t d = std::min(band, box.h - (band + height));
        int32_t inset = 0;
        if (d < radius) {
            // With radius 8, the first band (d = 0) is inset by 8 and the second (d = 2) by 3,
            // since the root of 28 is cut to 5.
            const float r = float(radius), off = r - float(d);
            inset = radius - int32_t(std::floor(std::sqrt(std::max(0.0f, r * r - off * off))));
        }
        const uint32_t colour = lerp_colour(top, bottom, float(band) / float(box.h), true);
        glass_fill_quad(float(box.x + inset), float(box.y + band), float(box.x + box.w - inset),
                        float(box.y + band + height), colour);
    }
}

void f1menu_draw_panel(int32_t x, int32_t y, int32_t w, int32_t h, int32_t radius) {
    if (toolkit_skinned()) {
        glass_draw_panel(x, y, w, h, GlassPanel::WindowBody);
        glass_draw_panel(x, y, w, h, GlassPanel::Frame);
        return;
    }
    // Painted from back to front: a shadow shifted right and down, the bright rim, the dark body,
    // the inner face and a strip of gloss. The boxes shrink inside each other, so another order
    // would hide the earlier ones.
    toolkit_banded({x + 7, y + 9, w, h, radius}, menu_rgba(0, 0, 0, 150), menu_rgba(0, 0, 0, 220));
    toolkit_banded({x, y, w, h, radius}, menu_rgba(225, 232, 242, 245), menu_rgba(54, 58, 66, 255));
    toolkit_banded({x + 3, y + 4, w - 6, h - 8, radius - 3}, menu_rgba(32, 34, 40, 255), menu_rgba(3, 4, 7, 255));
    toolkit_banded({x + 9, y + 10, w - 18, h - 20, radius - 8}, menu_rgba(41, 49, 83, 248), menu_rgba(12, 17, 35, 252));
    toolkit_banded({x + 18, y + 12, w - 36, 16, 9}, menu_rgba(255, 255, 255, 76), menu_rgba(128, 159, 196, 4));
}

// The skinned look passes `style` on as the panel kind; the plain look tells just style 2 from the
// rest.
void f1menu_draw_chip(int32_t x, int32_t y, int32_t w, int32_t h, int32_t style) {
    if (toolkit_skinned()) {
        glass_draw_panel(x, y, w, h, GlassPanel(style));
        return;
    }
    if (style == 2)
        toolkit_banded({x, y, w, h, 8}, menu_rgba(58, 51, 31, 235), menu_rgba(7, 7, 8, 245));
    else
        toolkit_banded({x, y, w, h, 10}, menu_rgba(24, 30, 52, 235), menu_rgba(8, 11, 24, 245));
}

void f1menu_draw_value_row(int32_t x, int32_t y, int32_t width, const char* label, const char* value,
                           MenuRowFocus focus) {
    const bool selected = focus == MenuRowFocus::Selected;
    if (selected) {
        toolkit_banded({x, y - 3, width, 22, 8}, menu_rgba(58, 51, 31, 235), menu_rgba(7, 7, 8, 245));
        f1menu_draw_outlined_text(x + 10, y, "%s", menu_rgba(255, 229, 120), menu_rgba(48, 18, 0), ">");
    }
    const uint32_t colour = selected ? menu_rgba(255, 190, 28) : menu_rgba(185, 237, 255);
    const uint32_t outline = selected ? menu_rgba(62, 25, 0) : kPlainOutline;
    // Label and value stand 14 pixels either side of the middle. With x = 0 and width 300, a label
    // 60 wide runs from 76 to 136 and the value starts at 164. A null label or value is skipped.
    const int32_t centre = x + width / 2;
    if (label) f1menu_draw_outlined_text(centre - 14 - f1menu_text_width12(label), y, "%s", colour, outline, label);
    if (value) f1menu_draw_outlined_text(centre + 14, y, "%s", colour, outline, value);
}

void f1menu_draw_laser_dot() {
    const LaserState& l = f1menu_laser();
    // The dark disc goes first and is larger, so a rim of it stays visible round the bright core
    // on any background.
    glass_fill_circle(l.x, l.y, 6.5f, menu_rgba(0, 8, 20, 230), 0.8f);
    const uint32_t core = l.onPage ? menu_rgba(255, 225, 90) : menu_rgba(255, 236, 140);
    glass_fill_circle(l.x, l.y, 4.2f, core, 0.6f);
}

void f1menu_quickbar_rect(float scale, float offset_x, float offset_y, float x0, float y0, float x1, float y1,
                          uint32_t colour, float alpha_factor) {
    // Clamped before it is packed: alpha 200 times 1.5 is 300, which the byte mask would otherwise
    // turn into 44.
    const uint32_t alpha = uint32_t(std::clamp(float(toolkit_alpha_of(colour)) * alpha_factor, 0.0f, 255.0f));
    // The point (12, 12) of the drawing lands on the offset. With scale 2 and offset 100, x from 6
    // to 18 becomes 88 to 112.
    glass_fill_quad(offset_x + (x0 - 12.0f) * scale, offset_y + (y0 - 12.0f) * scale, offset_x + (x1 - 12.0f) * scale,
                    offset_y + (y1 - 12.0f) * scale, toolkit_with_alpha(colour, alpha));
}

// ---- Headset hints ----

MenuButtonNames f1menu_vr_button_names_for(int family, bool left_handed, int one_handed) {
    const auto f = ControllerFamily(family);
    MenuButtonNames n;
    // Values other than 1 and 2 mean both controllers. With one controller the names need no side,
    // and `left_handed` is not looked at.
    if (one_handed == 1 || one_handed == 2) {
        n.oneHanded = true;
        n.accept = "Trigger";
        n.cancel = "Grip";
        if (f == ControllerFamily::ViveWand) {
            n.back = "Menu";
            n.stick = "Pad";
            return n;
        }
        n.stick = "Stick";
        n.back = "B";
        // Value 1 takes the back button's name from the left-handed layout below (View or Y);
        // value 2 keeps B.
        if (one_handed == 1 && f == ControllerFamily::SteamFrame) n.back = "View";
        if (one_handed == 1 && (f == ControllerFamily::Touch || f == ControllerFamily::TouchPlus)) n.back = "Y";
        return n;
    }
    // Left-handed play swaps accept and cancel between the hands, so the two must stay mirrored in
    // each case below.
    const auto pick = [left_handed](const char* right, const char* left) { return left_handed ? left : right; };
    switch (f) {
    case ControllerFamily::ViveWand:
        n.accept = pick("R trigger", "L trigger");
        n.cancel = pick("L trigger", "R trigger");
        n.back = pick("R menu", "L menu");
        n.stick = "Pads";
        break;
    case ControllerFamily::SteamFrame:
        n.accept = pick("A", "LB");
        n.cancel = pick("LB", "A");
        n.back = pick("B", "View");
        n.stick = "Sticks";
        break;
    case ControllerFamily::Index:
        n.accept = pick("Right A", "Left A");
        n.cancel = pick("Left A", "Right A");
        n.back = pick("Right B", "Left B");
        n.stick = "Sticks";
        break;
    // Families without a case of their own, Touch among them, get these names.
    default:
        n.accept = pick("A", "X");
        n.cancel = pick("X", "A");
        n.back = pick("B", "Y");
        n.stick = "Sticks";
        break;
    }
    return n;
}

void f1menu_vr_button_names(MenuButtonNames* out) {
    if (!out) return;
    // Without VR settings the names are those of right-handed play with both controllers. The
    // family is read from the main hand's controller alone.
    const pcvr::VrSettings* vr = bw_vr_settings();
    const bool left = vr && vr->leftHanded;
    const int one = vr ? vr->oneHanded : 0;
    *out = f1menu_vr_button_names_for(int(bw_play_controller_family(bw_play_main_hand())), left, one);
}
