// The fixed tables the generator collects its choices in: entries past the
// capacity are dropped, so an oversized floor still picks among the first.
#pragma once

namespace Game {
namespace Cave {

template <typename T, int Capacity = 1024>
struct CappedList {
    T items[Capacity];
    int count = 0;
    // Builds the entry from its fields in order; nothing once full.
    template <typename... Fields>
    void add(Fields... fields) {
        if (count < Capacity) items[count++] = T{fields...};
    }
};

} // namespace Cave
} // namespace Game
