// A lookup for the VR renderer's GL table (pc_port/vr_render/vr_gl.h) that
// hands out counting wrappers over the driver's functions: tests count the
// renderer's GL calls, refuse chosen names (as a driver without them would)
// and force the framebuffer status the renderer reads.
#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <vector>

namespace vrgltest {

struct Counter {
    std::vector<std::string> calls; // names, in call order
    std::set<std::string> refused;  // the lookup answers null for these
    unsigned forcedStatus = 0;      // glCheckFramebufferStatus's answer when not 0
    int forcedStatusAfter = 0;      // how many checks answer truly first
    int statusChecks = 0;
    unsigned forcedWait = 0; // glClientWaitSync's answer when not 0
};

Counter& counter();
// Installs the lookup (before the table's first resolution) with a fresh counter.
void install();
size_t count(const char* name);
size_t total();
void clear_calls();

} // namespace vrgltest
