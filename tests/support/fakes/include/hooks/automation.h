// Fake of include/hooks/automation.h: the test boot's kind, area (-1 none),
// cave and floor, the presets and the cave squad counted, and the timing
// probe's frames counted.
#pragma once

namespace zbtest::fake::sysVTU {

struct Automation {
    int testBootArea = -1;
    int testBootKind = 0; // 0 an area, 1 the area select, 2 a cave (with an area)
    unsigned testBootCaveId = 0;
    int testBootSublevel = 0;
    int presetsApplied = 0;
    int caveSquadsFilled = 0;
    bool startTaken = false;    // test_boot_take_start answered true once
    int testBootSquad = 0;      // given once
    int timingFrames = 0;       // the timing probe's frames
    bool forbidsSaving = false; // test_boot_forbids_saving's answer
};
Automation& automation();

} // namespace zbtest::fake::sysVTU
