/*
 * Answers the map page's questions from one record the test fills; walks with test points and cave
 * map refreshes are counted there too.
 */
#include "tests/support/fakes/include/dr/hooks/plugProjectBrasselU.h"

#include "tests/support/fakes/fakes.h"

namespace zbtest::fake::dr {
namespace {
MapPageGame g_mapPageGame;
const ResetRegistration g_reset([] { g_mapPageGame = MapPageGame{}; });
} // namespace
MapPageGame& mapPageGame() { return g_mapPageGame; }
} // namespace zbtest::fake::dr

using zbtest::fake::dr::mapPageGame;

bool dr_radar_walk(bool testPoints, DrRadarVisit visit, void* user) {
    if (!mapPageGame().radar) return false;
    // testPoints only raises this count; the points visited are the same either way.
    if (testPoints) ++mapPageGame().testPointWalks;
    for (const DrRadarPoint& point : mapPageGame().points) {
        // A visitor that returns false ends the walk early, but the result is still true: false
        // means only that there is no radar.
        if (!visit(point, user)) break;
    }
    return true;
}

bool dr_captain_pose(int index, DrCaptainPose* out) {
    // The index is checked before either array is read; on false *out is left alone.
    if (index < 0 || index > 1 || !mapPageGame().captainAlive[index]) return false;
    *out = mapPageGame().captains[index];
    return true;
}

int dr_display_captain() { return mapPageGame().displayCaptain; }

bool dr_display_camera_view(float* x, float* z) {
    if (!mapPageGame().cameraView) return false;
    *x = mapPageGame().viewX;
    *z = mapPageGame().viewZ;
    return true;
}

float dr_map_zoom_axis() { return mapPageGame().zoomAxis; }

QUTTexture* dr_cave_radar_map(bool refresh) {
    // A refresh counts only when there is a map to redraw.
    if (refresh && mapPageGame().caveMap) ++mapPageGame().caveMapRefreshes;
    return mapPageGame().caveMap;
}

void dr_cave_radar_position(float x, float z, float* u, float* v) {
    *u = x * mapPageGame().caveScale;
    *v = z * mapPageGame().caveScale;
}
