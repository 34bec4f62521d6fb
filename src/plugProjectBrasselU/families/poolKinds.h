// The managers whose one pool serves several enemy types (the Rock and its
// Stone, the Pom's kinds) hand the types out by the counts the general
// manager reserved, in pool order.
#pragma once

#include <cstdio>

namespace Game::families {

// Hands `n` more entries from `from` on the type (`assign(entry, type)`);
// answers where it stopped. Counts beyond the pool are cut there, said once
// under the species' name.
template <class Entry, class Assign>
int handOutPoolTypes(Entry* entries, int poolSize, int from, int n, int typeID, const char* species, Assign assign) {
    int next = from;
    for (int i = 0; i < n; ++i, ++next) {
        if (next >= poolSize) {
            std::printf("[Enemy] %s: %d of type %d beyond a pool of %d left out\n", species, n - i, typeID, poolSize);
            return next;
        }
        assign(entries[next], typeID);
    }
    return next;
}

} // namespace Game::families
