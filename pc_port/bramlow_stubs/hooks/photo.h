// What the console host asks of the photo writer (pc_port/photo).
#pragma once

// Gives photos still being written up to about 3 s to reach their files; the
// quit path calls it after the friend link's goodbye, as the process then
// ends without running its exit handlers.
void bw_photo_wait_for_writers();
