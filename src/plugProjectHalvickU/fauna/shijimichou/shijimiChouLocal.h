// The butterflies' constants and small helpers, shared by the swarm and its
// states (shijimiChou.cpp) and one butterfly's flight and rest on its host
// (shijimiChouFlight.cpp). Only constants and stateless helpers live here.
#pragma once

#include "Game/Fauna/ShijimiChou.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "FrameTiming.h"
#include "Game/Enemies/EnemyFunc.h"
#include "Game/Enemies/FamilyTexOverlay.h"
#include "Game/Enemies/EnemySoundObj.h"
#include "Game/GameSystem.h"
#include "Game/Enemies/GeneralEnemyMgr.h"
#include "Game/Map/MapMgr.h"
#include "Game/ModelSetUp.h"
#include "Game/Navi/Navi.h"
#include "Game/Navi/NaviMgr.h"
#include "Game/PlayData/PlayData.h"
#include "Game/ShadowMgr.h"
#include "ID32.h"
#include "QSystem/Q3D/Q3DMaterial.h"
#include "QSystem/Q3D/Q3DMaterialTable.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "QSystem/Q3D/Q3DTevBlock.h"
#include "QSystem/QUtility/QUTException.h"
#include "QSystem/QUtility/QUTNameTab.h"
#include "SysShape/Model.h"
#include "efx/TEnemyGeneral.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "src/plugProjectHalvickU/fauna/swarmDrops.h"
#include "sysMath.h"

namespace Game::ShijimiChou {

namespace {

// Being in an unnamed namespace, everything down to the wing table is duplicated in each source
// file that includes this header. That does no harm to constants, but a mutable variable added
// here would be a separate one in each file.
constexpr uint32_t kModelFlags = 0x80000u;
constexpr uint32_t kWingListFlags = 0x1000000u;
constexpr uint32_t kInitCleared = 0x1188u;
constexpr int kWaitTicks = 10;
constexpr int kDownFadeTicks = 10;
constexpr int kRestFlightLimit = 60;
constexpr int kFallTicks = 100;
constexpr int kApproachTicks = 20;
constexpr float kNoticeRange = 150.0f;
constexpr float kTargetReach2 = 1000.0f;
constexpr float kRingRadius = 20.0f;
constexpr float kRingHeight = 25.0f;
constexpr float kBehindHost = 75.0f;
constexpr float kNearRadius = 100.0f;
constexpr float kTargetRise = 50.0f;
constexpr float kStrayFactor = 3.0f;
constexpr float kBehindCaptain = 500.0f;
constexpr float kFallDownSpeed = 20.0f;
constexpr float kHoneyLift = 2.0f;
constexpr float kHoneySide = 50.0f;
constexpr float kHoneyRise = 200.0f;
constexpr float kWallAway = 100.0f;
constexpr float kShadowFade = 100.0f;
constexpr float kShadowSize = 7.0f;
constexpr float kLandHeight = 10.0f;
constexpr float kDeadEffectScale = 0.35f;
constexpr int kRedHoneyFlag = 29;
constexpr int kBlackHoneyFlag = 30;
constexpr uint32_t kFallSound = 22807;
// The per-frame height easings toward the target, tuned at 30 frames a
// second.
constexpr float kFlyEase = 0.01f;
// Taken as a share of the remaining gap at each of 30 frames, 0.05 leaves 0.95^30, about 21
// percent, of the height difference after a second; 0.01 leaves about 74 percent and 0.02 about
// 55.
constexpr float kHostEase = 0.05f;
constexpr float kLeaveEase = 0.02f;

namespace Motion {
constexpr int kCarcass = 0;
constexpr int kDeath = 1;
constexpr int kFlap = 2;
} // namespace Motion

// Asks for the game mode at each call and keeps no copy, so a change of mode is seen at once.
bool encyclopedia() { return gameSystemMode() == GAME_MODE_ENCYCLOPEDIA; }
// Counters measured in ticks belong behind this test; counting on each drawn frame instead would
// tie them to the frame rate.
bool tick() { return frame_timing::tickDue(); }
float rnd() { return pc_rand_fraction(); }
// Hands out a reference into the object's own parameters, not a copy, so those parameters must be
// in place before the first call.
const EnemyParmsBase::Parms& general(const Obj& o) { return o.enemyParms()->general; }
// Clears the wanted velocity along with the current one, so that neither is left to move the
// butterfly.
void standStill(Obj& o) {
    o.velocity = Vector3f(0.0f, 0.0f, 0.0f);
    o.targetVelocity = Vector3f(0.0f, 0.0f, 0.0f);
}

// Three rows, so a valid index is 0 to 2. A row is a pair of four-part colours whose last part is
// 0 throughout.
const WingColours kWings[3] = {
    {{255, 255, 175, 0}, {85, 45, 10, 0}},
    {{255, 120, 180, 0}, {80, 10, 5, 0}},
    {{90, 30, 210, 0}, {5, 17, 5, 0}},
};

} // namespace

} // namespace Game::ShijimiChou
