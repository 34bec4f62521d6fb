// What the system layer asks of the developer automation (pc_port/automation).
#pragma once

// The test boot's area, -1 without a test boot.
int test_boot_get_area();
// The squad size the test boot asks for, given once (0 afterwards).
int test_boot_take_squad();
// The story autopilot's and the test boot's per-frame steps; they do
// nothing unless their switches ask for a scripted run.
void story_test_frame();
void test_boot_frame();
