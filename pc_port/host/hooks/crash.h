// What the host asks of the crash report and game log (pc_port/crash).
#pragma once

// The unhandled-fault filter; it may read pc_entry_launcher_path() and
// pc_entry_crash_log_path().
void crash_filter(int signal_number);
void crashlog_start(const char* version, const char* build_id);
