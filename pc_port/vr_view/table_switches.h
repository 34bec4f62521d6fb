// The tabletop's, the cave look's and the nap view's test switches, read
// from the environment at the first use and kept for the run
// (docs/switches.md).
#pragma once

struct TableSwitches {
    int table = -1;         // BRIMWATER_TEST_TABLE: -1 unset
    bool switchSet = false; // BRIMWATER_TEST_TABLE_SWITCH parsed
    float switchStart = 0.0f;
    float switchEnd = 0.0f;
    int clip = 1;                // BRIMWATER_TEST_TABLE_CLIP
    bool caveLog = false;        // BRIMWATER_CAVE_LOOK_LOG
    bool caveSeen = false;       // BRIMWATER_CAVE_LOOK_SEEN
    bool script = false;         // ZIBBET_VR_SCRIPT
    bool scriptCaveLook = false; // ZIBBET_VR_CAVE_LOOK
};

const TableSwitches& bw_table_switches();
