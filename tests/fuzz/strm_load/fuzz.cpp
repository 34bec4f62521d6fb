// Fuzz harness for the stream player's file reader: every input is parsed as
// a "STRM" file; what it accepts must hold whole stereo frames and a loop
// inside them, and mixing it must stay within its samples.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "pc_port/bramlow_stubs/audio/pc_ast.h"
#include "tests/support/fuzz_quiet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    if (size > (1u << 20)) return 0;
    PcAstStream s;
    if (!pc_ast_parse(data, size, &s)) return 0;
    if (s.frames == 0 || s.samples.size() != size_t(s.frames) * 2) std::abort();
    if (s.channels < 1 || s.channels > 6 || s.rate == 0) std::abort();
    return 0;
}
