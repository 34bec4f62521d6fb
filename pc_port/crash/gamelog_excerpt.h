// What the settings' Copy the Log copies, and the short scrubbed excerpt of
// it a bug report takes.
#pragma once

#include <string>

// gamelog_copy_source_path, the file Copy the Log copies.
#include "pc_port/settings/hooks/crash.h"

// The chosen file, cut to its last `line_budget` lines (a log) and to
// `byte_budget` bytes, scrubbed, after one header line. `crash_report` and
// `lines` may be null. Empty when no file can be read.
std::string gamelog_build_excerpt(bool* crash_report, int* lines, int line_budget, int byte_budget);

// Starts the excerpt test when ZIBBET_TEST_REPORT_EXCERPT asks for it.
void gamelog_start_excerpt_test();
void gamelog_excerpt_test_run(double delay_s);
