// The save folder: the one host folder that holds the memory-card folders and
// the speedrun mode's files. It is decided once per process: an override from
// SAPPHEL_SAVE_DIR, else the folder `save` beside the executable. A card that
// lives only in an older location (the working folder, the user's data
// folders) is copied into the game folder; when the game folder cannot be
// written, the save lives in the user's local data folder instead.
#pragma once

#include <filesystem>
#include <string>

// The save folder, resolved on the first call and unchanged afterwards. Safe to
// call from any thread; concurrent first callers wait for one resolution.
std::filesystem::path pc_card_get_save_folder();

// Runs the resolution rules now, without remembering the answer. The first
// call of pc_card_get_save_folder uses it; it may copy a card into the game
// folder and print what it did.
std::filesystem::path pc_card_resolve_save_folder();

// The save folder made absolute against the working folder, as UTF-8 text;
// empty when it cannot be made absolute.
std::string pc_card_save_folder_utf8();

// <save folder>/speedrun as UTF-8 text, created with its missing parents first
// (a failure to create is ignored; the path is returned all the same).
std::string pc_card_speedrun_folder();

// Creates the folder with its missing parents and writes and deletes a small
// file in it; true when all of that worked.
bool pc_card_folder_is_writable(const std::filesystem::path& folder);

// A host path as UTF-8 text, for printing and for the card listing. Host names
// on this system are already byte strings; they are handed on unchanged, so a
// name that is not valid UTF-8 still opens the same file when it comes back.
std::string pc_card_path_to_utf8(const std::filesystem::path& path);
