// Where the photos go, chosen once a run at the first accepted photo:
// BRIMWATER_PHOTO_DIR when set and not empty; the game's "photos" folder with
// the emulated headset; else the user's Pictures folder / "Project
// Brimwater 2"; else the game's "photos" folder. Main thread only.
#pragma once

#include <filesystem>
#include <string>

// Makes the choice if it has not been made yet (BRIMWATER_PHOTO_PROBE: the
// probe line first).
void bw_photo_resolve_folder();
// The Pictures case alone: true with both filled when the system has a
// Pictures folder, false with both untouched when not.
bool bw_photo_pictures_folder(std::filesystem::path& folder, std::string& displayName);
// The chosen folder's display name (made if needed), valid for the run.
const char* bw_photo_folder_name();
// The chosen folder (made if needed).
const std::filesystem::path& bw_photo_folder_path();

// Tests: forget the choice, so the next question makes it again.
void bw_photo_folder_reset_for_tests();
