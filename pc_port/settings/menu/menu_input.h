// The F1 menu's input step, run once a frame at the end of the event pump:
// the keyboard, the menu's controller, the headset page's menu buttons and
// an optional test script are read, and the frame's input goes to exactly
// one consumer (a blocking overlay screen, else the menu). While the menu
// holds the input the game's pads see nothing. Main thread.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>

// The neighbours the step reads: the players' controllers and their Back
// button, the headset's state, the two-player headset play, the headset
// page's menu buttons and close button, a glove fit running, and the
// pump's wheel and mouse-button counters.
struct MenuInputCalls {
    SDL_GameController* (*player1Pad)();
    SDL_GameController* (*player2Pad)();
    bool (*vrOn)();
    bool (*coopTwoPlayers)();
    uint16_t (*vrMenuButtons)();
    bool (*vrTakeCloseButton)();
    bool (*gloveFitRunning)();
    int (*wheelSteps)();
    uint32_t (*mouseClicks)();
};
// Replaces the table (null entries keep the real calls); null restores it.
void f1menu_set_input_calls(const MenuInputCalls* calls);

enum class MenuOwner : int { Player1 = 0, Player2 = 1 };

// The step's own state between frames.
struct MenuInputState {
    MenuOwner owner = MenuOwner::Player1;
    bool openRequest = false;
    uint16_t menuBits = 0;     // this frame's menu buttons (console pad layout)
    uint16_t injectedBits = 0; // the test script's, for the next step only
    uint16_t vrBitsPrev = 0;
    uint16_t vrBitsRaw = 0;
    uint64_t vrRepeatDue[4] = {}; // Left, Right, Up, Down
    bool backPrev[2] = {};
    bool shoulderLatchL = false, shoulderLatchR = false;
    bool vrALatch = false;
    // The console pad of the overlay screens: its buttons as last noted, as
    // at the previous step, and this step's presses (D-pad with repeat).
    uint16_t consoleHeld = 0, consolePrev = 0, consolePressed = 0;
    uint64_t consoleRepeatDue[4] = {}; // Left, Right, Up, Down
    uint64_t consoleAtMs = 0;          // the play clock at the pad's last read
    int pickerIndex = 0;
    // The test script, read once on the first step.
    bool scriptRead = false;
    std::string script;
    std::size_t scriptCursor = 0;
};
MenuInputState& f1menu_input_state();
// The console pad's buttons newly pressed at this step (D-pad directions
// repeating after 450 ms every 175 ms while held).
uint16_t f1menu_console_pad_pressed();

// Toggles the menu on the next step (the headset's held settings button,
// the retrace at `ZIBBET_F1_AT`, the test script).
void f1menu_request_open();
// The pump's hook: runs the step and keeps the keyboard for the next one.
// True while the menu or a blocking screen holds the input.
bool f1menu_poll_keyboard();
// The step itself (called by the hook).
void f1menu_input_step();

// One test-script item at `cursor` of `script`, when its time has come at
// `seconds`: the name (the cursor moved past it and its comma) and true.
// False while it waits, or for good when the item has no ':' or no number.
bool f1menu_script_take(const std::string& script, std::size_t* cursor, double seconds, std::string* name);
