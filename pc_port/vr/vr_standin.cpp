// No VR back end starts yet: the game plays flat on the monitor.
#include <chrono>

#include "pc_port/host/hooks/vr.h"

void bw_vr_start() {}
void bw_vr_present_handoff() {}
bool bw_vr_quit_requested() { return false; }

double bw_vr_now_ms() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}
