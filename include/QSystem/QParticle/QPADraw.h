// What a particle manager hands the library to draw one group: the camera
// (world to view) and the projection texture matrix; and the switch that
// marks a draw as the world's (the screens' draws never set it).
#pragma once

#include "pc_port/bramlow_stubs/pc_mtx.h"

struct QPADrawRecord {
    pc_mtx34 mCamera;
    pc_mtx34 mProjection;
};

void qpaSetWorldDraw(bool on);
bool qpaWorldDraw();
