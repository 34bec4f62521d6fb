// The search for the user's copy of the game in the usual places (Downloads,
// the Desktop, Documents, beside the launcher, the mounted drives), so that
// the install card can show it filled in. It only reads folder listings,
// file types and sizes and the first bytes of candidate images.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace zibbet::launcher {

// One place to search: its entries are examined, and those of its subfolders
// while more than one level is left (depth 1: only the entries in the folder).
struct SearchRoot {
    std::filesystem::path path;
    std::int32_t depth = 1;
    std::string label; // how the place is named to the user ("Downloads")
};

// The copy a search found.
struct DiscCandidate {
    std::filesystem::path path;
    std::string where;  // the label of the root it was found under
    std::string gameId; // empty for a GCZ accepted by its name
};

// The supported disc and its Europe edition.
inline constexpr const char* kSupportedDiscId = "KRWE5Q";
inline constexpr const char* kEuropeDiscId = "KRWP5Q";
// Smaller files are never a copy of the game.
inline constexpr std::uint64_t kMinimumCopySize = 16ull * 1024 * 1024;

// The places to search, in order. SAPPHEL_LAUNCHER_TEST_DISC_ROOTS ("|"
// between folders) replaces them all.
std::vector<SearchRoot> discSearchRoots(const std::filesystem::path& launcherFolder);

// Walks the roots (breadth first within each) until the supported disc is
// found, the budget is spent or `stop` is set (tested before every entry).
// Without the supported disc, the first Europe copy met wins, then the first
// GCZ named like the game. True with `out` filled when a copy was found;
// `out` is untouched otherwise.
bool findDiscCopy(const std::vector<SearchRoot>& roots, int budgetMs, const std::atomic<bool>* stop,
                  DiscCandidate& out);

// The search's log line: "disc search: <id> found in <where> (<ms> ms)" (a
// GCZ without an id is "a GCZ named Zibbet 2"), or "disc search: nothing
// found (<ms> ms)"; with its line end.
std::string discSearchReport(bool found, const DiscCandidate& candidate, long elapsedMs);

// The 6-character game id at the place the image's format keeps it, or empty.
// Only a regular file is read.
std::string peekGameId(const std::filesystem::path& image);

} // namespace zibbet::launcher
