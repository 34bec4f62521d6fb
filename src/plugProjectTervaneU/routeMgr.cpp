#include "Game/ItemOnyon.h"
#include "Game/WayPoint.h"

// Without an onion manager (outside a game section) no spot is excluded.
bool WPExcludeSpot::satisfy(Game::WayPoint* wp) {
    Game::ItemOnyon::Mgr* onyons = Game::ItemOnyon::mgr;
    if (!onyons) return true;
    for (int colour = 0; colour < Game::ItemOnyon::Mgr::kOnyonCount; ++colour) {
        Game::Onyon* onyon = onyons->getOnyon(colour);
        if (onyon && onyon->wayPoint == wp) return false;
    }
    return !(onyons->ship && onyons->ship->wayPoint == wp);
}
