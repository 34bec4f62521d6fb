/*
 * Builds the four pad channels for one read by layering sources in a fixed order. pc_pad_read
 * clears the channels, lets pc_input_pump fill them from the real devices, then adds scripted
 * presses and two further hooks on top. The script is text parsed once into frame and key entries,
 * and the run clock decides which entries hold at a given frame. Because the later layers come
 * after the pump, they still reach the pad when an open menu has blanked the player's own input.
 */
#include "pc_port/host/pc_pad.h"

#include <algorithm>
#include <cstdio>

#include "pc_port/bramlow_stubs/env_switch.h"
#include "pc_port/bramlow_stubs/os/host_heap_flag.h"
#include "pc_port/bramlow_stubs/os/play_clock.h"
#include "pc_port/bramlow_stubs/os/run_clock.h"
#include "pc_port/host/hooks/automation.h"
#include "pc_port/host/hooks/settings.h"
#include "pc_port/host/hooks/vr_controls.h"
#include "pc_port/host/pc_input.h"
#include "pc_port/host/pc_vi.h"

// Dividing by 256 brings 32767 to 127. The lowest axis value, -32768, would give -128, so it is
// caught first and both ends stay symmetric.
int8_t pc_pad_stick_from_axis(int value) {
    if (value > 32767) return 127;
    if (value < -32767) return -127;
    return int8_t(value / 256);
}

// Negative values count as released; 32767 / 128 = 255 is a full pull.
uint8_t pc_pad_trigger_from_axis(int value) {
    if (value <= 0) return 0;
    if (value > 32767) value = 32767;
    return uint8_t(value / 128);
}

int PADInit() {
    std::printf("[PC Port] PADInit() - SDL keyboard/gamepad input ready\n");
    return 1;
}

// These requests are accepted and ignored; the two with a result return 1 whatever they are given.
void pc_pad_control_motor(int32_t, uint32_t) {}
int pc_pad_reset(uint32_t) { return 1; }
int pc_pad_recalibrate(uint32_t) { return 1; }
void pc_pad_clamp_mode1(pc_pad_status*) {}
void pc_pad_clamp_mode2(pc_pad_status*) {}
void pc_pad_select_spec(uint32_t) {}
void pc_pad_setup_noop() {}

// Reads "frame:keys" entries split by commas: "10:A,200:S" gives {10, "A"} and {200, "S"}.
std::vector<pc_pad_script_entry> pc_pad_parse_script(std::string_view text) {
    std::vector<pc_pad_script_entry> out;
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t end = text.find(',', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view entry = text.substr(pos, end - pos);
        size_t digits = 0;
        uint64_t frame = 0;
        while (digits < entry.size() && entry[digits] >= '0' && entry[digits] <= '9') {
            // Saturates: a frame beyond every retrace count simply never holds.
            if (frame < (uint64_t(1) << 40)) frame = frame * 10 + uint64_t(entry[digits] - '0');
            ++digits;
        }
        // The first malformed entry ends the parse and the entries before it are kept. Empty text
        // and a trailing comma end here too, as an entry without digits.
        if (digits == 0 || digits >= entry.size() || entry[digits] != ':') break;
        out.push_back({frame, std::string(entry.substr(digits + 1))});
        pos = end + 1;
    }
    return out;
}

void pc_pad_apply_script(const std::vector<pc_pad_script_entry>& script, uint32_t retrace, pc_pad_status* ch0) {
    for (const pc_pad_script_entry& e : script) {
        // An entry holds for six frames, both ends included: frame 100 covers 100 to 105.
        if (retrace < e.frame || retrace > e.frame + 5) continue;
        for (char k : e.keys) {
            // Entries only add buttons, so overlapping ones combine; with opposite directions both
            // bits are set and the last one has the stick. Other characters, such as the k codes,
            // are skipped.
            switch (k) {
            case '<':
                ch0->buttons |= PC_PAD_LEFT;
                ch0->stick_x = -127;
                break;
            case '>':
                ch0->buttons |= PC_PAD_RIGHT;
                ch0->stick_x = 127;
                break;
            case 'U':
                ch0->buttons |= PC_PAD_UP;
                ch0->stick_y = 127;
                break;
            case 'D':
                ch0->buttons |= PC_PAD_DOWN;
                ch0->stick_y = -127;
                break;
            case 'A': ch0->buttons |= PC_PAD_A; break;
            case 'B': ch0->buttons |= PC_PAD_B; break;
            case 'X': ch0->buttons |= PC_PAD_X; break;
            case 'Y': ch0->buttons |= PC_PAD_Y; break;
            case 'Z': ch0->buttons |= PC_PAD_Z; break;
            case 'S': ch0->buttons |= PC_PAD_START; break;
            case 'L':
                ch0->buttons |= PC_PAD_L;
                ch0->trigger_left = 255;
                break;
            case 'R':
                ch0->buttons |= PC_PAD_R;
                ch0->trigger_right = 255;
                break;
            default: break;
            }
        }
    }
}

