// The developer's check that every value row of the headset's F1 menu tabs
// really changes when it is stepped, and whether the change reaches the
// live VR settings. One pass on the main thread; everything it touches is
// put back.
#pragma once

// Steps each row once on the menu copy, logs a line per row and a summary,
// and puts the settings, the VR record and the game's volumes back. Does
// nothing while the command-line tool runs.
void f1menu_run_self_test();
