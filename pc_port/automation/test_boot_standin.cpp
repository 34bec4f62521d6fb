// The per-frame steps of the test boot and the story test do nothing yet.
#include "hooks/automation.h"

void storytest_frame() {}
void test_boot_frame() {}
