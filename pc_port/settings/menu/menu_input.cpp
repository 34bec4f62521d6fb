// The F1 menu's input step (see menu_input.h).
#include "pc_port/settings/menu/menu_input.h"

#include <cstdio>
#include <cstdlib>

#include "Game/hooks/overlays.h"
#include "pc_port/bramlow_stubs/os/host_heap_flag.h"
#include "pc_port/host/hooks/settings.h"
#include "pc_port/host/hooks/vr_controls.h"
#include "pc_port/host/pc_input.h"
#include "pc_port/settings/menu/menu_capture.h"
#include "pc_port/settings/menu/menu_list_layout.h"
#include "pc_port/settings/menu/menu_lists.h"
#include "pc_port/settings/menu/menu_model_install.h"
#include "pc_port/settings/menu/menu_open.h"
#include "pc_port/settings/menu/menu_pages.h"
#include "pc_port/settings/menu/menu_rows.h"
#include "pc_port/settings/menu/menu_toolkit.h"
#include "pc_port/settings/menu/menu_values.h"
#include "pc_port/settings/menu/menu_video_confirm.h"
#include "pc_port/settings/overlays/overlay_screens.h"
#include "pc_port/settings/file/settings_apply.h"
#include "pc_port/settings/hooks/coop.h"
#include "pc_port/settings/menu/settings_menu_flow.h"
#include "pc_port/settings/menu/settings_menu_state.h"
#include "pc_port/settings/file/settings_packs.h"
#include "pc_port/settings/file/settings_store.h"
#include "pc_port/settings/menu/menu_focus.h"
#include "pc_port/settings/vr_pages/vr_page_frame.h"
#include "pc_port/vr_controls/glove_fit.h"

