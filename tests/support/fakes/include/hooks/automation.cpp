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

int test_boot_get_area() { return zbtest::fake::sysVTU::automation().testBootArea; }
int test_boot_make_room_for_squad() {
    int squad = zbtest::fake::sysVTU::automation().testBootSquad;
    zbtest::fake::sysVTU::automation().testBootSquad = 0;
    return squad;
}
void storytest_frame() { ++zbtest::fake::sysVTU::automation().storyFrames; }
void test_boot_frame() { ++zbtest::fake::sysVTU::automation().testBootFrames; }
