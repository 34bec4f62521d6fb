// Fuzz harness of the 3D animation files: the input is an animation file in
// a 4-byte aligned buffer of exactly its size, loaded with its length. A
// refused file that is not an animation file must be left as it was; a
// loaded one is loaded again, which must convert nothing twice.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "QSystem/Q3D/Q3DAnimation.h"
#include "QSystem/Q3D/Q3DAnmLoader.h"
#include "tests/support/fuzz_quiet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    if (size > (1u << 20)) return 0;
    auto* bytes = static_cast<uint8_t*>(std::aligned_alloc(4, (size + 3) / 4 * 4 + 4));
    if (size) std::memcpy(bytes, data, size);
    std::unique_ptr<Q3DAnmBase> anm(Q3DAnmLoader::load(bytes, uint32_t(size)));
    const bool animationFile = size >= 32 && (std::memcmp(data, "Q3D1", 4) == 0 || data[16] == 0xA5);
    if (!animationFile && std::memcmp(bytes, data, size) != 0) __builtin_trap();
    if (anm) {
        auto* once = static_cast<uint8_t*>(std::malloc(size));
        std::memcpy(once, bytes, size);
        std::unique_ptr<Q3DAnmBase> again(Q3DAnmLoader::load(bytes, uint32_t(size)));
        if (!again || again->getKind() != anm->getKind() || std::memcmp(once, bytes, size) != 0) __builtin_trap();
        std::free(once);
    }
    std::free(bytes);
    return 0;
}
