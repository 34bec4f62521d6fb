// The settings store keeps no copy of the VR settings record yet: the test
// settings' items are recorded, the last value of each name, and nothing of
// them is ever saved.
#include <map>
#include <string>

#include "pc_port/vr/hooks/settings.h"

namespace {
std::map<std::string, double>& recorded() {
    static std::map<std::string, double> items;
    return items;
}
} // namespace

void settings_note_vr_test_setting(const char* name, double value) { recorded()[name ? name : ""] = value; }
