// The automation's place in the section frame loop: the story play states
// run the test boot's and the story test's frame steps through the loop's
// services, so the game names no driver of its own tests. Installed while
// the program starts, before any section copies the services it finds.
#include "FrameLoopServices.h"
#include "pc_port/automation/storytest.h"
#include "pc_port/automation/test_boot_frame.h"

namespace {

void playStateDrivers() {
    test_boot_frame();
    storytest_frame();
}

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
    return true;
}();

} // namespace
