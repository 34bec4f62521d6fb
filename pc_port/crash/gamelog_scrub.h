// Takes the user's name, home folder and computer name and every dotted
// IPv4-style address out of a text before the game log, the crash report or
// the bug-report excerpt writes it, so that those can be handed to others.
//
// The list of texts to take out is built once, before any thread that
// scrubs exists, and never changes afterwards: readers take no lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "pc_port/platform/platform.h"

inline constexpr size_t kScrubTextBytes = 600; // 599 bytes of text and a NUL
inline constexpr int kScrubEntries = 8;

struct ScrubEntry {
    char text[kScrubTextBytes];
    uint64_t length;
    const char* replacement;
    bool whole_word; // short texts are only taken out as a word of their own
};

struct ScrubList {
    ScrubEntry entries[kScrubEntries];
    int32_t count;
    bool built;
};

inline constexpr const char* kScrubHome = "%USERPROFILE%";
inline constexpr const char* kScrubUser = "<user>";
inline constexpr const char* kScrubComputer = "<computer>";
inline constexpr const char* kScrubAddress = "<address>";

void gamelog_scrub_add(const char* text, const char* replacement, size_t min_length);
// Builds the list once from the environment; later calls return at once.
void gamelog_scrub_init();
// Builds the list from the given names (what gamelog_scrub_init does with the
// process's own); a list already built is kept.
void gamelog_scrub_build(const pcplat::PersonalNames& names);
// Empties the list, so that a test can build another.
void gamelog_scrub_reset_for_test();
const ScrubList& gamelog_scrub_list();

// The length of the address that starts at `pos` of bytes[0, end), or 0.
size_t gamelog_scrub_match_address(const char* bytes, size_t pos, size_t end);
// Appends the scrubbed form of the bytes to `out`.
void gamelog_scrub_append(const char* bytes, size_t length, std::string& out);
// Scrubs bytes[0, length) but starts no match at or after `stop`; a match
// that starts before it may reach up to `length`. Returns where it stopped,
// so that the rest can be scrubbed later together with what follows.
size_t gamelog_scrub_append_until(const char* bytes, size_t length, size_t stop, std::string& out);
// Builds the list when needed and returns the scrubbed text.
std::string gamelog_scrub_text(const std::string& text);

// The crash handler's copy: no allocation. Writes the scrubbed bytes to
// out[0, capacity), stopping where the next piece does not fit, and returns
// the count written.
size_t gamelog_scrub_fixed(const char* bytes, size_t length, char* out, size_t capacity);
