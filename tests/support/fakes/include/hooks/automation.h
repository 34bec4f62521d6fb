// Fake of include/hooks/automation.h: the test boot's area (-1 none).
#pragma once

namespace zbtest::fake::sysVTU {

struct Automation {
    int testBootArea = -1;
    int testBootSquad = 0; // given once
};
Automation& automation();

} // namespace zbtest::fake::sysVTU
