// Fuzz harness for the Yay0 decoder: the input is expanded whole and again
// with an output skip taken from its reserved bytes; the skipped expansion
// must give the tail of the whole one. Output sizes are capped.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "QSystem/QKernel/QKRDecoder.h"
#include "tests/support/fuzz_quiet.h"

using namespace QKRDecoder;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    if (size > (1u << 20)) return 0;
    const std::vector<uint8_t> src(data, data + size);
    const uint32_t expanded = size >= 8 ? expandedSize(src.data()) : 0;
    const uint32_t length = std::min(expanded, 1u << 18);
    std::vector<uint8_t> plain(length);
    const Result whole = decodeSZP(src.data(), uint32_t(size), plain.data(), length, 0);
    if (!whole.ok() || length < 2) return 0;
    const uint32_t skip = 1 + src[size - 1] % (length - 1);
    std::vector<uint8_t> part(length - skip);
    const Result r = decodeSZP(src.data(), uint32_t(size), part.data(), length - skip, skip);
    if (!r.ok() || !std::equal(part.begin(), part.end(), plain.begin() + skip)) __builtin_trap();
    return 0;
}
