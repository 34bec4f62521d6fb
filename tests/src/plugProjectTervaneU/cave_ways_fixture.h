// The three ways' managers with their folders loaded as a section loads
// them (a folder that is not there leaves its kind without files).
#pragma once

#include "Game/ItemBigFountain.h"
#include "Game/ItemCave.h"
#include "Game/ItemHole.h"

namespace itemtest {

struct LoadedWays {
    LoadedWays() {
        caves.loadResources();
        holes.loadResources();
        geysers.loadResources();
    }
    Game::ItemCave::Mgr caves;
    Game::ItemHole::Mgr holes;
    Game::ItemBigFountain::Mgr geysers;
};

} // namespace itemtest
