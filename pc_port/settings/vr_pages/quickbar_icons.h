// The icons of the headset page's quick bar: eight small vector drawings,
// each in an "on" and an "off" variant, centred on (x, 331) of the menu's
// layout at 11/12 of their design size.
#pragma once

#include <cstdint>

enum class QuickIcon : int {
    Recenter = 0,
    Sound = 1,
    QuickPluck = 2,
    Seated = 3,
    Turning = 4,
    ThrowAssist = 5,
    QuickThrow = 6,
    HideHud = 7,
};
enum class QuickIconVariant : bool { Off = false, On = true };

inline constexpr float kQuickIconY = 331.0f;
inline constexpr float kQuickIconScale = 11.0f / 12.0f;

// Other kinds draw nothing.
void f1menu_draw_quickbar_icon(int kind, int32_t x, QuickIconVariant variant, uint32_t colour, uint32_t colour2);
