// The floaters' constants, motion and key numbers, flutter curves and small
// helpers, shared by the object (Kurage.cpp) and its states (KurageState.cpp).
// Only constants and stateless helpers live here.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "Game/CameraMgr.h"
#include "Game/CellPyramid.h"
#include "Game/Enemies/EnemyFunc.h"
#include "Game/Enemies/EnemySoundObj.h"
#include "Game/Interaction.h"
#include "Game/Fauna/Kurage.h"
#include "Game/Map/MapMgr.h"
#include "Game/RumbleMgr.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "Stream.h"
#include "SysShape/AnimMgr.h"
#include "SysShape/Model.h"
#include "efx/TEnemy.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "sysMath.h"

namespace Game::Floater {

namespace {

constexpr float kRefFrame = 1.0f / 30.0f;
constexpr float kDegToRad = kPi / 180.0f;
constexpr float kBandBelowGround = 50.0f;
constexpr float kNoAngle = -1000.0f;
constexpr int kBothPlayers = 2;
constexpr uint32_t kSuckSound = 10282;
constexpr int kHeavyColour = 3;
// Its animations, by the state that plays them; wait, move and chase hover
// on one.
namespace Motion {
constexpr int kDeadFlying = 0;
constexpr int kDeadGround = 1;
constexpr int kFlyFlick = 2;
constexpr int kGroundFlick = 3;
constexpr int kGround = 4;
constexpr int kHover = 5;
constexpr int kLand = 6;
constexpr int kTakeOff = 7;
constexpr int kFall = 8; // also the OniKurage's drop with a captain held
constexpr int kAttack = 9;
} // namespace Motion
// The key events of its animations, by what each marks.
namespace Key {
constexpr int kLoopEnd = SysShape::KeyEvent::kLoopEnd; // the looping part's end
constexpr int kDeadShake = 2;                          // death: the clinging Zibbis fall off
constexpr int kDeadBurst = 3;                          // death: the body bursts
constexpr int kSuck = 2;                               // attack: the suction starts
constexpr int kAirborne = 2;                           // takeoff: it flies
constexpr int kFlyShakeOff = 2;                        // flyflick: the clinging Zibbis fly
constexpr int kGroundRumble = 2;                       // groundflick: the ground shakes
constexpr int kGroundShakeOff = 3;                     // groundflick: what is near or on it is thrown off
} // namespace Key

// The sound of the OniKurage's drop with a captain held.
constexpr uint32_t kDropSound = 22802;

constexpr Breakpoint kKurageAttack[] = {{0, 0}, {30, -20}, {65, 15}, {80, -30}, {95, 0}, {108, -25}, {120, 0}};
constexpr Breakpoint kKurageFlyFlick[] = {{0, 0}, {10, -50}, {15, 50}, {20, -50}, {30, 20}, {40, -20}, {60, 0}};
constexpr Breakpoint kKurageTakeOff[] = {{32, 0}, {40, -45}, {52, -60}, {70, -10}, {80, -10}};
constexpr Breakpoint kKurageFall[] = {{7, -20}, {17, -15}, {27, -35}, {37, -25}, {47, -40}};
constexpr Breakpoint kOniAttack[] = {{0, 0}, {30, -30}, {65, 30}, {80, -50}, {95, 0}, {108, -40}, {120, 0}};
constexpr Breakpoint kOniFlyFlick[] = {{0, 0}, {10, -80}, {15, 80}, {20, -100}, {30, 30}, {40, -50}, {60, 0}};
constexpr Breakpoint kOniTakeOff[] = {{32, 0}, {40, -50}, {52, -60}, {70, -10}, {80, -10}};
constexpr Breakpoint kOniFall[] = {{7, -25}, {17, -15}, {27, -40}, {37, -30}, {47, -45}};

template <int N>
constexpr Curve curve(const Breakpoint (&points)[N]) {
    return Curve{points, N};
}

EnemyParmsBase::Parms& common(Obj& o) { return o.enemyParms()->general; }
ProperParms& own(Obj& o) { return o.floaterParms().proper; }
float frameRatio() { return Creature::frameTime() / kRefFrame; }

} // namespace

} // namespace Game::Floater
