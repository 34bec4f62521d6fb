// What the system layer asks of the developer automation (pc_port/automation).
#pragma once

// The test boot's area, -1 without a test boot.
int test_boot_get_area();
// The squad size the test boot asks for, given once (0 afterwards).
int test_boot_take_squad();
