// Texts of the sound layer's two music lists: the sequence list (name and
// volume per line) and the stream list (name, stream number and volume),
// each ended by "endoffile"; and of a conductor list (the entry count, then
// per entry its floor count and that many conductor names).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zbtest {

struct BgmListEntry {
    std::string name;
    int volume;
};

struct StreamListEntry {
    std::string name;
    uint32_t number;
    int volume;
};

inline std::string bgmListText(const std::vector<BgmListEntry>& entries) {
    std::string text;
    for (const BgmListEntry& e : entries) text += e.name + " " + std::to_string(e.volume) + "\n";
    return text + "endoffile\n";
}

inline std::string streamListText(const std::vector<StreamListEntry>& entries) {
    std::string text;
    for (const StreamListEntry& e : entries)
        text += e.name + " " + std::to_string(e.number) + " " + std::to_string(e.volume) + "\n";
    return text + "endoffile\n";
}

// One entry per cave (or challenge course): its floors' conductor names.
inline std::string conductorListText(const std::vector<std::vector<std::string>>& entries) {
    std::string text = std::to_string(entries.size()) + "\n";
    for (const std::vector<std::string>& floors : entries) {
        text += std::to_string(floors.size());
        for (const std::string& name : floors) text += " " + name;
        text += "\n";
    }
    return text;
}

// One music's track map entry: the six group counts (basic, event,
// treasure, presence, battle, ground), the squad tracks and the voice-mask
// bits as lists of numbers set.
struct TrackMapEntry {
    std::string name;
    std::vector<int> counts;
    std::vector<int> squadTracks;
    std::vector<int> maskBits;
};

inline std::string trackMapText(const std::vector<TrackMapEntry>& entries, bool withEnd = true) {
    auto flags = [](const std::vector<int>& set, int n) {
        std::string text;
        for (int k = 0; k < n; ++k) {
            bool on = false;
            for (int s : set) on = on || s == k;
            text += on ? " 1" : " 0";
        }
        return text;
    };
    std::string text = "# name basic event treasure presence battle ground, squad flags, voice mask\n";
    for (const TrackMapEntry& e : entries) {
        text += e.name;
        for (int c : e.counts) text += " " + std::to_string(c);
        text += flags(e.squadTracks, 16) + flags(e.maskBits, 8) + "\n";
    }
    return withEnd ? text + "endoffile\n" : text;
}

} // namespace zbtest
