// Fake of include/hooks/automation.h: the test boot's area (-1 none) and the
// frame steps counted.
#pragma once

namespace zbtest::fake::sysVTU {

struct Automation {
    int testBootArea = -1;
    int testBootSquad = 0; // given once
    // The frame steps the story's main play state runs, counted.
    int storyFrames = 0;
    int testBootFrames = 0;
};
Automation& automation();

} // namespace zbtest::fake::sysVTU
