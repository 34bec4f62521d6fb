// Fuzz harness for the animation-list reader: the input is a list file read
// from a stream bounded by its length. A refused list leaves no entries; a
// taken one has its entries numbered in order.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "Stream.h"
#include "SysShape/AnimMgr.h"
#include "tests/support/fuzz_quiet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    if (size > (1u << 16)) return 0;
    auto* bytes = static_cast<uint8_t*>(std::malloc(size ? size : 1));
    if (size) std::memcpy(bytes, data, size);
    RamStream stream(bytes, int(size));
    stream.mode = STREAM_MODE_TEXT;
    {
        SysShape::AnimMgr mgr;
        if (mgr.read(stream)) {
            uint16_t id = 0;
            for (SysShape::AnimInfo* a = mgr.firstAnim(); a; a = static_cast<SysShape::AnimInfo*>(a->next)) {
                if (a->id != id++ || a->manager != &mgr || !a->name || !a->firstToken) __builtin_trap();
                (void)a->getLowestAnimKey(0.0f);
            }
            if (mgr.nextId != id) __builtin_trap();
        } else if (mgr.firstAnim()) {
            __builtin_trap();
        }
    }
    std::free(bytes);
    return 0;
}
