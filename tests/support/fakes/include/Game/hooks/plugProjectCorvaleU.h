// Fake of include/Game/hooks/plugProjectCorvaleU.h: how often the map handed
// the light manager a light file, and the answer it gets; the answers every
// enemy gives the Zibbis and captains, and how often the type was asked.
#pragma once

namespace Game {
class Creature;
}

namespace zbtest::fake::game {

struct Lights {
    int loads = 0;
    bool accept = true;
};
Lights& lights();

struct Enemies {
    int typeID = -1;
    int typeAsks = 0;
    bool hasLife = true;
    bool releasesFollowers = false;
    Game::Creature* heldPellet = nullptr;
    int pomColour = -1;
    bool idleWatchable = false;
    bool circledWhenWatched = false;
};
Enemies& enemies();

} // namespace zbtest::fake::game
