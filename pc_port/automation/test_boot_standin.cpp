// No test boot exists yet.
#include "hooks/automation.h"

int test_boot_get_area() { return -1; }
int test_boot_take_squad() { return 0; }
void story_test_frame() {}
void test_boot_frame() {}
