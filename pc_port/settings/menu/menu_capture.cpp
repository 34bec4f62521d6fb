// The binding capture (see menu_capture.h).
#include "pc_port/settings/menu/menu_capture.h"

#include "pc_port/host/pc_host_seams.h"
#include "pc_port/host/pc_input.h"
#include "pc_port/settings/menu/menu_input.h"
#include "pc_port/settings/menu/menu_rows.h"
#include "pc_port/settings/menu/menu_toolkit.h"
#include "pc_port/settings/menu/menu_values.h"
#include "pc_port/settings/file/settings_store.h"

namespace {

// Scancodes the capture scans; the keyboard tables hold no others.
constexpr int kCaptureScancodes = 512;
// Mouse button n (0 the left one) is stored as this plus n.
constexpr int kCaptureMouseFirst = PC_KEY_MOUSE_LEFT;
constexpr int kCaptureMouseButtons = PC_KEY_CODE_MAX - PC_KEY_MOUSE_LEFT + 1;

uint32_t real_mouse_buttons() { return SDL_GetMouseState(nullptr, nullptr); }

struct MenuCaptureFile {
    MenuCaptureCalls calls{real_mouse_buttons, pc_input_take_mouse_clicks};
    bool waitRelease = false;   // the key or button that started (or ended) it is still down
    bool afterPadStore = false; // a stored control waits to be let go
    uint32_t mouseHeld = 0;     // the buttons held at the last step
};
MenuCaptureFile& capture_file() {
    static MenuCaptureFile f;
    return f;
}

bool key_held(SDL_Scancode key) {
    int count = 0;
    const uint8_t* state = pc_host_get_seams().keyboard_state(&count);
    return state && int(key) < count && state[key] != 0;
}

bool starting_keys_held(SDL_GameController* controller) {
    const bool padA = controller && SDL_GameControllerGetButton(controller, SDL_CONTROLLER_BUTTON_A) != 0;
    return key_held(SDL_SCANCODE_RETURN) || key_held(SDL_SCANCODE_SPACE) || padA;
}

void end_capture() {
    f1menu_binding_wait_end();
    capture_file().waitRelease = false;
}

// The first key down now and up at the last step; Backspace and Delete
// unbind. kCaptureNothing without one.
int newly_pressed_key() {
    for (int code = 0; code < kCaptureScancodes; ++code) {
        if (!f1menu_key_pressed(SDL_Scancode(code))) continue;
        if (code == SDL_SCANCODE_BACKSPACE || code == SDL_SCANCODE_DELETE) return 0;
        return code;
    }
    return kCaptureNothing;
}

// A click since the last step of a button that was not held then: the left
// button first, else the lowest other one.
int newly_clicked_button() {
    MenuCaptureFile& f = capture_file();
    const uint32_t clicks = f.calls.takeMouseClicks() & ~f.mouseHeld;
    f.mouseHeld = f.calls.mouseButtons();
    for (int n = 0; n < kCaptureMouseButtons; ++n)
        if (clicks & (1u << n)) return kCaptureMouseFirst + n;
    return kCaptureNothing;
}

void store_key(const BindingWait& wait, int code) {
    int32_t* table = wait.second ? settings_menu_copy.key2 : settings_menu_copy.key;
    if (wait.row >= 0 && wait.row < kBindableActions) table[wait.row] = code;
}

void store_pad_control(const BindingWait& wait, int code) {
    const bool second = f1menu_input_state().owner == MenuOwner::Player2;
    int32_t* table = second ? settings_menu_copy.gp2 : settings_menu_copy.gp;
    if (wait.row >= 0 && wait.row < kBindableActions) table[wait.row] = code;
}

bool capture_on(int page) {
    const BindingWait& w = f1menu_binding_wait();
    return w.waiting && w.page == page;
}

// The wait for the starting keys: true while it holds the step. The step
// that finds them up ends the wait and takes nothing yet.
bool waiting_for_release(SDL_GameController* controller) {
    MenuCaptureFile& f = capture_file();
    if (!f.waitRelease) return false;
    if (!starting_keys_held(controller)) f.waitRelease = false;
    return true;
}

} // namespace

void f1menu_set_capture_calls(const MenuCaptureCalls* given) {
    MenuCaptureCalls& c = capture_file().calls;
    c = MenuCaptureCalls{real_mouse_buttons, pc_input_take_mouse_clicks};
    if (!given) return;
    if (given->mouseButtons) c.mouseButtons = given->mouseButtons;
    if (given->takeMouseClicks) c.takeMouseClicks = given->takeMouseClicks;
}

void f1menu_capture_begin() {
    MenuCaptureFile& f = capture_file();
    f.mouseHeld = f.calls.mouseButtons();
    f.calls.takeMouseClicks();
    f.waitRelease = true;
    f.afterPadStore = false;
}

void f1menu_capture_clear() {
    if (f1menu_binding_wait().waiting) f1menu_binding_wait_end();
    MenuCaptureFile& f = capture_file();
    f.waitRelease = false;
    f.afterPadStore = false;
}

bool f1menu_capture_busy() {
    const MenuCaptureFile& f = capture_file();
    return f1menu_binding_wait().waiting || f.waitRelease || f.afterPadStore;
}

int f1menu_key_capture_step(SDL_GameController* controller) {
    if (!capture_on(kPageKeyboard)) return kCaptureNothing;
    if (f1menu_key_pressed(SDL_SCANCODE_ESCAPE) || f1menu_pad_back(controller)) {
        end_capture();
        return kCaptureNothing;
    }
    if (waiting_for_release(controller)) return kCaptureNothing;
    int code = newly_pressed_key();
    if (code == kCaptureNothing) code = newly_clicked_button();
    if (code == kCaptureNothing) return kCaptureNothing;
    store_key(f1menu_binding_wait(), code);
    end_capture();
    return code;
}

bool f1menu_pad_capture_step(SDL_GameController* controller) {
    MenuCaptureFile& f = capture_file();
    if (capture_on(kPageGamepad)) {
        if (f1menu_key_pressed(SDL_SCANCODE_ESCAPE)) {
            end_capture();
            return true;
        }
        if (waiting_for_release(controller)) return true;
        if (!controller && f1menu_virtual_buttons() == 0) return true;
        const int code = pc_input_capture_pad_control(controller);
        if (code < 0) return true;
        store_pad_control(f1menu_binding_wait(), code);
        end_capture();
        f.afterPadStore = true;
        return true;
    }
    if (!f.afterPadStore) return false;
    if (pc_input_any_pad_control_down(controller) || starting_keys_held(controller)) return true;
    f.afterPadStore = false;
    return true;
}
