// The F1 menu's shared state that the settings layer already needs: the
// notice (toast) the menu shows for a few seconds, which a worker finishing
// an install may set too, under its own mutex.
#pragma once

#include <cstdint>
#include <string>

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

// Sets the notice (any thread).
void f1menu_show_toast(ToastKind kind, const char* text);
// The notice as it stands (any thread).
Toast f1menu_toast();

// Fits the overlay canvas to the window; there is no overlay canvas yet, so
// nothing to fit.
void f1menu_update_canvas_size();
