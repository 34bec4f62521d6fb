// Fuzz harness for the input script (ZIBBET_INPUT_SCRIPT) and the run's
// clock (ZIBBET_RUN_FROM_PLAY) it counts by: the input is the switch's text.
// Every parsed entry must be the text's own "N:letters" piece in order, and
// applying the script at retraces around each entry's frame must leave every
// record field in its range. Read as the clock's rule, the text gives rising
// frames and its letters after the first ':', and the clock driven by it
// never runs its frames backwards.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "pc_port/bramlow_stubs/os/run_clock.h"
#include "pc_port/host/pc_pad.h"
#include "tests/support/fuzz_check.h"
#include "tests/support/fuzz_quiet.h"

namespace {

// The entries rebuilt from the text: each lies between commas in order, its
// letters running to the next comma.
void checkAgainstText(std::string_view text, const std::vector<pc_pad_script_entry>& script) {
    size_t pos = 0;
    for (const pc_pad_script_entry& e : script) {
        zbfuzz::check(pos <= text.size());
        size_t end = text.find(',', pos);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view piece = text.substr(pos, end - pos);
        const size_t colon = piece.find(':');
        zbfuzz::check(colon != std::string_view::npos && colon > 0);
        zbfuzz::check(piece.substr(colon + 1) == e.keys);
        zbfuzz::check(piece.substr(0, colon).find_first_not_of("0123456789") == std::string_view::npos);
        pos = end + 1;
    }
}

void apply(const std::vector<pc_pad_script_entry>& script) {
    std::vector<uint32_t> retraces = {0, 1, 0xFFFFFFFFu};
    for (size_t i = 0; i < script.size() && i < 16; ++i)
        for (uint64_t d : {0u, 5u, 6u}) retraces.push_back(uint32_t(script[i].frame + d));
    for (uint32_t r : retraces) {
        pc_pad_status s{};
        pc_pad_apply_script(script, r, &s);
        zbfuzz::check(s.stick_x >= -127 && s.stick_y >= -127 && s.error == 0);
        zbfuzz::check((s.buttons & ~uint16_t(0x1F7F)) == 0);
    }
}

void clockRule(std::string_view text) {
    const PcRunClockRule rule = pc_run_clock_parse(text);
    if (!rule.set) return;
    zbfuzz::check(!rule.playFrames.empty());
    for (size_t i = 1; i < rule.playFrames.size(); ++i) zbfuzz::check(rule.playFrames[i - 1] < rule.playFrames[i]);
    const size_t colon = text.find(':');
    zbfuzz::check(colon == std::string_view::npos ? rule.keys.empty() : rule.keys == text.substr(colon + 1));
    pc_run_clock_reset_for_tests(rule);
    uint32_t last = 0;
    for (uint32_t n = 1; n < 64; ++n) {
        pc_run_clock_retrace(n, n % 7 == 0, n % 3 == 0);
        const uint32_t frame = pc_run_clock_frame(n);
        zbfuzz::check(frame >= last && frame <= n);
        last = frame;
    }
    pc_run_clock_reset_for_tests(PcRunClockRule{});
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    if (size > (1u << 16)) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::vector<pc_pad_script_entry> script = pc_pad_parse_script(text);
    checkAgainstText(text, script);
    apply(script);
    clockRule(text);
    return 0;
}
