// What the system layer asks of the developer automation (pc_port/automation).
#pragma once

// The test boot's area, -1 without a test boot.
int test_boot_get_area();