namespace {

// Turns the keyboard, controllers, headset buttons, console pad and test script into one step of
// the F1 menu. f1menu_input_step reads the button sources first, then offers the step to an
// overlay screen and, if none is shown, to menu_step, where the first taker ends it: open or
// close, the video confirmation, a page, then the main list. One MenuInputState keeps the previous
// buttons, repeat times and latches between steps, so the button readers run on each step, even
// with the menu closed. In the headset the main list only gathers input and passes it to the focus
// and laser step.
constexpr uint64_t kVrRepeatFirstMs = 450;
constexpr uint64_t kVrRepeatNextMs = 175;
// The headset's direction bits in the order of `vrRepeatDue`.
constexpr uint16_t kVrDirectionBits[4] = {kMenuVirtualLeft, kMenuVirtualRight, kMenuVirtualUp, kMenuVirtualDown};

MenuInputCalls real_input_calls() {
    // The entries go by position, so their order must follow the fields of MenuInputCalls.
    return MenuInputCalls{pc_input_get_player1_pad,  pc_input_get_player2_pad,  bw_play_vr_on,
                          bw_coop_two_players,       vr_page_menu_buttons,      vr_page_take_close_button,
                          bw_play_glove_fit_running, pc_input_take_wheel_steps, pc_input_take_mouse_clicks};
}

struct MenuInputFile {
    MenuInputState state;
    MenuInputCalls calls = real_input_calls();
};
MenuInputFile& input_file() {
    // A function static is built on first use, so callers don't depend on the start-up order of
    // other globals.
    static MenuInputFile f;
    return f;
}
MenuInputState& st() { return input_file().state; }
const MenuInputCalls& calls() { return input_file().calls; }

uint64_t now_ms() { return f1menu_timer_ms(); }

// A missing controller reads as a button that is up, so callers need no null test.
bool button_down(SDL_GameController* pad, SDL_GameControllerButton button) {
    return pad && SDL_GameControllerGetButton(pad, button) != 0;
}

// ---- the test script ----

void apply_script_name(const std::string& name) {
    static constexpr struct {
        const char* name;
        uint16_t bit;
    } kScriptButtons[] = {{"up", kMenuVirtualUp},         {"down", kMenuVirtualDown}, {"left", kMenuVirtualLeft},
                          {"right", kMenuVirtualRight},   {"a", kMenuVirtualAccept},  {"b", kMenuVirtualBack},
                          {"l", kMenuVirtualPreviousTab}, {"r", kMenuVirtualNextTab}};
    // Both names raise the same request, and menu_step toggles on it: what happens depends on
    // whether the menu is open at that step.
    if (name == "open" || name == "close") {
        st().openRequest = true;
        return;
    }
    for (const auto& b : kScriptButtons)
        if (name == b.name) {
            // The bit waits in injectedBits until read_vr_buttons merges it, later in the same
            // step because the script runs first.
            st().injectedBits |= b.bit;
            return;
        }
    std::printf("[PC Settings] test: unknown item \"%s\"\n", name.c_str());
}

void run_test_script() {
    MenuInputState& s = st();
    if (!s.scriptRead) {
        // The environment is read once; an unset variable gives an empty script, which has no
        // items to take.
        s.scriptRead = true;
        const char* env = std::getenv("ZIBBET_F1_TEST");
        s.script = env ? env : "";
        s.scriptCursor = 0;
    }
    const double seconds = double(now_ms()) / 1000.0;
    std::string name;
    // At most one item is taken per step, so two items with the same time land on successive steps
    // and act as separate presses.
    if (!f1menu_script_take(s.script, &s.scriptCursor, seconds, &name)) return;
    apply_script_name(name);
    std::printf("[PC Settings] test: %s at %.1f s\n", name.c_str(), seconds);
}

// ---- the frame's buttons ----

void read_vr_buttons() {
    MenuInputState& s = st();
    const uint64_t now = now_ms();
    s.vrBitsRaw = calls().vrMenuButtons();
    // A bit fires on the step it goes down: raw 0110 with previous 0010 leaves 0100.
    uint16_t fired = uint16_t(s.vrBitsRaw & ~s.vrBitsPrev);
    for (int i = 0; i < 4; ++i) {
        const uint16_t bit = kVrDirectionBits[i];
        if (!(s.vrBitsRaw & bit)) continue;
        if (!(s.vrBitsPrev & bit)) {
            // A direction pressed at 1000 ms fires then, again on the first step from 1450 ms on,
            // and 175 ms after that repeat. The next time counts from the step that fired, so a
            // slow frame causes no burst of catch-up repeats.
            s.vrRepeatDue[i] = now + kVrRepeatFirstMs;
        } else if (now >= s.vrRepeatDue[i]) {
            fired |= bit;
            s.vrRepeatDue[i] = now + kVrRepeatNextMs;
        }
    }
    // Injected bits join after the edge test and stay out of vrBitsPrev. Each is therefore a press
    // of one step, and a script can send the same button on the next step without a release
    // between.
    s.menuBits = uint16_t(fired | s.injectedBits);
    s.injectedBits = 0;
    s.vrBitsPrev = s.vrBitsRaw;
    f1menu_virtual_buttons() = s.menuBits;
}

// The console pad's presses of this step: every button on the step it goes
// down, the D-pad's again on the menu's repeat while held.
void read_console_pad() {
    MenuInputState& s = st();
    // The clock is the time stored with the last noted pad state, not now_ms. A held direction
    // repeats only when newer notes arrive; with an unchanged time the due moment stays ahead.
    const uint64_t now = s.consoleAtMs;
    uint16_t fired = uint16_t(s.consoleHeld & ~s.consolePrev);
    for (int i = 0; i < 4; ++i) {
        const uint16_t bit = kVrDirectionBits[i];
        if (!(s.consoleHeld & bit)) continue;
        if (!(s.consolePrev & bit)) {
            s.consoleRepeatDue[i] = now + kVrRepeatFirstMs;
        } else if (now >= s.consoleRepeatDue[i]) {
            fired |= bit;
            s.consoleRepeatDue[i] = now + kVrRepeatNextMs;
        }
    }
    s.consolePressed = fired;
    s.consolePrev = s.consoleHeld;
}

SDL_GameController* menu_controller() {
    SDL_GameController* p2 = calls().player2Pad();
    // Player 2's pad drives only a menu that player 2 opened; if it is gone, control falls back to
    // player 1's, which may be null.
    if (f1menu_is_open() && st().owner == MenuOwner::Player2 && p2) return p2;
    return calls().player1Pad();
}

// Without a controller the repeat slots of buttons not given by the menu
// bits are let go, so that nothing stays held.
void release_idle_slots() {
    static constexpr struct {
        uint16_t bit;
        MenuSlot slot;
    } kSlots[] = {{kMenuVirtualUp, MenuSlot::Up},         {kMenuVirtualDown, MenuSlot::Down},
                  {kMenuVirtualLeft, MenuSlot::Left},     {kMenuVirtualRight, MenuSlot::Right},
                  {kMenuVirtualAccept, MenuSlot::Accept}, {kMenuVirtualBack, MenuSlot::Back}};
    MenuInputState& s = st();
    for (const auto& e : kSlots)
        if (!(s.menuBits & e.bit)) f1menu_key_repeat(false, static_cast<int>(e.slot), now_ms());
    // The latches are otherwise updated only in gather_list_input, which doesn't run while a page
    // is shown. Clearing them here lets the next tab press count after a release that the list
    // didn't see.
    if (!(s.menuBits & kMenuVirtualPreviousTab)) s.shoulderLatchL = false;
    if (!(s.menuBits & kMenuVirtualNextTab)) s.shoulderLatchR = false;
}

// The Back press that counts this step: each player's edge, then whose.
struct BackPress {
    bool p1 = false, p2 = false;
    bool counted = false;
};
BackPress read_back_buttons() {
    MenuInputState& s = st();
    SDL_GameController* p1 = calls().player1Pad();
    SDL_GameController* p2 = calls().player2Pad();
    // When both players share one pad it is read as player 1's alone, so one press can't count for
    // both.
    const bool p2Readable = p2 && p2 != p1 && !calls().coopTwoPlayers();
    const bool down[2] = {button_down(p1, SDL_CONTROLLER_BUTTON_BACK),
                          p2Readable && button_down(p2, SDL_CONTROLLER_BUTTON_BACK)};
    BackPress b;
    b.p1 = down[0] && !s.backPrev[0];
    b.p2 = down[1] && !s.backPrev[1];
    // The previous states are stored on each step, whoever takes it, so a Back held while an
    // overlay closes isn't a new press for the menu.
    s.backPrev[0] = down[0];
    s.backPrev[1] = down[1];
    // With the menu closed either player's Back counts. Once open, it listens to its owner's, or
    // to player 1's if the owner's pad is gone.
    if (!f1menu_is_open())
        b.counted = b.p1 || b.p2;
    else
        b.counted = s.owner == MenuOwner::Player2 && p2 ? b.p2 : b.p1;
    return b;
}

// The New Game and Controllers screens hold the game's pads; the others let
// them through.
bool blocking_screen_shown() { return overlay_newgame_is_open() || overlay_controllers_is_open(); }

// The shown overlay screen takes the step, the first of them in this order.
bool overlay_screen_step() {
    // Only one screen gets input per step, even if several are open; the ones further down wait
    // until those above them close.
    if (overlay_expedition_lost_is_open()) {
        overlay_expedition_lost_input();
    } else if (overlay_newgame_is_open()) {
        overlay_newgame_input();
    } else if (overlay_captains_is_open()) {
        overlay_captains_input();
    } else if (overlay_speedrun_is_open()) {
        overlay_speedrun_input();
    } else if (overlay_controllers_is_open()) {
        overlay_controllers_input();
    } else {
        return false;
    }
    return true;
}

void close_menu() {
    // Closing ends a running key capture too and tells the pad input that the menu is gone. Close
    // through here so that the three stay in step.
    f1menu_capture_clear();
    f1menu_close();
    pc_input_set_menu_open(false);
}

// ---- the main list ----

struct ListInput {
    bool up = false, down = false, left = false, right = false, accept = false, back = false;
    bool previousTab = false, nextTab = false;
};

bool any_key(std::initializer_list<SDL_Scancode> keys) {
    for (SDL_Scancode k : keys)
        if (f1menu_key_pressed(k)) return true;
    return false;
}

// A controller's input (always read, so its repeat slot follows the
// button) or one of the keys newly pressed.
bool fired(bool fromPad, std::initializer_list<SDL_Scancode> keys) { return fromPad || any_key(keys); }

// A shoulder (or its menu bit) counts on the step it goes down.
bool shoulder_press(bool held, bool* latch) {
    // Held over three steps, a shoulder gives a press on the first only. The latch must be updated
    // on the steps without a press as well, or the release would go unnoticed.
    const bool press = held && !*latch;
    *latch = held;
    return press;
}

ListInput gather_list_input(SDL_GameController* pad) {
    MenuInputState& s = st();
    ListInput in;
    in.up = fired(f1menu_pad_up(pad), {SDL_SCANCODE_UP, SDL_SCANCODE_W});
    in.down = fired(f1menu_pad_down(pad), {SDL_SCANCODE_DOWN, SDL_SCANCODE_S});
    in.left = fired(f1menu_pad_left(pad), {SDL_SCANCODE_LEFT, SDL_SCANCODE_A});
    in.right = fired(f1menu_pad_right(pad), {SDL_SCANCODE_RIGHT, SDL_SCANCODE_D});
    in.accept = fired(f1menu_pad_accept(pad), {SDL_SCANCODE_RETURN, SDL_SCANCODE_SPACE});
    in.back = fired(f1menu_pad_back(pad), {SDL_SCANCODE_ESCAPE, SDL_SCANCODE_K, SDL_SCANCODE_B});
    const bool lb = button_down(pad, SDL_CONTROLLER_BUTTON_LEFTSHOULDER) || (s.menuBits & kMenuVirtualPreviousTab);
    const bool rb = button_down(pad, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER) || (s.menuBits & kMenuVirtualNextTab);
    in.previousTab = fired(shoulder_press(lb, &s.shoulderLatchL), {SDL_SCANCODE_Q, SDL_SCANCODE_PAGEUP});
    in.nextTab =
        fired(shoulder_press(rb, &s.shoulderLatchR), {SDL_SCANCODE_E, SDL_SCANCODE_PAGEDOWN, SDL_SCANCODE_TAB});
    // Only the sign counts: three wheel steps gathered in one frame move the focus by one row.
    const int wheel = calls().wheelSteps();
    if (wheel > 0) in.up = true;
    if (wheel < 0) in.down = true;
    if (calls().mouseClicks() & SDL_BUTTON(SDL_BUTTON_RIGHT)) in.back = true;
    return in;
}

// A page's inputs: the main list's keys and the controller without the
// shoulders, the wheel and the mouse.
PageInput gather_page_input(SDL_GameController* pad) {
    PageInput in;
    in.up = fired(f1menu_pad_up(pad), {SDL_SCANCODE_UP, SDL_SCANCODE_W});
    in.down = fired(f1menu_pad_down(pad), {SDL_SCANCODE_DOWN, SDL_SCANCODE_S});
    in.left = fired(f1menu_pad_left(pad), {SDL_SCANCODE_LEFT, SDL_SCANCODE_A});
    in.right = fired(f1menu_pad_right(pad), {SDL_SCANCODE_RIGHT, SDL_SCANCODE_D});
    // Keyboard accept and controller accept stay apart here, unlike in ListInput, so the page can
    // tell which device answered.
    in.enter = any_key({SDL_SCANCODE_RETURN, SDL_SCANCODE_SPACE});
    in.padAccept = f1menu_pad_accept(pad);
    in.back = fired(f1menu_pad_back(pad), {SDL_SCANCODE_ESCAPE, SDL_SCANCODE_K, SDL_SCANCODE_B});
    return in;
}

// The open page takes the step; a running key capture reads the keys and
// the controller's B itself, so their repeat slots are left to it.
bool page_step(SDL_GameController* pad) {
    if (!f1menu_page_shown()) return false;
    const BindingWait& wait = f1menu_binding_wait();
    if (wait.waiting && wait.page == kPageKeyboard) return f1menu_pages_step(PageInput{}, pad);
    return f1menu_pages_step(gather_page_input(pad), pad);
}

// Opens the page a row leads to; a binding page starts on the action its
// row chose (the recenter button's row on that action).
void open_row_page(int tab, int row, int page) {
    if (page == kPageKeyboard || page == kPageGamepad) {
        // The row's kind is noted before the page opens; if the row can't be found the page opens
        // without a note.
        if (const MenuRow* r = f1menu_row_at(tab, row)) f1menu_note_page_opened_from(r->kind);
    }
    f1menu_open_page(page);
}

void hold_current_tab() {
    const int tab = f1menu_current_tab();
    // A current tab that is no longer among the shown ones falls back to the first shown tab, so
    // the rows below belong to a tab the user can see.
    if (tab < 0 || f1menu_tab_index(tab) < 0) f1menu_set_current_tab(f1menu_tab_at(0));
}

// The open option list of the focused row; false when it closed and the
// step goes on with the list.
bool picker_step(const ListInput& in) {
    MenuFlowState& f = f1menu_flow_state();
    MenuInputState& s = st();
    int current = -1;
    const auto& options = f1menu_row_options(f.currentTab, f.focusRow, &current);
    const int n = int(options.size());
    // The list also closes when its options or current choice have gone. Returning false lets the
    // same input go on, so a shoulder press both closes the list and switches the tab in one step.
    if (n < 1 || current < 0 || in.previousTab || in.nextTab) {
        f.pickerOpen = false;
        return false;
    }
    if (in.left || in.back) {
        // Left or Back closes only the list; the true returned below keeps that Back from closing
        // the menu as well.
        f.pickerOpen = false;
    } else if (in.up) {
        // Adding n before the remainder keeps the index from going negative: with 4 options, up
        // from 0 gives (0 + 4 - 1) % 4 = 3.
        s.pickerIndex = (s.pickerIndex + n - 1) % n;
    } else if (in.down) {
        s.pickerIndex = (s.pickerIndex + 1) % n;
    } else if (in.accept) {
        f1menu_row_pick(f.currentTab, f.focusRow, s.pickerIndex);
        f.pickerOpen = false;
    }
    return true;
}

void row_step(const ListInput& in, int tab, int row) {
    MenuFlowState& f = f1menu_flow_state();
    // A disabled row ignores input here, but the focus can still rest on it.
    if (!(in.left || in.right || in.accept) || !f1menu_row_enabled(tab, row)) return;
    // The Resolution row's sizes are also its option list (Right opens it
    // beside the rows); Accept opens them as a page of their own.
    const int page = f1menu_row_page(tab, row);
    // This test must come before the option list below, which would otherwise take Accept too.
    if (page == kPageResolution && in.accept) {
        open_row_page(tab, row, page);
        return;
    }
    int current = -1;
    const auto& options = f1menu_row_options(tab, row, &current);
    // A row counts as a list only when its current choice is known. The picker opens on that
    // choice, and Left does nothing.
    if (!options.empty() && current >= 0) {
        if (in.accept || in.right) {
            f.pickerOpen = true;
            st().pickerIndex = current;
        }
        return;
    }
    // Reached when the sizes give no usable option list: Left and Right then step the value in
    // place instead of opening the page.
    if (page == kPageResolution && !in.accept) {
        f1menu_row_change(tab, row, in.left ? -1 : 1, RowPress::No);
        return;
    }
    // Page 0 means that the row leads nowhere. For the others Right opens the page like Accept,
    // and Left is ignored.
    if (page != 0) {
        if (in.accept || in.right) open_row_page(tab, row, page);
        return;
    }
    // An action row runs on Accept alone, so moving sideways across it can't set it off.
    if (f1menu_row_is_action(tab, row)) {
        if (in.accept) f1menu_row_change(tab, row, 0, RowPress::Yes);
        return;
    }
    if (in.left)
        f1menu_row_change(tab, row, -1, RowPress::No);
    else if (in.right)
        f1menu_row_change(tab, row, 1, RowPress::No);
    else
        f1menu_row_change(tab, row, 0, RowPress::Yes);
}

void main_list_step(SDL_GameController* pad) {
    MenuFlowState& f = f1menu_flow_state();
    // The tab is settled and the layout updated before anything below reads the mode or the rows.
    hold_current_tab();
    f1menu_update_layout();
    const ListInput in = gather_list_input(pad);
    if (f1menu_layout().mode == MenuMode::Headset) {
        // The headset page takes the step whole: focus, laser and its questions.
        LaserState& laser = f1menu_laser();
        const bool pull = laser.pullPending;
        // The pull is cleared as it is read, so one trigger pull reaches one step only and can't
        // act again on the next.
        laser.pullPending = false;
        // The values go by position: directions, accept, back, the two tab flags, then the pull,
        // as FocusInput declares them. Reordering that struct without this line would swap inputs
        // silently, since each is a bool.
        f1menu_focus_laser_step(
            FocusInput{in.up, in.down, in.left, in.right, in.accept, in.back, in.previousTab, in.nextTab, pull});
        return;
    }
    if (f.pickerOpen && picker_step(in)) return;
    if (in.back) {
        close_menu();
        return;
    }
    if (in.previousTab || in.nextTab) {
        f1menu_switch_tab(in.previousTab ? -1 : 1);
        return;
    }
    const int tab = f.currentTab;
    const int n = f1menu_row_count(tab);
    if (n <= 0) return;
    // The row count can differ from the one the focus was set under, so the focus is clamped
    // before use: row 9 in a tab of 5 becomes row 4.
    if (f.focusRow > n - 1) f.focusRow = n - 1;
    if (f.focusRow < 0) f.focusRow = 0;
    if (in.up || in.down) {
        // The focus wraps at both ends: with 5 rows, up from 0 goes to 4 and down from 4 to 0. Up
        // wins if both came in.
        f.focusRow = in.up ? (f.focusRow + n - 1) % n : (f.focusRow + 1) % n;
        f1menu_scroll_to_focus();
        return;
    }
    row_step(in, tab, f.focusRow);
}

// The video confirmation takes the whole step; a controller's Back is not
// among its answers.
void video_confirm_input(SDL_GameController* pad) {
    const bool keep = fired(f1menu_pad_accept(pad), {SDL_SCANCODE_RETURN, SDL_SCANCODE_SPACE, SDL_Scancode(13)});
    const bool revert = fired(f1menu_pad_back(pad), {SDL_SCANCODE_ESCAPE, SDL_SCANCODE_K, SDL_SCANCODE_B});
    // Keep wins when both answers arrive in one step. The confirmation is stepped with the time
    // even without an answer.
    const VideoAnswer answer = keep ? VideoAnswer::Keep : revert ? VideoAnswer::Revert : VideoAnswer::None;
    f1menu_video_confirm_step(now_ms(), answer);
}

void open_menu(MenuOwner owner) {
    // The owner is set with the opening because it decides whose Back and whose pad the next steps
    // listen to.
    st().owner = owner;
    f1menu_open();
}

void menu_step(bool request, const BackPress& back, SDL_GameController* pad) {
    MenuInputState& s = st();
    // F1 and a request toggle the menu ahead of the confirmation and key capture, so neither can
    // hold them off. A menu opened this way belongs to player 1, and the step ends so that the
    // same press does nothing more.
    if (request || f1menu_key_pressed(SDL_SCANCODE_F1)) {
        if (f1menu_is_open())
            close_menu();
        else
            open_menu(MenuOwner::Player1);
        return;
    }
    if (!f1menu_is_open()) {
        // The menu goes to player 2 only if that player alone pressed Back; a tie goes to player
        // 1.
        if (back.counted) open_menu(back.p2 && !back.p1 ? MenuOwner::Player2 : MenuOwner::Player1);
        s.injectedBits = 0;
        return;
    }
    // The headset's close button is asked for before the capture test, so it is polled during a
    // capture too, though it can't close the menu then.
    if (calls().vrTakeCloseButton() && !f1menu_capture_busy()) {
        close_menu();
        return;
    }
    // Pending video changes take the step before Back is looked at, so a controller's Back can't
    // close the menu over the unanswered question.
    if (settings_changes_pending) {
        video_confirm_input(pad);
        return;
    }
    // During a key capture Back doesn't close the menu; the step goes on to the page.
    if (back.counted && !f1menu_capture_busy()) {
        close_menu();
        return;
    }
    if (page_step(pad)) return;
    main_list_step(pad);
}

} // namespace

