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

namespace dr::newScreen {

// dr::newScreen::ObjKantei.
struct ObjKanteiParms {
    float f0 = 0.6666667f;
    float f1 = 1.0f;
    float f2 = 0.3f;
    float f3 = 2.8f;
    float f4 = 27.0f;
    float f5 = 0.5f;
    float f6 = 10.0f;
    float f7 = -40.0f;
    float f8 = 0.0f;
    float f9 = 0.8f;
    float f10 = 0.1f;
    float f11 = 30.0f;
    float f12 = 0.5f;
    float f13 = 0.3f;
    float f14 = 0.7f;
    float f15 = 3.0f;
};
extern ObjKanteiParms objKanteiParms;

// dr::newScreen::ObjAnaDemo.
struct ObjAnaDemoParms {
    float f0 = 0.3f;
    float f1 = 47.0f;
    float f2 = 1.0f;
    float f3 = 0.3f;
};
extern ObjAnaDemoParms objAnaDemoParms;

// dr::newScreen::ObjCave.
struct ObjCaveParms {
    float f0 = 0.3f;
    float f1 = 0.1f;
    float f2 = -50.0f;
    float f3 = 0.0f;
    float f4 = 1.0f;
    float f5 = 1.0f;
    float f6 = 0.0f;
    float f7 = 2.0f;
    float f8 = 0.9f;
    float f9 = 0.0f;
    float f10 = -30.0f;
    float f11 = 0.2f;
    float f12 = 0.25f;
    float f13 = 0.0f;
    float f14 = -15.0f;
    float f15 = 0.0f;
    float f16 = -32.0f;
    float f17 = 5.0f;
    float f18 = 0.4f;
};
extern ObjCaveParms objCaveParms;

// dr::newScreen::ObjChallenge1P. Its groups of ten floats are rewritten while
// the screen runs.
struct ObjChallenge1PParms {
    float f0[3][10] = {{0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f},
                       {0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f},
                       {0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f}};
};
extern ObjChallenge1PParms objChallenge1PParms;

// dr::newScreen::ObjChallenge2P, record 1 of 2.
struct ObjChallenge2PParms {
    float f0 = 0.6f;
    float f1 = 0.2f;
    float f2 = 0.0f;
    int32_t i3 = 223;
    int32_t i4 = 640;
    int32_t i5 = 3;
    int32_t i6 = 640;
    float f7 = 0.0f;
    Color4 c8 = {0, 0, 0, 200};
};
extern ObjChallenge2PParms objChallenge2PParms;

// dr::newScreen::ObjChallenge2P, record 2 of 2. Its groups of ten floats are
// rewritten while the screen runs.
struct ObjChallenge2PParms2 {
    float f0[3][10] = {{0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f},
                       {0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f},
                       {0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f}};
};
extern ObjChallenge2PParms2 objChallenge2PParms2;

// dr::newScreen::ObjChallengeBase.
struct ObjChallengeBaseParms {
    float f0 = 0.3f;
    float f1 = 0.1f;
    Color4 c2 = {255, 0, 0, 255};
    int32_t i3 = 64;
    int32_t i4 = 10;
    int32_t i5 = 30;
    int32_t i6 = 10;
};
extern ObjChallengeBaseParms objChallengeBaseParms;

// dr::newScreen::ObjContena.
struct ObjContenaParms {
    float f0 = 20.0f;
    float f1 = 35.0f;
    float f2 = 0.06f;
    float f3 = 1.2f;
    float f4 = 0.6f;
    float f5 = 230.0f;
    float f6 = 57.5f;
    float f7 = 0.43f;
    float f8 = 0.3f;
    float f9 = 0.2f;
    float f10 = 1.8f;
    float f11 = -1.0f;
    float f12 = 1.0f;
    float f13 = 0.55f;
    float f14 = 0.0668f;
    float f15 = 0.0f;
    uint8_t b16 = 0;
    uint8_t b17 = 0;
};
extern ObjContenaParms objContenaParms;

// dr::newScreen::ObjCourseName.
struct ObjCourseNameParms {
    float f0 = 0.3f;
    float f1 = 1.0f;
    float f2 = 0.2f;
    float f3 = 3.0f;
};
extern ObjCourseNameParms objCourseNameParms;

// dr::newScreen::ObjFloor.
struct ObjFloorParms {
    float f0 = 0.3f;
    float f1 = 1.0f;
    float f2 = 0.2f;
    float f3 = 3.0f;
    float f4 = 0.0f;
    float f5 = -15.0f;
    float f6 = 1.0f;
    float f7 = 30.0f;
    float f8 = 0.0f;
    float f9 = -50.0f;
    float f10 = 1.0f;
    float f11 = -15.0f;
    float f12 = 0.0f;
    float f13 = 1.5f;
    float f14 = 0.0f;
    float f15 = 15.0f;
    float f16 = 0.12f;
    float f17 = 7.0f;
    float f18 = 1.5f;
    float f19 = 0.06f;
    float f20 = 10.0f;
    float f21 = 0.0f;
    float f22 = 3.0f;
    Color4 c23 = {255, 255, 200, 255};
    Color4 c24 = {255, 255, 255, 255};
    Color4 c25 = {255, 255, 156, 255};
    Color4 c26 = {0, 0, 50, 0};
    Color4 c27 = {100, 100, 0, 0};
    Color4 c28 = {255, 255, 0, 0};
    float f29 = 0.0f;
    uint8_t b30 = 0;
    uint8_t b31 = 0;
};
extern ObjFloorParms objFloorParms;

// dr::newScreen::ObjGround.
struct ObjGroundParms {
    float f0 = 0.3f;
    float f1 = 0.1f;
    float f2 = -50.0f;
    float f3 = 0.0f;
    float f4 = 10.0f;
    float f5 = -40.0f;
    float f6 = 0.9f;
    float f7 = 0.0f;
    float f8 = -30.0f;
    uint8_t b9 = 0;
};
extern ObjGroundParms objGroundParms;

// dr::newScreen::ObjSMenuBase. Shared by the pause-menu pages.
struct ObjSMenuBaseParms {
    float f0 = 1.0f;
    float f1 = 1.0f;
    float f2 = 0.3f;
    float f3 = 30.0f;
    float f4 = 0.1f;
    Color4 c5 = {255, 64, 64, 0};
    uint8_t b6 = 0;
    uint8_t b7 = 0;
};
extern ObjSMenuBaseParms objSMenuBaseParms;

// dr::newScreen::ObjSMenuCont.
struct ObjSMenuContParms {
    float f0 = 1.0f;
    float f1 = 1.0f;
};
extern ObjSMenuContParms objSMenuContParms;

// dr::newScreen::ObjSMenuItem.
struct ObjSMenuItemParms {
    Color4 c0 = {0, 110, 176, 255};
    Color4 c1 = {0, 0, 100, 255};
    float f2 = -27.0f;
    float f3 = -27.0f;
    float f4 = -27.0f;
    float f5 = -27.0f;
    float f6 = 0.95f;
    float f7 = 0.9f;
};
extern ObjSMenuItemParms objSMenuItemParms;

// dr::newScreen::ObjSMenuMap.
struct ObjSMenuMapParms {
    float f0 = 0.5f;
    float f1 = 8.0f;
    Color4 c2 = {255, 255, 255, 210};
    Color4 c3 = {220, 255, 255, 0};
    Color4 c4 = {0, 50, 0, 255};
    Color4 c5 = {132, 0, 255, 255};
    Color4 c6 = {0, 0, 0, 220};
    float f7 = 5.5f;
    float f8 = 2.0f;
    float f9 = 0.7f;
    float f10 = 1.5f;
    float f11 = 1.8f;
    float f12 = 1.8f;
    float f13 = 22.0f;
    float f14 = 12.0f;
    float f15 = 1.8f;
    float f16 = 1.0f;
    float f17 = 0.92f;
    Color4 c18 = {0, 128, 255, 255};
    Color4 c19 = {0, 255, 255, 0};
};
extern ObjSMenuMapParms objSMenuMapParms;

// dr::newScreen::ObjSMenuPause.
struct ObjSMenuPauseParms {
    float f0 = 0.3f;
    Color4 c1 = {253, 145, 21, 39};
    Color4 c2 = {255, 107, 0, 255};
    Color4 c3 = {255, 255, 255, 49};
    Color4 c4 = {0, 0, 255, 64};
    Color4 c5 = {255, 255, 187, 0};
    Color4 c6 = {253, 255, 255, 0};
    Color4 c7 = {0, 73, 128, 200};
    Color4 c8 = {175, 175, 255, 0};
    Color4 c9 = {76, 74, 0, 255};
    Color4 c10 = {255, 255, 255, 0};
    Color4 c11 = {0, 0, 255, 255};
    Color4 c12 = {255, 255, 255, 0};
    Color4 c13 = {255, 255, 255, 255};
    Color4 c14 = {0, 255, 255, 0};
    float f15 = 1.0f;
    float f16 = 1.0f;
};
extern ObjSMenuPauseParms objSMenuPauseParms;

// dr::newScreen::ObjSMenuPauseDoukutu.
struct ObjSMenuPauseDoukutuParms {
    float f0 = 1.0f;
    float f1 = 0.91f;
    float f2 = 0.5f;
};
extern ObjSMenuPauseDoukutuParms objSMenuPauseDoukutuParms;

// dr::newScreen::ObjUfoMenu.
struct ObjUfoMenuParms {
    float f0 = 0.5f;
    float f1 = 1.5f;
    float f2 = 0.35f;
    float f3 = 0.0f;
    float f4 = 0.0f;
    float f5 = 0.7f;
    float f6 = 0.0f;
    float f7 = 0.0f;
    float f8 = 0.7f;
    float f9 = 1.4f;
};
extern ObjUfoMenuParms objUfoMenuParms;

// dr::newScreen::ObjVs.
struct ObjVsParms {
    float f0 = 0.6f;
    float f1 = 0.2f;
    float f2 = -1.5f;
    float f3 = -1.5f;
    float f4 = 460.0f;
    float f5 = 215.0f;
    float f6 = 430.0f;
    float f7 = 115.0f;
    float f8 = 30.0f;
    float f9 = 245.0f;
    float f10 = 0.7f;
    float f11 = 7.0f;
    float f12 = 3.5f;
};
extern ObjVsParms objVsParms;

} // namespace dr::newScreen

namespace dr::Screen {

// dr::Screen::CallBack_CounterRV. Shared with
// dr::Screen::CallBack_CounterSlot.
struct CallBackCounterParms {
    float f0 = 0.5f;
    float f1 = 30.0f;
    float f2 = 0.8f;
};
extern CallBackCounterParms callBackCounterParms;

// dr::Screen::NaviLifeGauge, record 1 of 3.
struct NaviLifeGaugeParms {
    float f0 = 0.4f;
    float f1 = 0.6f;
    float f2 = 0.3f;
    float f3 = 0.4f;
};
extern NaviLifeGaugeParms naviLifeGaugeParms;

// dr::Screen::NaviLifeGauge, record 2 of 3.
struct NaviLifeGaugeParms2 {
    uint8_t b0[32] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
                      255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
};
extern NaviLifeGaugeParms2 naviLifeGaugeParms2;

// dr::Screen::NaviLifeGauge, record 3 of 3.
struct NaviLifeGaugeParms3 {
    uint8_t b0[32] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
                      255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
};
extern NaviLifeGaugeParms3 naviLifeGaugeParms3;

} // namespace dr::Screen
