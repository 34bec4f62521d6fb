// Fake of include/SysShape/hooks/plugProjectTervaneU.h: how often the draw
// buffers reset the cutscene interpolation, and what the buffers had been
// told by then.
#pragma once

#include <functional>

namespace zbtest::fake::sysshape {

struct MovieInterp {
    int frameResets = 0;
    std::function<void()> onFrameReset;
};
MovieInterp& movieInterp();

} // namespace zbtest::fake::sysshape
