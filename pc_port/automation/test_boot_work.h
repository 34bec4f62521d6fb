// The work items' log of a test boot (BRIMWATER_LOG_WORK): once a stage's
// items stand, a line naming the gates, bridges, blight rocks and cave
// entrances on it; then a line each time a gate loses a segment, a bridge
// gains a stage or a rock loses a level. Main thread only.
#pragma once

// One frame of play of the stage `stageKey` (a new key starts the stage's
// count again).
void test_boot_work_step(int stageKey);
void test_boot_work_reset_for_tests();
