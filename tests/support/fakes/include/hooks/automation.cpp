/*
 * Plays the test-boot automation from one record. The game reaches these functions through a table
 * of calls that is installed while this file's statics are initialised, so a test only has to
 * write the record. A negative testBootArea means no test boot.
 */
#include "tests/support/fakes/include/hooks/automation.h"

#include "FrameLoopServices.h"
#include "hooks/automation.h"
#include "tests/support/fakes/fakes.h"

namespace zbtest::fake::sysVTU {
namespace {
Automation g_automation;
const ResetRegistration g_reset([] { g_automation = Automation{}; });
} // namespace
Automation& automation() { return g_automation; }
} // namespace zbtest::fake::sysVTU

using zbtest::fake::sysVTU::automation;

int test_boot_get_area() { return automation().testBootArea; }
// Without a test boot the kind reads -1, whatever testBootKind holds.
int test_boot_get_kind() { return automation().testBootArea < 0 ? -1 : automation().testBootKind; }
std::uint32_t test_boot_get_cave_id() { return automation().testBootCaveId; }
int test_boot_get_sublevel() { return automation().testBootSublevel; }
bool test_boot_forbids_saving() { return automation().forbidsSaving; }
bool test_boot_take_start() {
    // The start can be taken once: with area 0 the first call returns true and later ones false,
    // until startTaken is cleared. Asking without an area does not use it up.
    if (automation().startTaken || automation().testBootArea < 0) return false;
    return automation().startTaken = true;
}
void test_boot_apply_presets() { ++automation().presetsApplied; }
void test_boot_fill_cave_squad() { ++automation().caveSquadsFilled; }
int test_boot_make_room_for_squad() {
    int squad = automation().testBootSquad;
    // The squad is handed over once: with 20 set, the first call returns 20 and the next 0.
    automation().testBootSquad = 0;
    return squad;
}
void timing_probe_frame() { ++automation().timingFrames; }

namespace {

// The game asks the automation through the calls it is handed: the fake
// hands its answers in there, as the automation does.
constexpr AutomationCalls kCalls = {
    .testBootArea = test_boot_get_area,
    .testBootKind = test_boot_get_kind,
    .testBootCaveId = test_boot_get_cave_id,
    .testBootFloor = test_boot_get_sublevel,
    .testBootForbidsSaving = test_boot_forbids_saving,
    .testBootTakeStart = test_boot_take_start,
    .testBootApplyPresets = test_boot_apply_presets,
    .testBootFillCaveSquad = test_boot_fill_cave_squad,
    .testBootMakeRoomForSquad = test_boot_make_room_for_squad,
    .timingProbeFrame = timing_probe_frame,
};

// The initialiser runs for its side effect. The table is a static constant, so the pointer handed
// over stays valid while the program runs.
const bool g_installed = [] {
    setAutomationCalls(&kCalls);
    return true;
}();

} // namespace
