// The sound object of a swarm: its parts follow the number of members it is
// told each frame (0 to 40). Until the creature sound objects make it, it
// keeps the count it was last told and plays nothing.
#pragma once

#include <algorithm>

namespace ZSM {

class Cluster {
public:
    static constexpr int kMaxCount = 40;
    explicit Cluster(int parts_) : parts(parts_) {}
    // Once a frame with the swarm's members.
    void frameWorkWithCount(int members) {
        count = std::clamp(members, 0, kMaxCount);
        ++frames;
    }
    int parts;
    int count = 0;
    int frames = 0;
};

} // namespace ZSM
