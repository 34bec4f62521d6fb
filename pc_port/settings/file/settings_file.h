// The settings file "zibbet_settings.conf" in the working folder: its text
// read into a record and a record written as its text, the load from disk
// and the save through a temporary file.
#pragma once

#include <string>
#include <string_view>

#include "pc_port/settings/file/settings_store.h"

inline constexpr const char* kSettingsFileName = "zibbet_settings.conf";

// What a read of the text left out: the lines that were not understood (no
// '=', an unknown key, a value that is not wholly a number of its kind, an
// index or code out of its range), the first one's number and its text made
// printable and cut short for the log.
struct SettingsReadReport {
    int badLines = 0;
    int firstBadLine = 0;
    std::string firstBadText;
};

// Reads the file's text into `record` line by line, each value under its
// key's rule; a value that is not understood leaves its key at the value it
// had. `record` is not reset first.
SettingsReadReport settings_read_text(SettingsRecord& record, std::string_view text);
// The whole file as the writer puts it, from `record` as stored (only the VR
// keys whose form says so are normalised on the way out).
std::string settings_format(const SettingsRecord& record);

// Resets the store to the load defaults and reads the file into it; logs the
// load, or the missing file, and one line for the lines not understood.
void settings_load();
// Writes the store to "<name>.tmp", waits until it is on the disk and renames
// it over the file; logs "Saved" or "Failed to write", leaves no ".tmp"
// behind on failure. True when the file was replaced.
bool settings_save();
void settings_write_file();

// The language number (0 "en", 1 "de", 2 "fr", 3 "es", 4 "it", 5 "nl").
int settings_detect_language();
int settings_get_language();
void settings_set_language(int language);
const char* settings_language_letters(int language);
// Forgets the detected and the current language (tests, and the tool's reset).
void settings_forget_language();
