// The VR block's trips between the store and the VR layer's record.
#pragma once

#include "pc_port/settings/file/settings_store.h"

// Copies the store's VR block whole into the VR layer's record (not while
// the command-line tool runs).
void settings_push_vr_block();
// How many options settings_save_vr_changes brings back: the eleven the
// VR code changes in its steps, and the glove fit (its flag and two
// rotations) and Tabletop Size, which the fit and the tabletop save too.
int settings_vr_saved_field_count();
// Forgets which options a test switch set (tests).
void settings_forget_vr_test_settings();
