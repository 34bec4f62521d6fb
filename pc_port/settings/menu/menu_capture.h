// The binding capture of the Keyboard and Gamepad pages: the next key,
// mouse button or controller control the player presses becomes the
// binding that a page's row asked for (menu_values.h's `BindingWait`), in
// the menu copy. A capture never takes the key that started it: it waits
// until Return, Space and the controller's A are up first, and after a
// controller control was stored, until that control is let go too, so that
// the press does not reach the page. Main thread (the menu's input step).
#pragma once

#include <SDL.h>

#include <cstdint>

// The mouse as the capture reads it: the buttons held now, and the clicks
// the event pump counted since the last take.
struct MenuCaptureCalls {
    uint32_t (*mouseButtons)();
    uint32_t (*takeMouseClicks)();
};
// Replaces the table (null entries keep the real calls); null restores it.
void f1menu_set_capture_calls(const MenuCaptureCalls* calls);

// Starts the capture a page row asked for (the wait is already set): the
// mouse buttons held now are remembered and the pump's clicks emptied, and
// the starting key must be let go first.
void f1menu_capture_begin();
// The capture's flags go (the page or the menu closed).
void f1menu_capture_clear();
// Whether a capture runs or waits for its control to be let go.
bool f1menu_capture_busy();

// The keyboard capture's step: the code stored (0 for none, a scancode, or
// 513 + n for mouse button n), or -1 while nothing was stored (waiting,
// cancelled, or nothing pressed).
inline constexpr int kCaptureNothing = -1;
int f1menu_key_capture_step(SDL_GameController* controller);
// The controller capture's step: true when it took the step (a capture
// runs, or the stored control is not yet let go).
bool f1menu_pad_capture_step(SDL_GameController* controller);
