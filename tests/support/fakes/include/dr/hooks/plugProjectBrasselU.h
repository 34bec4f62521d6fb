// Fake of include/dr/hooks/plugProjectBrasselU.h: the radar's points, the
// captains, the displayed captain and his camera's view, the zoom axis and
// the cave floor's radar map (none by default) a test sets; how often the
// radar was walked with its test points and the map redrawn.
#pragma once

#include <vector>

#include "dr/hooks/plugProjectBrasselU.h"

namespace zbtest::fake::dr {

struct MapPageGame {
    bool radar = true;
    std::vector<DrRadarPoint> points;
    int testPointWalks = 0;
    bool captainAlive[2] = {true, true};
    DrCaptainPose captains[2] = {};
    int displayCaptain = 0;
    bool cameraView = true;
    float viewX = 0.0f;
    float viewZ = -1.0f;
    float zoomAxis = 0.0f;
    QUTTexture* caveMap = nullptr;
    int caveMapRefreshes = 0;
    float caveScale = 0.047058824f;
};
MapPageGame& mapPageGame();

} // namespace zbtest::fake::dr
