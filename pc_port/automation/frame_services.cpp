// The automation's place in the game: the story play states run the test
// boot's and the story test's frame steps through the section frame loop's
// services, the game asks the test boot's choices, its presets and squads
// and the timing probe's frame through the automation calls beside them, and
// the audio interface counts its sound starts through the counter registered
// here. So the game names no driver of
// its own tests. Installed while the program starts, before any section
// copies the services it finds.
#include "FrameLoopServices.h"
#include "QSystem/QAudio/QAIBasic.h"
#include "QSystem/QAudio/hooks/automation.h"
#include "hooks/automation.h"
#include "pc_port/automation/storytest.h"
#include "pc_port/automation/test_boot_frame.h"

namespace {

void playStateDrivers() {
    test_boot_frame();
    storytest_frame();
}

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

struct AutomationServices {
    FrameLoopServices services{};
};

AutomationServices& automationServices() {
    static AutomationServices state;
    return state;
}

const bool g_installed = [] {
    AutomationServices& s = automationServices();
    s.services = sectionFrameLoopServices();
    s.services.playStateDrivers = playStateDrivers;
    sectionSetFrameLoopServices(&s.services);
    setAutomationCalls(&kCalls);
    QAIBasic::setStartCounter(timing_count_sound);
    return true;
}();

} // namespace
