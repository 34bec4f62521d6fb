// The Data tab's actions and the texture-pack marker: the activation a pack
// install leaves in "Load/Textures/.activate" taken into the settings at the
// next start, and "Copy the Log": the end of the game's log, or the report
// of a crash that just happened, with the player's names and addresses
// scrubbed, for the bug-report form.
#pragma once

#include <string>
#include <string_view>

inline constexpr const char* kPackMarkerPath = "Load/Textures/.activate";
inline constexpr std::size_t kExcerptBytes = 16000;
inline constexpr int kLogExcerptLines = 150;

void settings_apply_pending_pack_marker();
// The pack a marker's text names: its first line without trailing blanks
// and carriage returns, into `name`; false when that is no acceptable folder
// name.
bool settings_marker_pack_name(std::string_view text, std::string& name);
void settings_copy_log_excerpt();

// Replaces every case-insensitive match of `needle` (of at least two
// characters) in `text` by `with`.
void text_replace_all_nocase(std::string& text, std::string_view needle, std::string_view with);
// The excerpt's text from a source's bytes: the last 150 lines unless it is
// a crash report, at most the last 16000 bytes from a line start, no '\r'.
std::string settings_excerpt_of(std::string text, bool crashReport);
// Removes the player's profile path, home folder, user and computer names,
// and IPv4 and IPv6 addresses.
void settings_scrub_excerpt(std::string& text);
// Replaces the addresses alone (the part of the scrub that reads no
// environment).
void settings_scrub_addresses(std::string& text);
