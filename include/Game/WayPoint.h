// The points of a map's walking network. Only the flags the waypoint
// searches test are here so far.
#pragma once

#include <cstdint>

#include "Condition.h"

namespace Game {

struct WayPoint {
    static constexpr uint8_t kBlocked = 0x01;
    static constexpr uint8_t kInWater = 0x02;
    static constexpr uint8_t kOnBridge = 0x04;
    static constexpr uint8_t kClosed = 0x80;

    uint8_t flags = 0;
};

using WPCondition = Condition<WayPoint>;

} // namespace Game

// Accepts a waypoint that is neither blocked nor in water.
class WPFindCond final : public Game::WPCondition {
public:
    bool satisfy(Game::WayPoint* wp) override {
        return (wp->flags & (Game::WayPoint::kBlocked | Game::WayPoint::kInWater)) == 0;
    }
};

// Refuses the waypoints the three onions and the ship stand on.
class WPExcludeSpot final : public Game::WPCondition {
public:
    bool satisfy(Game::WayPoint* wp) override;
};
