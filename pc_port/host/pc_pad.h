// The console pad status and the PAD layer. Once a frame the game asks for
// the status of four controller channels and gets one fixed record each; the
// keyboard, mouse, game controllers, the input script, the VR controls and
// the story autopilot all write into these records.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct pc_pad_status {
    uint16_t buttons;  // PC_PAD_* bits
    int8_t stick_x;    // main stick, -127 (left) .. 127 (right)
    int8_t stick_y;    // main stick, -127 (down) .. 127 (up)
    int8_t substick_x; // second stick, as the main stick
    int8_t substick_y;
    uint8_t trigger_left; // analogue triggers, 0 .. 255
    uint8_t trigger_right;
    uint8_t analog_a; // analogue A and B: written only by the VR controls
    uint8_t analog_b;
    int8_t error; // 0 controller present, -1 none
};

constexpr int PC_PAD_CHANNELS = 4;

constexpr uint16_t PC_PAD_LEFT = 0x0001;
constexpr uint16_t PC_PAD_RIGHT = 0x0002;
constexpr uint16_t PC_PAD_DOWN = 0x0004;
constexpr uint16_t PC_PAD_UP = 0x0008;
constexpr uint16_t PC_PAD_Z = 0x0010;
constexpr uint16_t PC_PAD_R = 0x0020;
constexpr uint16_t PC_PAD_L = 0x0040;
constexpr uint16_t PC_PAD_A = 0x0100;
constexpr uint16_t PC_PAD_B = 0x0200;
constexpr uint16_t PC_PAD_X = 0x0400;
constexpr uint16_t PC_PAD_Y = 0x0800;
constexpr uint16_t PC_PAD_START = 0x1000;

constexpr int8_t PC_PAD_ERR_NONE = 0;
constexpr int8_t PC_PAD_ERR_NO_CONTROLLER = -1;

// Prints the ready line; returns 1.
int PADInit();
// Fills all four records and returns 0x80000000 (channel 0 present).
uint32_t pc_pad_read(pc_pad_status status[PC_PAD_CHANNELS]);
void pc_pad_control_motor(int32_t channel, uint32_t command); // rumble: nothing on the PC
int pc_pad_reset(uint32_t channel_mask);                      // 1
int pc_pad_recalibrate(uint32_t channel_mask);                // 1
void pc_pad_clamp_mode1(pc_pad_status* status);               // the values are already in range
void pc_pad_clamp_mode2(pc_pad_status* status);
void pc_pad_select_spec(uint32_t pad_kind);
void pc_pad_setup_noop();

// Host axis (-32768..32767, y growing downwards already negated by the
// caller) to a stick byte: the truncated quotient v / 256, clamped to ±127.
int8_t pc_pad_stick_from_axis(int value);
// Host trigger (0..32767) to a trigger byte: value / 128.
uint8_t pc_pad_trigger_from_axis(int value);

// The input script replays pad states by retrace number: "N:letters" entries
// separated by ',', each holding for retraces N..N+5 on channel 0.
struct pc_pad_script_entry {
    uint64_t frame;
    std::string keys; // applied letter by letter
};
// Parses a script; parsing stops at the first entry that does not start with
// a decimal number and ':'.
std::vector<pc_pad_script_entry> pc_pad_parse_script(std::string_view text);
// Adds every entry that holds at this retrace into the channel-0 record.
void pc_pad_apply_script(const std::vector<pc_pad_script_entry>& script, uint32_t retrace, pc_pad_status* channel0);
// Whether an entry holding at this retrace holds a keyboard key: "k" and the
// key's SDL scancode in decimal among its letters ("3000:k62" holds F5).
// Keys stand beside the pad: they never reach the channel-0 record.
bool pc_pad_script_holds_key(const std::vector<pc_pad_script_entry>& script, uint32_t retrace, int scancode);
// The same for the game's own input script at the current retrace.
bool pc_pad_script_key_down(int scancode);
