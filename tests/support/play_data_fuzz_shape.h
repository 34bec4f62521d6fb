// The course list and pellet lists the play-data fuzz targets' seeds were
// written for: three courses (two with caves), five treasures, three items
// and four carcasses.
#pragma once

#include "Game/PlayData/PlayData.h"
#include "ID32.h"

namespace zbtest {

inline void setPlayDataFuzzShape() {
    Game::PlayDataShape& shape = Game::playDataShape();
    shape.courses = {
        {"Tutorial", {}, 3, 4, 0},
        {"Forest", {{makeID32("tc01"), 5}, {makeID32("tc02"), 7}}, 6, 10, 17},
        {"Beach", {{makeID32("fc01"), 9}}, 2, 0, 8},
    };
    shape.treasures = {"t_cup", "t_coin", "t_bell", "t_key", "t_doll"};
    shape.items = {"i_lamp", "i_boot", "i_map"};
    shape.carcasses = 4;
}

} // namespace zbtest
