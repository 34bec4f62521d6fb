// What the effects ask of the map: the ground's height under a point.
#include "Game/Map/MapMgr.h"
#include "efx/hooks/plugProjectTervaneU.h"

bool efx_ground_height(float x, float z, float* y) {
    if (!Game::mapMgr) return false;
    *y = Game::mapMgr->getMinY(Vector3f(x, 0.0f, z));
    return true;
}
