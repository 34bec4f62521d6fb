// The VR view's test and log switches, read from the environment at the
// first use and kept for the run (docs/switches.md).
#pragma once

#include <string>

struct ViewSwitches {
    float eyeUnits = 0.0f; // BRIMWATER_TEST_EYE_UNITS (counts above 1)
    bool trueEye = false;  // BRIMWATER_TEST_TRUE_EYE
    bool logListener = false;
    bool gameListener = false;
    bool peekWaits = false;
    bool logPeekRay = false;
    float peekRoom = -1.0f;  // metres, -1 unset
    bool peekRaise = false;  // BRIMWATER_TEST_PEEK_VIEW "raise"
    float peekFlick = -1.0f; // seconds, -1 unset
    bool logWallRay = false;
    float leanMax = 0.0f; // metres, counts above 0
    float bodyAtHead = -1.0f;
    bool logComfort = false;
    bool faceWall = false;
};

const ViewSwitches& bw_view_switches();