void f1menu_set_input_calls(const MenuInputCalls* given) {
    MenuInputCalls& c = input_file().calls;
    // Each call starts again from the real functions. Null restores them all, and a field left
    // null gets the real function, not the one given by an earlier call.
    c = real_input_calls();
    if (!given) return;
    if (given->player1Pad) c.player1Pad = given->player1Pad;
    if (given->player2Pad) c.player2Pad = given->player2Pad;
    if (given->vrOn) c.vrOn = given->vrOn;
    if (given->coopTwoPlayers) c.coopTwoPlayers = given->coopTwoPlayers;
    if (given->vrMenuButtons) c.vrMenuButtons = given->vrMenuButtons;
    if (given->vrTakeCloseButton) c.vrTakeCloseButton = given->vrTakeCloseButton;
    if (given->gloveFitRunning) c.gloveFitRunning = given->gloveFitRunning;
    if (given->wheelSteps) c.wheelSteps = given->wheelSteps;
    if (given->mouseClicks) c.mouseClicks = given->mouseClicks;
}

MenuInputState& f1menu_input_state() { return st(); }

uint16_t f1menu_console_pad_pressed() { return st().consolePressed; }

void f1menu_note_console_pad(uint16_t buttons, uint32_t atMs) {
    // Only stored here; read_console_pad works out presses on the next step, so of several notes
    // between two steps the last one counts.
    st().consoleHeld = buttons;
    st().consoleAtMs = atMs;
}

