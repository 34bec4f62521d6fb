// The waypoints a route walker (the pellet thief, the BlackMan) may go on
// to from the waypoint it reached, each once.
#pragma once

#include <iterator>

#include "Game/Map/WayPoint.h"

namespace Game {

// A neighbour linked both ways is met in the forward and in the backward
// links. Counted twice, it would leave a dead end two candidates that are
// both the way back, which a choice never takes, and the walker circled the
// dead end for good.
struct RouteCandidates {
    WayPoint* list[WayPoint::kMaxLinks * 2];
    int count = 0;
    void offer(WayPoint* wp) {
        for (int i = 0; i < count; ++i)
            if (list[i] == wp) return;
        if (count < int(std::size(list))) list[count++] = wp;
    }
    WayPoint* operator[](int i) const { return list[i]; }
};

} // namespace Game
