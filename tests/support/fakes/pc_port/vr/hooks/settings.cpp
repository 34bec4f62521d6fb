// Fake of pc_port/vr/hooks/settings.h: each item is noted in the call log.
#include "pc_port/vr/hooks/settings.h"

#include <string>

#include "tests/support/fakes/fakes.h"

void settings_note_vr_test_setting(const char* name, double value) {
    zbtest::fake::note_call(
        ("settings_note_vr_test_setting " + std::string(name) + " " + std::to_string(value)).c_str());
}
