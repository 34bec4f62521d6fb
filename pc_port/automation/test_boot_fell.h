// The test boot's felling (BRIMWATER_FELL): at a given second of each stage
// every live enemy of one type dies its ordinary death, so a run can see
// what an enemy's death leaves (a carcass, its drops, a nest that fades)
// without fighting it down. Main thread only.
#pragma once

// The enemies of `type` alive now, each given its whole life as damage,
// which its life state takes on its next frame; one line each. Answers how
// many there were (0 without the general enemy manager).
int test_boot_fell_enemies(int type);

// One frame of the stage `stageKey` at `stageClock` seconds: once per stage,
// from BRIMWATER_FELL_AT on, the type BRIMWATER_FELL names is felled, tried
// again each frame until one of it lives to be felled.
void test_boot_fell_step(float stageClock, int stageKey);

// Tests only: the switches are read again on next use.
void test_boot_fell_reset_for_tests();
