// Player 2 without a person: a script file of timed events drives a virtual
// game controller of its own, the "test pad", on a clock that runs only
// during co-op play. Scripted runs thereby go through the co-op session's pad
// routing as a real gamepad would. With BRIMWATER_COOP_P2_SCRIPT unset or
// empty nothing of this runs.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct _SDL_Joystick;

enum class CoopScriptKind : int {
    leftStick = 0,
    rightStick = 1,
    triggers = 2,
    button = 3,
    logLine = 4,
    capture = 5,
    unplug = 6,
    plugIn = 7,
};

// One timed event of the script.
struct CoopScriptEvent {
    double time = 0.0; // seconds of co-op play
    CoopScriptKind kind = CoopScriptKind::logLine;
    int button = -1;      // the game-controller button of a button event
    bool pressed = false; // a button event: press or release
    float value1 = 0.0f;  // a stick's x, the left trigger
    float value2 = 0.0f;  // a stick's y, the right trigger
    std::string text;     // a log line's rest of the line, a capture's name
};

// The script's lines read into time-sorted events (equal times keep the
// file's order). Unknown commands and button names are logged with their
// line number and skipped.
std::vector<CoopScriptEvent> bw_coop_script_parse(std::string_view text);

// Reads the script file into the harness's events; false (with a line) when
// it cannot be opened.
bool bw_coop_script_load(const char* path);

// The co-op frame's step, every frame: reads the script on the first call,
// sets up the test pad once the joystick subsystem runs (a physical
// controller ends the run with status 3), advances the script's clock while
// co-op play is on (at most 0.1 s a frame) and plays the events that are due.
void bw_coop_script_frame(bool coopPlay, double clock);

// The desktop window's present asks for a capture the script wants: the
// name ("%s", cut to the size) and true, once; else false and the buffer
// untouched.
bool bw_coop_script_take_capture(char* buffer, std::size_t size);

// Attaches and opens a new test pad; null (with a line) when SDL refuses.
_SDL_Joystick* bw_coop_attach_test_pad();

// Frees the events and forgets the pad (registered to run at exit).
void bw_coop_script_free();

// The values the test pad's axes receive for a script's numbers: a stick's x
// (y is negated, a positive script y pushing up) and a trigger.
int bw_coop_script_stick_axis(float v);
int bw_coop_script_trigger_axis(float v);

// What the step asks of the joystick layer, SDL's unless a test puts in its
// own: whether the joystick subsystem runs, the joysticks' count, whether one
// is virtual, and its name.
struct CoopScriptDevices {
    bool (*joysticksStarted)();
    int (*count)();
    bool (*isVirtual)(int index);
    const char* (*name)(int index);
};
void bw_coop_script_set_devices(const CoopScriptDevices& devices);

// For tests: the harness back to its start, with the script path given (or
// none), the script's clock and what it has played.
void bw_coop_script_reset_for_test(const char* scriptPath);
double bw_coop_script_clock();
std::size_t bw_coop_script_played();
_SDL_Joystick* bw_coop_script_pad();
