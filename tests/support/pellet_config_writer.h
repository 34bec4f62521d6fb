// Writes the config texts of the pellet list: a config count, then one tagged
// block per config ("name value" lines closed by "end"). Every block starts
// from a whole set of the keys that have no default, so that a test names
// only what it is about; `drop` leaves a key out and `raw` adds any line.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/tag_list_writer.h"

namespace zbtest {

class PelletConfigBlock {
public:
    explicit PelletConfigBlock(std::string_view name) {
        set("name", name);
        set("archive", "null");
        set("bmd", "null");
        set("radius", "10.0");
        set("p_radius", "12.0");
        set("height", "8.0");
        set("inertiascaling", "1.0");
        set("particletype", "simple");
        set("numparticles", "8");
        set("particlesize", "1.0");
        set("friction", "0.5");
        set("min", "1");
        set("max", "2");
        set("zibbicountmax", "1");
        set("zibbicountmin", "1");
        set("dynamics", "lod");
        set("money", "0");
        set("depth_max", "0.0");
    }
    PelletConfigBlock& set(std::string_view key, std::string_view value) {
        for (auto& [k, v] : entries_)
            if (k == key) {
                v = std::string(value);
                return *this;
            }
        entries_.emplace_back(std::string(key), std::string(value));
        return *this;
    }
    PelletConfigBlock& set(std::string_view key, float value) {
        char text[48];
        std::snprintf(text, sizeof text, "%f", double(value));
        return set(key, std::string_view(text));
    }
    PelletConfigBlock& set(std::string_view key, int value) {
        return set(key, std::string_view(std::to_string(value)));
    }
    PelletConfigBlock& drop(std::string_view key) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it)
            if (it->first == key) {
                entries_.erase(it);
                break;
            }
        return *this;
    }
    void writeTo(TagListWriter& w) const {
        for (const auto& [k, v] : entries_) w.entry(k, v);
        w.end();
    }

private:
    std::vector<std::pair<std::string, std::string>> entries_;
};

// The whole text, headed by `count` (which need not match the blocks).
inline std::string pelletConfigText(const std::vector<PelletConfigBlock>& blocks, long count) {
    TagListWriter w;
    w.token(std::to_string(count));
    for (const PelletConfigBlock& b : blocks) b.writeTo(w);
    return w.str();
}
inline std::string pelletConfigText(const std::vector<PelletConfigBlock>& blocks) {
    return pelletConfigText(blocks, long(blocks.size()));
}

} // namespace zbtest
