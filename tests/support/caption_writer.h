// Writer of movie caption files for tests, from the format's description: a
// text file holding the entry count, then per entry an 8-character message
// identifier and the entry's first and last movie frame, each a token
// separated by blanks or line breaks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zbtest {

struct CaptionEntry {
    std::string id;
    unsigned first;
    unsigned last;
};

inline std::string captionFile(const std::vector<CaptionEntry>& entries) {
    std::string text = std::to_string(entries.size()) + "\n";
    for (const CaptionEntry& e : entries)
        text += e.id + " " + std::to_string(e.first) + " " + std::to_string(e.last) + "\n";
    return text;
}

} // namespace zbtest
