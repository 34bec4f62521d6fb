// What the settings' Copy the Log copies, and the short scrubbed excerpt of
// it a bug report takes.
#pragma once

#include <string>

// The file to copy: the last run's crash report when the last run crashed
// and it is there, else this run's game log, else null. A bare name when the
// game runs from its own folder, a full path otherwise. `crash_report` (may
// be null) tells which. The text stays valid until the next call.
const char* gamelog_copy_source_path(bool* crash_report);

// The chosen file, cut to its last `line_budget` lines (a log) and to
// `byte_budget` bytes, scrubbed, after one header line. `crash_report` and
// `lines` may be null. Empty when no file can be read.
std::string gamelog_build_excerpt(bool* crash_report, int* lines, int line_budget, int byte_budget);

// Starts the excerpt test when ZIBBET_TEST_REPORT_EXCERPT asks for it.
void gamelog_start_excerpt_test();
void gamelog_excerpt_test_run(double delay_s);
