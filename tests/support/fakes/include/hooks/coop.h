// Fake of include/hooks/coop.h: whether the monitor shows the one picture.
#pragma once

namespace zbtest::fake::sysVTU {

struct Coop {
    bool fullScreenViewports = false;
};
Coop& coop();

} // namespace zbtest::fake::sysVTU
