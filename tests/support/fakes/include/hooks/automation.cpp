#include "tests/support/fakes/include/hooks/automation.h"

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
int test_boot_get_kind() { return automation().testBootArea < 0 ? -1 : automation().testBootKind; }
std::uint32_t test_boot_get_cave_id() { return automation().testBootCaveId; }
int test_boot_get_sublevel() { return automation().testBootSublevel; }
bool test_boot_forbids_saving() { return automation().forbidsSaving; }
bool test_boot_take_start() {
    if (automation().startTaken || automation().testBootArea < 0) return false;
    return automation().startTaken = true;
}
void test_boot_apply_presets() { ++automation().presetsApplied; }
void test_boot_fill_cave_squad() { ++automation().caveSquadsFilled; }
int test_boot_make_room_for_squad() {
    int squad = automation().testBootSquad;
    automation().testBootSquad = 0;
    return squad;
}
void timing_probe_frame() { ++automation().timingFrames; }
