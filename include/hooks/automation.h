// The developer automation's answers (pc_port/automation): the test boot
// chosen at start-up from the environment (BRIMWATER_BOOT and its
// companions), the presets it applies to the fresh game, the squad it births
// beside the captain and the timing probe's frame. The game asks none of
// them by name: the automation hands them in through the frame loop's
// services (include/FrameLoopServices.h), as it does the story play states'
// test boot and story test frame steps.
#pragma once

#include <cstdint>

// The test boot chosen for the whole run: kind -1 none, 0 an area, 1 the area
// select, 2 a cave; area 0..3 (-1 none); cave the cave table's row 0..13 and
// sublevel the 0-based floor for a cave boot (-1 otherwise).
struct TestBootSelection {
    std::int32_t kind = -1;
    std::int32_t area = -1;
    std::int32_t cave = -1;
    std::int32_t sublevel = -1;
};

const TestBootSelection& test_boot_get_selection();
int test_boot_get_kind();
// The test boot's area, -1 without a test boot.
int test_boot_get_area();
// A cave boot's cave id as a tag, first character in the top byte ("t_01" is
// 0x745F3031); 0 otherwise.
std::uint32_t test_boot_get_cave_id();
// A cave boot's 0-based floor; 0 otherwise.
int test_boot_get_sublevel();
// True while a test boot runs and saving is not allowed.
bool test_boot_forbids_saving();
// True exactly once, at the first call while a test boot is selected.
bool test_boot_take_start();

// The file select's calls when a test boot starts a new game: the save-data
// presets (after the new game was prepared, before the stage is chosen), and
// for a cave boot the cave squad (after the cave and floor were set).
void test_boot_apply_presets();
void test_boot_fill_cave_squad();
// Asked by the captain's update every frame once 120 frames without a
// cutscene passed in a test boot: the number of Zibbis to birth beside him
// (non-zero once at most).
int test_boot_make_room_for_squad();

// The timing probe's frame: first of all in the system's frame timing step,
// so it accounts the frame that just ended.
void timing_probe_frame();

// The story state preset of BRIMWATER_STORY_STATE: 0 none, 1 debt,
// 2 longing, 3 slumberhollow, 4 ending, 5 postgame.
int storytest_state_preset();
