// No test boot exists yet.
#include "hooks/automation.h"
#include "pc_port/automation/test_boot_warp.h"

const TestBootSelection& test_boot_get_selection() {
    static const TestBootSelection none;
    return none;
}
int test_boot_get_kind() { return -1; }
int test_boot_get_area() { return -1; }
std::uint32_t test_boot_get_cave_id() { return 0; }
int test_boot_get_sublevel() { return 0; }
bool test_boot_forbids_saving() { return false; }
bool test_boot_take_start() { return false; }
void test_boot_apply_presets() {}
void test_boot_fill_cave_squad() {}
int test_boot_make_room_for_squad() { return 0; }
void storytest_frame() {}
int storytest_state_preset() { return 0; }
// The surface squad is never resolved yet: the carry warps wait their 30 s.
bool test_boot_squad_resolved() { return false; }
