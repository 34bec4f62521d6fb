// Fuzz harness for the restart hand-over as the new copy reads it: the hex
// argument decoded, its lines parsed, and the command line's own arguments.
// Only ZIBBET_ names may come out as variables to set.
#include <cctype>
#include <cstdint>
#include <string>

#include "pc_port/vr/vr_handover.h"
#include "tests/support/fuzz_quiet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    if (size > 65536) return 0;
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::string text = bw_vr_decode_hex(input);
    if (text.size() != input.size() / 2) __builtin_trap();
    for (const std::string& source : {text, input}) {
        const pcvr::HandoverLines lines = bw_vr_parse_handover(source);
        for (const auto& [name, value] : lines.variables) {
            if (name.size() < 7 || name[6] != '_') __builtin_trap();
            for (int i = 0; i < 6; ++i)
                if (std::toupper(static_cast<unsigned char>(name[i])) != "ZIBBET"[i]) __builtin_trap();
            if (value.find('\n') != std::string::npos) __builtin_trap();
        }
    }
    const std::string own = bw_vr_own_arguments_of(input);
    if (own.size() > input.size() || (!own.empty() && own.back() == ' ')) __builtin_trap();
    return 0;
}
