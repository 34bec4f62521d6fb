// What the VR layer tells the settings store (pc_port/settings): an item of
// the test settings switch that set a VR setting for this run only, so that
// the store knows the record differs from its own copy and saves none of it.
#pragma once

void settings_note_vr_test_setting(const char* name, double value);
