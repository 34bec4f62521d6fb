// The battle section's positions by balance fraction on the generated floor.
#include "Game/Cave/RandMapMgr.h"
#include "Game/hooks/plugProjectBrasselU.h"

bool game_cave_drop_position(Vector3f& out, float lo, float hi) {
    if (!Game::Cave::randMapMgr) return false;
    Game::Cave::randMapMgr->getItemDropPosition(out, lo, hi);
    return true;
}

bool game_cave_drop_positions(Vector3f* out, int n, float lo, float hi) {
    if (!Game::Cave::randMapMgr) return false;
    Game::Cave::randMapMgr->getItemDropPositions(out, n, lo, hi);
    return true;
}
