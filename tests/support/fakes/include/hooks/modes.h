// Fake of include/hooks/modes.h: the rule bits a save takes, what the
// manager told the rules and the randomizer, and the co-op rules the
// viewports read.
#pragma once

namespace zbtest::fake::sysVTU {

struct Modes {
    int ruleBits = 0;
    int loadedFlags = -1;
    int slotFlags[3] = {-2, -2, -2};
    int randomizerReads = 0;
    bool coopStoryStage = false;
    bool coopTwoCaptains = false;
    bool coopSharedScreen = false;
    bool coopSplit = false;
    int coopSplitSet = -1; // what the section last told: -1 nothing
    bool coopMergedCamera = false;
    float coopMergeBlend = 1.0f; // what the section last set, clamped
    int coopMergeFocus = -1;     // the player the section last set: -1 none
    int coopViewPlayer[2] = {0, 1};
    int coopActingPlayer = 0;
    int hardScale = 1; // what rules_hard_spray_cost multiplies by
    int floorSeed = 0; // what rnd_cave_layout_seed answers
    int caveFloorsApplied = 0;
    // What rnd_rewrite_pellet_entry puts in place of the pair (-1 keeps it).
    int pelletRewriteMgrId = -1;
    int pelletRewriteIndex = -1;
    int pelletRewrites = 0;
    bool catalogReading = false; // what rnd_catalog_reading answers
    // What rnd_rewrite_generator_entry puts in place of the enemy entry's
    // type and treasure (-1 keeps each), and what it was handed last.
    int enemyRewriteType = -1;
    int enemyRewriteTreasure = -1;
    int enemyRewrites = 0;
    int enemyRewriteSeenType = -1;
    int enemyRewriteSeenTreasure = -1;
};
Modes& modes();

} // namespace zbtest::fake::sysVTU

namespace zbtest::fake::sysVTU {

// The title's run options: what was set last, and whether the environment
// asks for the randomizer.
struct RunOptions {
    bool envRandomizer = false;
    int randomizer = -1; // -1 never set
    int speedrun = -1;
    int coopStage = -1;
    int clears = 0;
};
RunOptions& runOptions();

} // namespace zbtest::fake::sysVTU
