// The cave automation is not built yet: its per-frame steps do nothing.
#include "pc_port/automation/cavetest.h"

void cavetest_caves_update(float, int) {}
void cavetest_update(float) {}
