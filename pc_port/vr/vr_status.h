// The small status file outside tools read to see whether the headset is worn
// and the game has its focus: one line, rewritten by a thread of its own about
// every two seconds, always replaced whole.
#pragma once

#include <string>

namespace pcvr {

// The file's one line: "focus=%d hmd_on=%d t=%lld\n".
std::string status_line(bool focus, bool worn, long long secondsSince1970);

// Writes the line to `path` + ".tmp" and moves it over `path`. On any failure
// the temporary file is gone afterwards and false is returned.
bool write_status_file(const std::string& path, bool focus, bool worn, long long secondsSince1970);

} // namespace pcvr

// Reports the headset's wear and the game's focus: logs a change, and starts
// the status thread on the first report (its file in the program's folder).
void bw_vr_status_update(bool worn, bool focus, const char* fileName);
bool bw_vr_status_thread_running();
// The folder the status file goes to in place of the program's; empty goes
// back to the program's. Tests only.
void bw_vr_status_set_folder_for_tests(const std::string& folder);
