// What the host asks of the crash report and game log (pc_port/crash).
#pragma once

#include "pc_port/platform/platform.h"

// The filter the entry installs before the tool modes run: a short report to
// standard error and to pc_entry_crash_log_path(), then the program
// pc_entry_launcher_path() names. Runs inside the fault handler.
void crash_filter(const pcplat::CrashSignal& fault);
// Once, after the tool modes: the game log, the full crash handling, the
// notice of a crash in the last run and the test hooks.
void crashlog_start(const char* version, const char* build_id);
