// The photo writer: a photo's pixels become a PNG file in the photo folder
// on a thread of its own (joined once done), at most three at a time, each
// with one log line and a note card queued for the main thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pcvr::photo {

// One note card for the main thread.
struct Note {
    bool saved = false;
    int32_t number = 0;
    std::string title;  // "Photo saved" or "Photo not saved"
    std::string second; // the folder's display name, or "Could not write to " and it
    std::string third;  // the file name
    int32_t pictureWidth = 0;
    int32_t pictureHeight = 0;
    std::vector<uint8_t> picture; // RGBA8, rows bottom first
};

// Hands one photo (RGBA8, at least width x height x 4 bytes, rows bottom
// first) to a new writer; main thread only. True when its writer started:
// the vector is then empty. A refusal (a size not positive, too few bytes,
// three photos in flight) returns false and leaves the vector untouched.
bool savePhoto(std::vector<unsigned char>&& pixels, int width, int height, int number);

} // namespace pcvr::photo

// Accepted photos whose writers have not finished.
int bw_photo_writers_in_flight();
// Files written completely since the start.
int bw_photo_saved_count();
// Takes the oldest waiting note out (into *out unless null); false when none.
bool bw_photo_pop_note(pcvr::photo::Note* out);
// Waits until no writer is running, at most about 3 s (also the exit handler;
// the quit path calls it through pc_port/bramlow_stubs/hooks/photo.h).
void bw_photo_wait_for_writers();
