// The menu's notice under its mutex (see settings_menu_state.h).
#include "pc_port/settings/settings_menu_state.h"

#include <SDL.h>
#include <mutex>

#include "pc_port/bramlow_stubs/host_heap_flag.h"

namespace {

// Keeps one notice and one pack state, each built on first use. Setting and reading the notice
// take the same mutex, so text, kind and time always belong together.
struct ToastState {
    std::mutex lock;
    Toast toast;
};
ToastState& toast_state() {
    static ToastState s;
    return s;
}

} // namespace

void f1menu_show_toast(ToastKind kind, const char* text) {
    PcHostHeapScope heap;
    ToastState& s = toast_state();
    const std::lock_guard<std::mutex> hold(s.lock);
    // A null text becomes an empty one, as std::string cannot be assigned from null.
    s.toast.text = text ? text : "";
    s.toast.kind = kind;
    s.toast.shownMs = SDL_GetTicks64();
}

Toast f1menu_toast() {
    PcHostHeapScope heap;
    ToastState& s = toast_state();
    const std::lock_guard<std::mutex> hold(s.lock);
    // The copy is made before the lock is released.
    return s.toast;
}

void f1menu_update_canvas_size() {}

PackState& f1menu_pack_state() {
    static PackState s;
    return s;
}
