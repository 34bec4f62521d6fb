// Fuzz harness of the model files: the input is a model file in a buffer of
// exactly its size. It is converted with its length; a refused file must be
// left as it was, an accepted one is converted again (which must change
// nothing) and its blocks are walked.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "QSystem/Q3D/Q3DModelFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = std::freopen("/dev/null", "w", stdout) != nullptr;
    (void)quiet;
    if (size > (4u << 20)) return 0;
    auto* bytes = static_cast<uint8_t*>(std::malloc(size ? size : 1));
    if (size) std::memcpy(bytes, data, size);
    const uint32_t length = uint32_t(size);
    if (!Q3DConvertModelFile(bytes, length)) {
        if (size && std::memcmp(bytes, data, size) != 0) __builtin_trap();
    } else {
        auto* once = static_cast<uint8_t*>(std::malloc(size));
        std::memcpy(once, bytes, size);
        if (!Q3DConvertModelFile(bytes, length) || std::memcmp(once, bytes, size) != 0) __builtin_trap();
        std::free(once);
        Q3DModelBlockWalker walker(bytes, length);
        uint32_t sum = 0;
        for (Q3DModelBlock block; walker.next(block);) sum += block.data[block.size - 1];
        (void)sum;
    }
    std::free(bytes);
    return 0;
}
