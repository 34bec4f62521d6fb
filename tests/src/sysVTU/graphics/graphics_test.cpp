#include "tests/src/sysVTU/graphics/graphics_test.h"

#include <cstring>
#include <new>

namespace gfxtest {

Camera* camera(int i) {
    static char handles[8];
    return reinterpret_cast<Camera*>(&handles[i]);
}

System* standInSystem() {
    alignas(System) static unsigned char storage[sizeof(System)];
    // One static buffer serves every call, so earlier tests' values must be wiped.
    std::memset(storage, 0, sizeof storage);
    return std::launder(reinterpret_cast<System*>(storage));
}

void Fixture::SetUp() {
    gxrec::reset();
    present2drec::reset();
    zbtest::fake::reset_all();
    Viewport::resetMergedMemory();
    wipe_reset_state();
    sys = standInSystem();
    sys->deltaTime = 1.0f / 60.0f;
}

void Fixture::TearDown() { sys = nullptr; }

std::vector<gxrec::Call> callsOf(gxrec::Fn fn) {
    std::vector<gxrec::Call> out;
    for (const gxrec::Call& c : gxrec::calls())
        if (c.fn == fn) out.push_back(c);
    return out;
}

} // namespace gfxtest
