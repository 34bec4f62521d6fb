// Presence: the game reports what the player is doing. The outside service
// is off in this program, so the reports are only kept.
#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>

#include "pc_port/bramlow_stubs/os/host_heap_flag.h"
#include "pc_port/host/pc_gyro.h"

namespace {

std::mutex g_mutex;
std::string g_details;
std::string g_state;
std::string g_extra;
double g_last_update_s = -1000.0;
const char* const g_application_name = "Open Sapphel"; // kept, never read

double monotonic_seconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

void presence_start(const char*) {
    (void)g_application_name;
    std::printf("[PC Port] Discord rich presence: off in Project Brimwater 2\n");
}

void presence_update(const char* details, const char* state, const char* extra) {
    PcHostHeapScope host_heap;
    std::lock_guard<std::mutex> lock(g_mutex);
    g_details = details ? details : "";
    g_state = state ? state : "app";
    g_extra = extra ? extra : "";
    g_last_update_s = monotonic_seconds();
}

pc_presence_snapshot presence_snapshot() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return {g_details, g_state, g_extra, g_last_update_s};
}
