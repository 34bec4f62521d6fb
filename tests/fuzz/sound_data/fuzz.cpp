// Fuzz harness for the ".bas" sound-data conversion: the input is the
// resource, of exactly its size. A taken resource converts once: a second
// conversion changes nothing.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "SysShape/AnimMgr.h"
#include "tests/support/fuzz_quiet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    if (size > (1u << 20)) return 0;
    auto* bytes = static_cast<uint8_t*>(std::malloc(size ? size : 1));
    if (size) std::memcpy(bytes, data, size);
    if (SysShape::convertSoundData(bytes, int32_t(size))) {
        auto* once = static_cast<uint8_t*>(std::malloc(size ? size : 1));
        if (size) std::memcpy(once, bytes, size);
        if (!SysShape::convertSoundData(bytes, int32_t(size)) || (size && std::memcmp(once, bytes, size) != 0))
            __builtin_trap();
        std::free(once);
    } else if (size && std::memcmp(bytes, data, size) != 0) {
        __builtin_trap(); // refused, yet changed
    }
    std::free(bytes);
    return 0;
}
