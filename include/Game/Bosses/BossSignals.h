// Read most in src/plugProjectBrasselU/bosses.
// What a boss plays besides its model and its effects, kept as records:
// each sound, music request, track vote and showing in the order asked (the
// calls of the boss's sound object, include/Game/Bosses/BossFrame.h, make these
// records as they ask). Nothing in play empties them, so each keeps only its
// latest entries: a long fight would otherwise grow them without end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Vector3.h"
#include "pc_port/bramlow_stubs/pc_mtx.h"

namespace Game {

struct BossSignals {
    struct Positional {
        uint32_t id;
        Vector3f at;
    };
    // The entries a record keeps; at the limit its older half goes.
    static constexpr size_t kKeptEntries = 256;

    template <typename T>
    static void record(std::vector<T>& log, T entry) {
        if (log.size() >= kKeptEntries) log.erase(log.begin(), log.begin() + kKeptEntries / 2);
        log.push_back(entry);
    }

    void clearLog() {
        sounds.clear();
        positional.clear();
        bgmRequests.clear();
        faderVotes.clear();
        appear.clear();
    }

    std::vector<uint32_t> sounds;
    std::vector<Positional> positional;
    std::vector<int> bgmRequests;
    std::vector<bool> faderVotes;
    std::vector<bool> appear;
    // The pitch the last splash in water was started with (-1 none yet).
    float splashParam = -1.0f;
};

} // namespace Game
