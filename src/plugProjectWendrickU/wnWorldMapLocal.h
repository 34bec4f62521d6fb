// The world map's constants, pad bits, sounds and small helpers, shared by the
// map (wnWorldMap.cpp) and its rocket, icons and drawing (wnWorldMapDraw.cpp).
// Only constants and stateless helpers live here.
#pragma once

#include "wn/WorldMap.h"

#include <cmath>
#include <cstdio>
#include <initializer_list>

#include "Controller.h"
#include "Graphics.h"
#include "ParticleMgr.h"
#include "QSystem/Q2D/Q2DAnimation.h"
#include "QSystem/Q2D/Q2DPane.h"
#include "QSystem/Q2D/Q2DTextBox.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "QSystem/QUtility/QUTException.h"
#include "Screen/DispMembers.h"
#include "Screen/SceneBase.h"
#include "Z2DScreen/Z2DScreen.h"
#include "dr/Counter.h"
#include "dr/ScreenCallBack.h"
#include "dr/ScreenUtil.h"
#include "hooks/game2d.h"
#include "hooks/sound.h"
#include "newScreen/Facade.h"
#include "wn/ScreenUtil.h"

namespace wn::Screen {

namespace worldmap {
constexpr float kPi = 3.14159265358979f;
} // namespace worldmap

namespace {

using namespace worldmap;

const char* const kWnWorldMapSource = "wnWorldMap";
constexpr const char* kArchive = "worldmap.szs";
constexpr std::uint32_t kMapFlags = 0x1040000;
constexpr std::uint32_t kOtherFlags = 0x40000;

// Pad bits as the map reads them.
constexpr std::uint32_t kPadLeft = 0x1, kPadRight = 0x2, kPadDown = 0x4, kPadUp = 0x8;
constexpr std::uint32_t kPadR = 0x20, kPadL = 0x40, kPadA = 0x100, kPadB = 0x200, kPadStart = 0x1000;

// Sounds and the rocket engine's modes at the map's events.
constexpr std::uint32_t kSeMove = 6146;
constexpr std::uint32_t kSeNewArea = 6162;
constexpr std::uint32_t kSeBook = 6175;
constexpr std::uint32_t kSeNewWindow = 6271;
constexpr int kModeLiftOff = 1, kModeCruise = 2, kModeCircle = 3, kModeHover = 5, kModeWindow = 6, kModeBack = 7;

// Where each area's part of the zoom starts; a reveal of area k runs from
// area k - 1's start to its own.
constexpr float kRevealStart[4] = {0.0f, 300.0f, 600.0f, 900.0f};
constexpr float kTurnStep = 0.1f;
constexpr int kPlacingTicks = 6;
constexpr int kCircleTicks = 60;
constexpr int kWindowDark = 180;
const Vector2<float> kOffScreen{1000.0f, 0.0f};

// The area names and the names of their caves by slot (0 no cave).
constexpr const char* kAreaNames[4] = {"8390_01", "8391_01", "8392_01", "8393_01"};
constexpr const char* kCaveNames[4][4] = {
    {"8395_01", "8399_01", "8400_01", nullptr},
    {"8396_01", "8398_01", "8401_01", "8410_01"},
    {"8397_01", "8402_01", "8403_01", "8411_01"},
    {"8412_01", "8413_01", "8414_01", nullptr},
};
constexpr const char* kNeverEntered = "8419_01";

Vector2<float> centreOf(const Q2DPane* pane) {
    if (!pane) return kOffScreen;
    return {wnUtilGetPaneCenterX(pane), wnUtilGetPaneCenterY(pane)};
}

// A puff of smoke over the window.
void puffAt(Vector2<float> at) {
    efx2d::T2DChangesmoke puff;
    puff.mEffectIds[0] = kChangesmokeEmitter;
    onMapArchive(puff, 4);
    efx2d::Arg where(at);
    puff.create(&where);
}

float dist2(Vector2<float> a, Vector2<float> b) { return (a - b).dot(a - b); }

void showPane(Q2DPane* pane, bool shown) {
    if (pane) pane->setVisible(shown);
}

// The map's effects by layer: the rocket's and the map's under the icons,
// the onions' sparkles under the leaves, the window's over it.
constexpr std::uint8_t kMapEffectGroup = 3;
constexpr std::uint8_t kIconEffectGroup = 2;
constexpr std::uint8_t kInfoEffectGroup = 4;

// The window's rows: the colours of a complete row's cycle and at rest.
constexpr int kRowColours = 3;
constexpr int kRowFrames = 100;
constexpr Color4 kRowCycle[kRowColours] = {{255, 160, 64, 255}, {255, 255, 96, 255}, {255, 160, 64, 255}};
constexpr Color4 kRowResting{0, 173, 182, 255};
constexpr Color4 kNewTextCycle[kRowColours] = {{255, 96, 80, 0}, {255, 160, 32, 255}, {255, 96, 80, 0}};
// The collected digits' shift while the total is hidden: the surface row's
// and the caves' for two digits (the layout's digits differ in width).
constexpr float kCountShift = 20.0f;
constexpr float kSurfaceTwoDigitShift = 32.5f;
constexpr float kCaveTwoDigitShift = 31.5f;
constexpr std::uint16_t kRowPlaces = 2;

// The panes of a row: its text (which the cycle colours), its digit
// examples (total ones, total tens, count ones, count tens), the counters'
// patterns, the slash and the completion mark; the surface row first, then
// the cave slots (the layout spells the middle two slashes "sura").
struct RowPanes {
    const char* text;
    const char* digits[4];
    const char* count;
    const char* total;
    const char* slash;
    const char* mark;
};
constexpr RowPanes kRowPanes[WorldMap::kRows] = {
    {"PICT_045", {"Pg_p_01", "Pg_p_02", "Pg_c_01", "Pg_c_02"}, "Pg_c_01", "Pg_p_01", "Pg_sra", "Ngr_fl0"},
    {"Pcave_00", {"P0_p_01", "P0_p_02", "P0_c_01", "P0_c_02"}, "P0_c_01", "P0_p_01", "P0_sra", "Nca_fl0"},
    {"Pcave_01", {"P1_p_01", "P1_p_02", "P1_c_01", "P1_c_02"}, "P1_c_01", "P1_p_01", "P1_sura", "Nca_fl1"},
    {"Pcave_02", {"P2_p_01", "P2_p_02", "P2_c_01", "P2_c_02"}, "P2_c_01", "P2_p_01", "P2_sura", "Nca_fl2"},
    {"Pcave_03", {"P3_p_01", "P3_p_02", "P3_c_01", "P3_c_02"}, "P3_c_01", "P3_p_01", "P3_sra", "Nca_fl3"},
};

// A value the play data may not know (-1) is kept as its word; the counter
// shows blanks for it.
std::uint32_t counted(std::int32_t value) { return value < 0 ? 0u : std::uint32_t(value); }

} // namespace

} // namespace wn::Screen
