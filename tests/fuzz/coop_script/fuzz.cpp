// Fuzz target of the player 2 script reader: any bytes read as a script's
// lines give events in time order, each a known kind, with a button only
// where a button event has one.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "pc_port/coop/coop_script.h"
#include "tests/support/fuzz_quiet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    const auto events = bw_coop_script_parse(std::string_view(reinterpret_cast<const char*>(data), size));
    for (std::size_t i = 0; i < events.size(); ++i) {
        const CoopScriptEvent& e = events[i];
        if (i > 0 && events[i - 1].time > e.time) std::abort();
        if (e.kind < CoopScriptKind::leftStick || e.kind > CoopScriptKind::plugIn) std::abort();
        if ((e.kind == CoopScriptKind::button) != (e.button >= 0)) std::abort();
    }
    return 0;
}
