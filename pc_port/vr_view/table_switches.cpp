// Read once: a test run sets them before the game starts, and the tabletop
// asks them every frame.
#include "pc_port/vr_view/table_switches.h"

#include <cstdio>
#include <cstdlib>

namespace {

const char* text(const char* name) {
    const char* v = std::getenv(name);
    return v && *v ? v : nullptr;
}

int integer(const char* name, int fallback) {
    const char* v = text(name);
    return v ? std::atoi(v) : fallback;
}

// Set, not empty and not starting with "0".
bool on(const char* name) {
    const char* v = text(name);
    return v && v[0] != '0';
}

TableSwitches read() {
    TableSwitches s;
    s.table = integer("BRIMWATER_TEST_TABLE", -1);
    if (const char* v = text("BRIMWATER_TEST_TABLE_SWITCH"))
        s.switchSet = std::sscanf(v, "%f,%f", &s.switchStart, &s.switchEnd) == 2;
    s.clip = integer("BRIMWATER_TEST_TABLE_CLIP", 1);
    s.caveLog = on("BRIMWATER_CAVE_LOOK_LOG");
    s.caveSeen = on("BRIMWATER_CAVE_LOOK_SEEN");
    s.script = std::getenv("ZIBBET_VR_SCRIPT") != nullptr;
    s.scriptCaveLook = std::getenv("ZIBBET_VR_CAVE_LOOK") != nullptr;
    return s;
}

} // namespace

const TableSwitches& bw_table_switches() {
    static const TableSwitches s = read();
    return s;
}
