/*
 * Replaces listed personal texts and dotted addresses in a run of bytes with fixed placeholders.
 * The list is filled once from the home folder, user and computer names and sorted longest first,
 * and a table indexed by byte value tells which entries can begin at a given byte. Scrubbing
 * alternates between copying stretches where nothing can begin and testing a single position. The
 * version that grows a string and the one that fills a fixed buffer share both steps, and only the
 * former's whole-text wrapper builds the list itself.
 */
#include "pc_port/crash/gamelog_scrub.h"

#include <algorithm>
#include <cstring>

#include "pc_port/bramlow_stubs/os/host_heap_flag.h"

namespace {

// The list, and for each byte the entries whose first byte it is in either
// case (bit i: entry i). Runs of bytes that begin nothing are copied whole,
// and at a byte that may, only its own entries are tried.
struct ScrubFileState {
    ScrubList list;
    uint8_t starts[256];
};
static_assert(kScrubEntries <= 8, "an entry's bit must fit a byte");
ScrubFileState g_scrub = {};
// An alias into g_scrub, not a second list. The start table holds entry indexes, so any change to
// the entries or their order has to be followed by mark_starts().
ScrubList& g_list = g_scrub.list;

constexpr size_t kMinHomeLength = 4;
constexpr size_t kMinNameLength = 3;
constexpr size_t kShortestLongHome = 4; // a home of 3 characters or less is kept
// Texts up to this length are matched only as whole words: "dev" is replaced in "/dev/" but kept
// in "device".
constexpr size_t kWholeWordLength = 4;
constexpr size_t kHostPartBytes = 255;

bool is_alnum(unsigned char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }
// Folds ASCII letters only; bytes of other characters, such as UTF-8 sequences, have to match
// exactly.
unsigned char lower(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; }

// Never null, because a null replacement in a ScrubStep means that the byte is copied; an entry
// without one simply removes its text.
const char* replacement_or_empty(const ScrubEntry& e) { return e.replacement ? e.replacement : ""; }

bool same_ignoring_case(const char* a, const char* b, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

bool entry_matches(const ScrubEntry& e, const char* bytes, size_t pos, size_t end) {
    if (pos + e.length > end) return false;
    if (!same_ignoring_case(bytes + pos, e.text, e.length)) return false;
    if (!e.whole_word) return true;
    if (pos > 0 && is_alnum(bytes[pos - 1])) return false;
    size_t after = pos + e.length;
    // The end of the bytes counts as a word boundary, and so does anything but an ASCII letter or
    // digit, an underscore included.
    return after >= end || !is_alnum(bytes[after]);
}

// One step of the scrub at `pos`: the replacement to write (null: copy the
// byte) and how far to move on. Both copies of the scrubber walk with it, so
// they cannot disagree.
struct ScrubStep {
    const char* replacement;
    size_t advance;
};

void mark_starts() {
    uint8_t* starts = g_scrub.starts;
    for (int c = 0; c < 256; ++c) starts[c] = 0;
    for (int i = 0; i < g_list.count; ++i) {
        unsigned char first = lower((unsigned char)g_list.entries[i].text[0]);
        starts[first] |= uint8_t(1u << i);
        if (first >= 'a' && first <= 'z') starts[first - ('a' - 'A')] |= uint8_t(1u << i);
    }
}

// How many bytes from `pos` (before `stop`) no match can begin at. Digits
// are looked at even before a list is built: addresses need no list.
size_t plain_run(const char* bytes, size_t pos, size_t stop) {
    size_t p = pos;
    while (p < stop) {
        unsigned char b = (unsigned char)bytes[p];
        if (g_scrub.starts[b] || is_digit(b)) break;
        ++p;
    }
    return p - pos;
}

ScrubStep scrub_step(const char* bytes, size_t pos, size_t end) {
    // Takes the lowest set bit first and then clears it, so a mask of binary 101 tries entry 0,
    // then entry 2. In a sorted list that is longest first: "alpha.local" is tried before "alpha",
    // which would leave ".local" behind.
    for (unsigned mask = g_scrub.starts[(unsigned char)bytes[pos]]; mask != 0; mask &= mask - 1) {
        const ScrubEntry& e = g_list.entries[__builtin_ctz(mask)];
        if (entry_matches(e, bytes, pos, end)) return {replacement_or_empty(e), size_t(e.length)};
    }
    if (is_digit(bytes[pos])) {
        if (size_t n = gamelog_scrub_match_address(bytes, pos, end)) return {kScrubAddress, n};
    }
    return {nullptr, 1};
}

void add_home(const std::string& value) {
    std::string home = value;
    while (home.size() > 1 && (home.back() == '\\' || home.back() == '/')) home.pop_back();
    // Measured after the trailing separators are gone: "C:\" has become "C:" and is not listed.
    // "/root" is long enough to pass the length test, so it needs its own.
    if (home.size() < kShortestLongHome || home == "/root") return;
    std::string slashes = home, backslashes = home;
    for (char& c : slashes) c = c == '\\' ? '/' : c;
    for (char& c : backslashes) c = c == '/' ? '\\' : c;
    // Logs may spell the path with either separator. A home without separators gives the same text
    // twice, and the second add drops it as a duplicate.
    gamelog_scrub_add(slashes.c_str(), kScrubHome, kMinHomeLength);
    gamelog_scrub_add(backslashes.c_str(), kScrubHome, kMinHomeLength);
}

void add_computer(const std::string& name) {
    gamelog_scrub_add(name.c_str(), kScrubComputer, kMinNameLength);
    size_t dot = name.find('.');
    if (dot == std::string::npos) return;
    std::string first = name.substr(0, dot).substr(0, kHostPartBytes);
    gamelog_scrub_add(first.c_str(), kScrubComputer, kMinNameLength);
}

// Longest first; entries of equal length keep the order they were added in.
void sort_longest_first() {
    for (int i = 1; i < g_list.count; ++i) {
        // The strict comparison keeps equal lengths in their order.
        for (int j = i; j > 0 && g_list.entries[j - 1].length < g_list.entries[j].length; --j) {
            ScrubEntry t = g_list.entries[j];
            g_list.entries[j] = g_list.entries[j - 1];
            g_list.entries[j - 1] = t;
        }
    }
}

} // namespace

void gamelog_scrub_add(const char* text, const char* replacement, size_t min_length) {
    if (!text) return;
    size_t n = std::strlen(text);
    // A text that is too short, does not fit with its NUL, or finds the list full is dropped
    // without a sign to the caller.
    if (n < min_length || n >= kScrubTextBytes || g_list.count >= kScrubEntries) return;
    for (int i = 0; i < g_list.count; ++i) {
        if (g_list.entries[i].length == n && std::memcmp(g_list.entries[i].text, text, n) == 0) return;
    }
    ScrubEntry& e = g_list.entries[g_list.count++];
    std::memcpy(e.text, text, n + 1);
    e.length = n;
    // Only the pointer is kept, so the replacement has to outlive the list; the kScrub constants
    // are literals and do.
    e.replacement = replacement;
    e.whole_word = n <= kWholeWordLength;
    mark_starts();
}

void gamelog_scrub_build(const pcplat::PersonalNames& names) {
    if (g_list.built) return;
    g_list.built = true;
    PcHostHeapScope heap;
    if (!names.home.empty()) add_home(names.home);
    if (!names.user.empty()) gamelog_scrub_add(names.user.c_str(), kScrubUser, kMinNameLength);
    if (!names.computer.empty()) add_computer(names.computer);
    sort_longest_first();
    // Sorting moved entries to other indexes, so the bits set by the single adds are out of date.
    mark_starts();
}

void gamelog_scrub_init() {
    if (g_list.built) return;
    PcHostHeapScope heap;
    gamelog_scrub_build(pcplat::personal_names());
}

void gamelog_scrub_reset_for_test() {
    g_list = ScrubList{};
    // Bits left from the old list would lead scrub_step to entries of length 0, which match
    // without moving on, and the scrub would never end.
    mark_starts();
}

const ScrubList& gamelog_scrub_list() { return g_list; }

size_t gamelog_scrub_match_address(const char* bytes, size_t pos, size_t end) {
    // Looking back keeps the tail of a longer number or dotted chain from matching: in "1.2.3.4.5"
    // the first try fails on the dot after the 4, and the try at the 2 fails on the dot before it.
    if (pos > 0) {
        unsigned char before = bytes[pos - 1];
        if (is_alnum(before) || before == '.') return 0;
    }
    size_t p = pos;
    for (int group = 0; group < 4; ++group) {
        if (group > 0) {
            if (p >= end || bytes[p] != '.') return 0;
            ++p;
        }
        unsigned value = 0;
        size_t digits = 0;
        while (p < end && is_digit(bytes[p])) {
            if (++digits > 3) return 0;
            value = value * 10 + unsigned(bytes[p] - '0');
            ++p;
        }
        if (digits == 0 || value > 255) return 0;
    }
    if (p < end) {
        unsigned char after = bytes[p];
        if (is_alnum(after) || after == '.') return 0;
    }
    return p - pos;
}

size_t gamelog_scrub_append_until(const char* bytes, size_t length, size_t stop, std::string& out) {
    size_t p = 0;
    while (p < length && p < stop) {
        if (size_t run = plain_run(bytes, p, std::min(length, stop))) {
            out.append(bytes + p, run);
            p += run;
            continue;
        }
        // Gets `length`, not `stop`, so a match and its word boundary may lie beyond the stop.
        // With a stop of 10, an 8-byte match at 7 makes the function return 15.
        ScrubStep s = scrub_step(bytes, p, length);
        if (s.replacement)
            out.append(s.replacement);
        else
            out.push_back(bytes[p]);
        p += s.advance;
    }
    return p;
}

void gamelog_scrub_append(const char* bytes, size_t length, std::string& out) {
    gamelog_scrub_append_until(bytes, length, length, out);
}

std::string gamelog_scrub_text(const std::string& text) {
    PcHostHeapScope heap;
    gamelog_scrub_init();
    std::string out;
    out.reserve(text.size() + 64);
    gamelog_scrub_append(text.data(), text.size(), out);
    return out;
}

size_t gamelog_scrub_fixed(const char* bytes, size_t length, char* out, size_t capacity) {
    size_t p = 0, written = 0;
    while (p < length) {
        // The run is 0 either at a byte that may begin a match or when the buffer is full; the
        // test below tells the two apart.
        if (size_t run = std::min(plain_run(bytes, p, length), capacity - written)) {
            std::memcpy(out + written, bytes + p, run);
            written += run;
            p += run;
            continue;
        }
        if (written == capacity) break;
        ScrubStep s = scrub_step(bytes, p, length);
        const char* piece = s.replacement ? s.replacement : bytes + p;
        size_t n = s.replacement ? std::strlen(s.replacement) : 1;
        // A placeholder is written whole or not at all: with 5 bytes left, the 9 of "<address>"
        // end the copy. No NUL is added, so the caller has to use the returned count.
        if (written + n > capacity) break;
        std::memcpy(out + written, piece, n);
        written += n;
        p += s.advance;
    }
    return written;
}