// A flag, not a count: several requests before the next step toggle the menu once.
void f1menu_request_open() { st().openRequest = true; }

// Takes the item at the cursor if its time has come. With "1.5:open,2:down" at 1.6 s, the number
// ends at the colon at index 3, the name is "open" and the cursor moves to 9, the start of the
// next item.
bool f1menu_script_take(const std::string& script, std::size_t* cursor, double seconds, std::string* name) {
    if (*cursor >= script.size()) return false;
    const char* start = script.c_str() + *cursor;
    char* end = nullptr;
    const double at = std::strtod(start, &end);
    // The cursor stays put on failure, so an item not yet due is tried again next step. Items must
    // be in order of time, since a waiting one holds back those behind it.
    if (end == start || *end != ':' || at > seconds) return false;
    const std::size_t nameStart = std::size_t(end - script.c_str()) + 1;
    const std::size_t comma = script.find(',', nameStart);
    const std::size_t nameEnd = comma == std::string::npos ? script.size() : comma;
    *name = script.substr(nameStart, nameEnd - nameStart);
    *cursor = comma == std::string::npos ? script.size() : comma + 1;
    return true;
}

void f1menu_input_step() {
    if (f1menu_model_install_poll(now_ms())) f1menu_pages_state().hdRestartPrompt = true;
    settings_texture_pack_poll();
    run_test_script();
    read_vr_buttons();
    read_console_pad();
    SDL_GameController* pad = menu_controller();
    if (!pad) release_idle_slots();
    // The request is taken before the overlays get the step; one raised while an overlay is shown
    // is dropped, not kept for later.
    const bool request = st().openRequest;
    st().openRequest = false;
    const BackPress back = read_back_buttons();
    if (overlay_screen_step()) return;
    menu_step(request, back, pad);
}

bool f1menu_poll_keyboard() {
    // The scope object lives until the function returns, so it covers the whole step and the calls
    // after it.
    PcHostHeapScope heap;
    // Sampled before the step, so the press that closes such a screen still returns true. The menu
    // is tested after the step, which covers the press that opens it.
    const bool blocked = blocking_screen_shown();
    f1menu_input_step();
    f1menu_save_keyboard();
    if (blocked || f1menu_is_open()) return true;
    return calls().gloveFitRunning();
}
