// Fuzz harness for the overlay's RARC lookup: the input is a whole menu
// archive, put to the check first as the overlay does; a found file lies
// inside it, a missing one is null.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "pc_port/settings/glass/glass_atlas.h"
#include "tests/support/fuzz_quiet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    if (size > (1u << 20)) return 0;
    auto* bytes = static_cast<uint8_t*>(std::malloc(size ? size : 1));
    if (size) std::memcpy(bytes, data, size);
    if (!glass_rarc_check(bytes, size, "fuzz input")) {
        std::free(bytes);
        return 0;
    }
    for (const char* name : {"w08_160.bti", "dot_32.bti", "zibbet2main.bfn", ""}) {
        const GlassBytes found = glass_rarc_find(bytes, size, name);
        if (found.data && (found.data < bytes || found.data + found.size > bytes + size)) __builtin_trap();
    }
    std::free(bytes);
    return 0;
}
