// The picture book screens' constants, pane names and small helpers, shared
// by the screens' binding and stepping (zukanScreens.cpp) and what they show
// and draw each frame (zukanScreensShow.cpp). Only constants and stateless
// helpers live here.
#pragma once

#include "Halvick/ZukanScreens.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Graphics.h"
#include "Halvick/ScreenParts.h"
#include "Halvick/Zukan2D.h"
#include "QSystem/Q2D/Q2DGrafContext.h"
#include "QSystem/Q2D/Q2DMaterial.h"
#include "QSystem/Q2D/Q2DPane.h"
#include "QSystem/Q2D/Q2DPicture.h"
#include "QSystem/Q2D/Q2DTevBlock.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/QUtility/QUTException.h"
#include "QSystem/QUtility/QUTTexture.h"
#include "Screen/DispMember.h"
#include "Z2DScreen/Z2DScreen.h"
#include "dr/ScreenAnime.h"
#include "dr/ScreenCallBack.h"
#include "wn/ScreenUtil.h"

namespace Halvick {

namespace {

// The corner of a frame's box (in the frame's own space) a cursor corner
// matches, in the corners' order (left top, right top, left bottom, right
// bottom), drawn toward the box's centre by `scale`.
void frameCorner(const Q2DBox& box, int corner, float scale, float out[2]) {
    const float centreX = 0.5f * (box.x0 + box.x1);
    const float centreY = 0.5f * (box.y0 + box.y1);
    const float x = (corner & 1) ? box.x1 : box.x0;
    const float y = (corner & 2) ? box.y1 : box.y0;
    out[0] = centreX + (x - centreX) * scale;
    out[1] = centreY + (y - centreY) * scale;
}

// The screens' layout load flags.
constexpr std::uint32_t kBookLoadFlags = 0x40000;
constexpr const char* kWindowLayout = "zukan_mess_window.blo";
constexpr const char* kNewIconLayout = "newicon.blo";
// The new mark waits off screen until a cell draws it.
constexpr float kNewMarkParkX = -300.0f;
constexpr float kBookWidth = 640.0f;
constexpr float kBookHeight = 480.0f;

const char* const kItemRingRows[] = {"Tmenu00", "Tmenu01", "Tmenu02", "Tmenu03", "Tmenu04",
                                     "Tmenu05", "Tmenu07", "Tmenu06", "Tmenu08", "Tmenu09"};
const char* const kEnemyRingRows[] = {"Tmenu12", "Tmenu13", "Tmenu00", "Tmenu01", "Tmenu02", "Tmenu03", "Tmenu04",
                                      "Tmenu05", "Tmenu07", "Tmenu06", "Tmenu08", "Tmenu09", "Tmenu10", "Tmenu11"};

// The value counter (four places over 'Pgisei15', '14', '12'); the
// treasures' carry weight, the creatures' Zibbis lost and defeats.
const ZukanCounterPanes kItemCounters[] = {
    {"Pgisei15", {"Pgisei15", "Pgisei14", "Pgisei12"}, 4, 4},
    {"Ptaosi00", {"Ptaosi00", "Ptaosi01", "Ptaosi01"}, 4, 2},
};
const ZukanCounterPanes kEnemyCounters[] = {
    {"Pgisei15", {"Pgisei15", "Pgisei14", "Pgisei12"}, 4, 4},
    {"Pgisei00", {"Pgisei00", "Pgisei01", "Pgisei03"}, 10, 4},
    {"Ptaosi00", {"Ptaosi00", "Ptaosi01", "Ptaosi03"}, 10, 4},
};
const char* const kItemLaidDigits[] = {"Ptaosi00", "Ptaosi01", "Pgisei12", "Pgisei13", "Pgisei14", "Pgisei15"};
const char* const kEnemyLaidDigits[] = {"Pgisei00", "Pgisei01", "Pgisei02", "Pgisei03", "Pgisei12", "Pgisei13",
                                        "Pgisei14", "Pgisei15", "Ptaosi00", "Ptaosi01", "Ptaosi02", "Ptaosi03"};
// The new marks' pulse: three colours over 50 frames, fading in to full red
// and out again.
constexpr int kNewMarkColours = 3;
constexpr int kNewMarkFrames = 50;
constexpr Color4 kNewMarkPulse[kNewMarkColours] = {{255, 96, 80, 0}, {225, 0, 0, 255}, {255, 96, 80, 0}};
// The categories' shades: a gradient under each cell's icon in a white and
// a black of its shade (an unshaded category takes shade 1's), at 0.6 of
// full alpha; the two shades of categories not yet complete pulse in
// opposite phase with the new marks, never below 0.1 of it.
constexpr const char* kShadePicture = "timg/w08_48_gra.bti";
constexpr GXColor kShade0White = {230, 230, 0, 0};
constexpr GXColor kShade0Black = {0, 95, 0, 255};
constexpr GXColor kShade1White = {0, 128, 255, 0};
constexpr GXColor kShade1Black = {0, 0, 255, 255};
constexpr float kShadeAlpha = 0.6f * 255.0f;
constexpr float kShadeLeast = 0.1f;
// The completion show: the complete marks' text and pulse (three colours
// over 50 frames, the shades' green and yellow), the new marks' text, and
// how far aside the lifted cells' shades are drawn.
constexpr const char* kCompleteText = "9001_00";
constexpr const char* kNewText = "9000_00";
constexpr Color4 kCompletePulse[kNewMarkColours] = {{0, 95, 0, 255}, {230, 230, 0, 0}, {0, 95, 0, 255}};
constexpr float kShowShadeShift[2] = {8.0f, 2.5f};
// The second name pane draws at 120 of the name's alpha.
constexpr float kSecondNameAlpha = 120.0f;

// The entry number's pattern ('1' the ones) and places.
constexpr const char* kNumberPattern = "Ptekino1";
constexpr std::uint16_t kNumberPlaces = 3;

[[noreturn]] void bookLayoutError(int line) { QUTException::panic(kZukanSource, line, "Z2Assert"); }

// The icon and frame panes of a row's cell: the row's two digits and the
// cell's number, but for the three panes the layouts name otherwise.
struct CellNames {
    std::string icon;
    std::string frame;
    std::string digits[2]; // the number's ones and tens
};

// A cell's number has three places over its two digits.
constexpr std::uint16_t kCellNumberPlaces = 3;

// The picture a pane shows: the pane itself, or the first picture it holds
// (a layout may name a plain pane round its picture).
Q2DPicture* pictureOf(Q2DPane* pane) {
    if (auto* picture = dynamic_cast<Q2DPicture*>(pane)) return picture;
    for (Q2DPane* child = pane ? pane->getFirstChild() : nullptr; child; child = child->getNextSibling())
        if (auto* picture = dynamic_cast<Q2DPicture*>(child)) return picture;
    return nullptr;
}

} // namespace

} // namespace Halvick
