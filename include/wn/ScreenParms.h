// The default parameter sets of the screens of this module: the layout
// and animation tuning that each owner screen reads by position, one static
// record per set (a set in two or three records has one per record), in
// storage order. Fields are named by kind and position: f float, i signed
// 32-bit integer, c colour (r, g, b, a), b byte; a zero field holds the
// same bits whichever kind its owner reads it as. Every record is complete
// before the first initialiser of the program runs; all instances of an
// owner share its record, and a few owners write theirs at run time.
#pragma once

#include <cstdint>

#include "Color4.h"

namespace wn::Screen {

// wn::Screen::ObjPayDept.
struct ObjPayDeptParms {
    float f0 = 1.0f;
};
extern ObjPayDeptParms objPayDeptParms;

// wn::Screen::ObjCaveResult, record 1 of 3.
struct ObjCaveResultParms {
    float f0 = 0.7f;
    float f1 = 90.0f;
    float f2 = -30.0f;
};
extern ObjCaveResultParms objCaveResultParms;

// wn::Screen::ObjCaveResult, record 2 of 3.
struct ObjCaveResultParms2 {
    float f0 = 0.0f;
    float f1 = 10.0f;
};
extern ObjCaveResultParms2 objCaveResultParms2;

// wn::Screen::ObjCaveResult, record 3 of 3.
struct ObjCaveResultParms3 {
    int32_t i0 = 8;
    int32_t i1 = 3;
    float f2 = -20.0f;
    float f3 = 140.0f;
    float f4 = 173.0f;
    float f5 = 206.0f;
    float f6 = 240.0f;
    uint8_t b7 = 10;
    uint8_t b8 = 160;
    uint8_t b9 = 32;
    uint8_t b10 = 20;
};
extern ObjCaveResultParms3 objCaveResultParms3;

// wn::Screen::ObjDayEndResultTitl.
struct ObjDayEndResultTitlParms {
    int32_t i0 = 90;
    uint8_t b1 = 16;
};
extern ObjDayEndResultTitlParms objDayEndResultTitlParms;

// wn::Screen::ObjDayEndResultBase. The day-end result pages.
struct ObjDayEndResultBaseParms {
    float f0 = 100.0f;
    float f1 = 0.25f;
    float f2 = 1.0f;
    float f3 = 1.0f;
    float f4 = 0.1f;
    float f5 = -8.0f;
    float f6 = 0.0f;
    float f7 = 0.0f;
    float f8 = 23.0f;
    int32_t i9 = 8;
    int32_t i10 = 3;
    float f11 = 0.899f;
    float f12 = 0.889f;
    float f13 = 0.336f;
    float f14 = 0.433f;
    float f15 = 0.1f;
    float f16 = 0.4f;
    float f17 = 0.1f;
    float f18 = 0.68f;
    uint8_t b19 = 30;
    uint8_t b20 = 90;
    uint8_t b21 = 160;
    uint8_t b22 = 32;
    uint8_t b23 = 20;
};
extern ObjDayEndResultBaseParms objDayEndResultBaseParms;

// wn::Screen::ObjFinalFloor.
struct ObjFinalFloorParms {
    float f0 = 0.8f;
    float f1 = -120.0f;
    float f2 = 120.0f;
};
extern ObjFinalFloorParms objFinalFloorParms;

// wn::Screen::ObjFinalResult.
struct ObjFinalResultParms {
    float f0 = 1.0f;
    int32_t i1 = 16;
    int32_t i2 = 90;
    float f3 = 0.05f;
    uint8_t b4 = 255;
    uint8_t b5 = 0;
    uint8_t b6 = 64;
    uint8_t b7 = 0;
    uint8_t b8 = 255;
    uint8_t b9 = 255;
    uint8_t b10 = 0;
    uint8_t b11 = 0;
    uint8_t b12 = 255;
    uint8_t b13 = 48;
    uint8_t b14 = 80;
    uint8_t b15 = 0;
    uint8_t b16 = 30;
    uint8_t b17 = 100;
    uint8_t b18 = 10;
    uint8_t b19 = 160;
    uint8_t b20 = 32;
    uint8_t b21 = 80;
};
extern ObjFinalResultParms objFinalResultParms;

// wn::Screen::ObjWinLose.
struct ObjWinLoseParms {
    float f0 = 1.0f;
    float f1 = -120.0f;
    float f2 = 120.0f;
    float f3 = 60.0f;
    int32_t i4 = 60;
    int32_t i5 = 180;
    uint8_t b6 = 16;
};
extern ObjWinLoseParms objWinLoseParms;

// wn::Screen::ObjWinLoseReason.
struct ObjWinLoseReasonParms {
    float f0 = 1.0f;
    float f1 = -120.0f;
    float f2 = 120.0f;
    int32_t i3 = 100;
    float f4 = 120.0f;
    int32_t i5 = 100;
    uint8_t b6 = 2;
};
extern ObjWinLoseReasonParms objWinLoseReasonParms;

// wn::Screen::WorldMap.
struct WorldMapParms {
    float f0 = 4500.0f;
    float f1 = 0.001f;
    float f2 = 0.92f;
    float f3 = 800.0f;
    float f4 = 0.97f;
    float f5 = 800.0f;
    float f6 = 6000.0f;
    float f7 = 0.8f;
    float f8 = 1.0f;
    float f9 = 0.9f;
    float f10 = 0.8f;
    float f11 = 0.8f;
    float f12 = 1.2f;
    float f13 = 0.8f;
    float f14 = 0.5f;
    float f15 = 0.05f;
    float f16 = 0.7f;
    float f17 = 0.95f;
    float f18 = -0.01f;
    float f19 = 0.88f;
    float f20 = 0.0f;
    float f21 = 0.0f;
    float f22 = 0.0f;
    float f23 = 0.0f;
    float f24 = 0.7f;
    float f25 = 20.0f;
    float f26 = 20.0f;
    Color4 c27 = {255, 255, 64, 255};
    Color4 c28 = {255, 128, 32, 255};
    Color4 c29 = {255, 255, 128, 140};
    uint8_t b30 = 8;
    uint8_t b31 = 8;
};
extern WorldMapParms worldMapParms;

// wn::Screen::ObjReadyGo.
struct ObjReadyGoParms {
    float f0 = 0.7f;
    float f1 = -120.0f;
    float f2 = 120.0f;
    float f3 = -12.0f;
    float f4 = -22.0f;
};
extern ObjReadyGoParms objReadyGoParms;

} // namespace wn::Screen
