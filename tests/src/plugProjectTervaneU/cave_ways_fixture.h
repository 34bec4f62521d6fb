// The three ways' managers with their folders loaded as a section loads
// them (a folder that is not there leaves its kind without files).
#pragma once

#include "Game/Items/ItemBigFountain.h"
#include "Game/Items/ItemCave.h"
#include "Game/Items/ItemHole.h"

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
