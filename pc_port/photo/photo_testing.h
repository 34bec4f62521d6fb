// What the writer's tests replace: the clock of the file names' stamps and a
// gate that holds every writer before its work, so a test can keep three in
// flight without waiting on the clock; and a stop between a photo's write and
// its rename.
#pragma once

#include <ctime>

// Null puts the system clock back.
void bw_photo_testing_set_clock(std::time_t (*now)());
// While held, a started writer waits before it does anything.
void bw_photo_testing_hold_writers(bool hold);
// Called by a writer once its "<name>.part" is on the disk, before the rename
// (a test stops the process there, as a kill would); null: none.
void bw_photo_testing_set_part_written_hook(void (*hook)());
// Forgets the names claimed, the folders swept and the notes queued (between
// cases).
void bw_photo_testing_forget();
