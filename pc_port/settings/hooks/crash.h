// What the F1 menu's Copy the Log asks of the game log (pc_port/crash): the
// file the game log keeps this run.
#pragma once

// The file to copy: the last run's crash report when the last run crashed
// and it is there, else this run's game log, else null (the game log keeps
// no file). A bare name when the game runs from its own folder, a full path
// otherwise. `crash_report` (may be null) tells which. The text stays valid
// until the next call.
const char* gamelog_copy_source_path(bool* crash_report);
