// Without any switch the run is no test boot: every accessor answers its
// no-test-boot value.
#include <gtest/gtest.h>

#include "hooks/automation.h"

TEST(TestBootWithoutSwitches, AnswersNoTestBoot) {
    EXPECT_EQ(test_boot_get_kind(), -1);
    EXPECT_EQ(test_boot_get_area(), -1);
    EXPECT_EQ(test_boot_get_cave_id(), 0u);
    EXPECT_FALSE(test_boot_take_start());
}
