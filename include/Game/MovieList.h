// The movie list as the story's checks see it: each cutscene's entry has a
// kind and a 32-bit key.
#pragma once

#include <cstdint>
#include <vector>

namespace Game {

struct MovieList {
    struct Entry {
        int kind;
        uint32_t key;
    };
    // Every entry of kind `from` whose key is `key` becomes kind `to`.
    void changeKind(uint32_t key, int from, int to) {
        for (Entry& e : entries)
            if (e.kind == from && e.key == key) e.kind = to;
    }
    std::vector<Entry> entries;
};

// The section's list; null outside one.
extern MovieList* movieList;

} // namespace Game
