// Fake of include/hooks/sound.h: whether a sound system exists, and the last
// volumes it was given.
#pragma once

namespace zbtest::fake::sysVTU {

struct Sound {
    bool exists = false;
    float bgm = -1.0f;
    float se = -1.0f;
};
Sound& sound();

} // namespace zbtest::fake::sysVTU