bool pc_pad_script_holds_key(const std::vector<pc_pad_script_entry>& script, uint32_t retrace, int scancode) {
    for (const pc_pad_script_entry& e : script) {
        if (retrace < e.frame || retrace > e.frame + 5) continue;
        // Each k takes all the digits after it, so "k40" holds 40 and not 4.
        for (size_t at = e.keys.find('k'); at != std::string::npos; at = e.keys.find('k', at + 1)) {
            // Saturates past every scancode: a long number holds no key.
            int code = 0;
            size_t digit = at + 1;
            for (; digit < e.keys.size() && e.keys[digit] >= '0' && e.keys[digit] <= '9'; ++digit)
                code = std::min(code * 10 + (e.keys[digit] - '0'), 0x10000);
            // A k without digits holds nothing; otherwise it would match scancode 0.
            if (digit > at + 1 && code == scancode) return true;
        }
    }
    return false;
}

namespace {

// The environment is read at the first call and the parsed script is kept for the rest of the run.
const std::vector<pc_pad_script_entry>& input_script() {
    static const std::vector<pc_pad_script_entry> script = [] {
        PcHostHeapScope host_heap;
        static constinit PcEnvValue env("ZIBBET_INPUT_SCRIPT");
        return env.set() ? pc_pad_parse_script(env.text()) : std::vector<pc_pad_script_entry>{};
    }();
    return script;
}

// The script's presses at the run's frame, or while the run's clock waits
// for play its waiting keys instead.
void apply_run_presses(pc_pad_status* first) {
    const uint32_t retrace = pc_vi_get_retrace_count();
    if (pc_run_clock_waiting()) {
        const std::string_view keys = pc_run_clock_waiting_keys(retrace);
        // Wrapped as a one-entry script at frame 0 and applied at frame 0, so the hold window lets
        // the keys through.
        if (!keys.empty()) pc_pad_apply_script({{0, std::string(keys)}}, 0, first);
        return;
    }
    const auto& script = input_script();
    if (!script.empty()) pc_pad_apply_script(script, pc_run_clock_frame(retrace), first);
}

} // namespace

bool pc_pad_script_key_down(int scancode) {
    const auto& script = input_script();
    if (script.empty() || pc_run_clock_waiting()) return false;
    return pc_pad_script_holds_key(script, pc_run_clock_frame(pc_vi_get_retrace_count()), scancode);
}

uint32_t pc_pad_read(pc_pad_status status[PC_PAD_CHANNELS]) {
    PcHostHeapScope host_heap;
    for (int c = 0; c < PC_PAD_CHANNELS; ++c) {
        status[c] = pc_pad_status{};
        status[c].error = c == 0 ? PC_PAD_ERR_NONE : PC_PAD_ERR_NO_CONTROLLER;
    }
    pc_input_pump(status);
    // Taken before the layers below, to tell the buttons they add from the player's own.
    const uint16_t pumped = status[0].buttons;
    apply_run_presses(&status[0]);
    bw_play_fill_pad(status);
    storytest_pad_hook(&status[0]);
    // Passes on only the buttons added after the pump: 0x0100 pumped and 0x1100 at the end leave
    // 0x1000. A button the player already holds is left out even if the script presses it too.
    f1menu_note_console_pad(uint16_t(status[0].buttons & ~pumped), pc_os_play_millis());
    return 0x80000000u;
}
