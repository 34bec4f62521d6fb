// The pellet thief's constants and small helpers, shared by its object
// (panModoki.cpp) and its hold on the pellet and way along the routes
// (panModokiCarry.cpp). Only constants and stateless helpers live here.
#pragma once

#include "Game/Fauna/PanModoki.h"

#include <cmath>
#include <cstring>
#include <iterator>
#include <utility>

#include "CollInfo.h"
#include "Game/CameraMgr.h"
#include "Game/Enemies/EnemyFunc.h"
#include "Game/Enemies/EnemySoundObj.h"
#include "Game/GameSystem.h"
#include "Game/Enemies/GeneralEnemyMgr.h"
#include "Game/Interaction.h"
#include "Game/Map/MapMgr.h"
#include "Game/Fauna/Nest.h"
#include "Game/Pellets/Pellet.h"
#include "Game/Pellets/PelletInitArg.h"
#include "Game/Pellets/PelletMgr.h"
#include "Game/Pellets/PelletParms.h"
#include "Game/Pellets/PelletState.h"
#include "Game/RumbleMgr.h"
#include "Game/Map/WayPoint.h"
#include "Game/Zibbi/Zibbi.h"
#include "Sys/Triangle.h"
#include "FrameTiming.h"
#include "ID32.h"
#include "QSystem/QUtility/QUTException.h"
#include "QSystem/Q3D/Q3DMaterial.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "SysShape/Model.h"
#include "efx/Arg.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "src/plugProjectHalvickU/fauna/routeCandidates.h"
#include "sysMath.h"

namespace Game::PanModokiBase {

namespace {

constexpr float kPanDegToRad = kPi / 180.0f;
constexpr float kNoAngle = -1000.0f;
constexpr float kShadowLift = 2.0f;
constexpr float kShadowHeight = 50.0f;
constexpr float kMouthLead = 0.2f;
constexpr float kNestTreasureScale = 0.1f;
constexpr float kRespawnLift = 10.0f;
constexpr float kRespawnRise = 200.0f;
constexpr float kRespawnSpread = 50.0f;
constexpr float kThrowSpeed = 50.0f;
constexpr float kThrowRise = 100.0f;
constexpr float kTargetHeightLimit = 10.0f;
constexpr float kRouteEndHeight = 15.0f;
constexpr float kSlopeNormal = 0.1f;
constexpr float kSlopePush = 10.0f;
constexpr float kSlopeDecay = 0.99f;
constexpr float kStuckDistance2 = 100.0f;
constexpr float kWobbleDistance2 = 100.0f;
constexpr float kBackOff = 100.0f;
constexpr float kQuickZone = 100.0f;
constexpr float kVelocityEase = 0.15f;
constexpr int kStuckTicks = 61;
constexpr int kRetryTicks = 120;
constexpr int kWobbleTicks = 90;
constexpr int kNearSlow = 100;
constexpr int kNearReset = 200;
constexpr int kNearFar = 100;
constexpr uint8_t kSearchFlags = 0xC3;
constexpr uint8_t kRetryFlags = 0xC2;
constexpr uint32_t kRespawnSound = 22544;
constexpr uint32_t kBodyTag = 0x626f6479; // 'body'
constexpr float kMouthRadius = 30.0f;
constexpr const char* kSmokeFeet[] = {"asiL", "asiR"};
// The soles lie at the foot joints. (The feet's dust is asked at size 2.0,
// which the walk smoke's puffs do not take: they keep their own size.)
constexpr float kSmokeSole = 0.0f;

EnemyParmsBase::Parms& general(const Obj& o) { return o.enemyParms()->general; }

// A carcass pellet whose enemy is gone.
bool ownerGone(Pellet& pellet) {
    if (pellet.getKind() != Pellet::KindCarcass || !pellet.mBody) return false;
    Creature* owner = pellet.mBody->owner;
    return owner && !owner->isAlive();
}

} // namespace

} // namespace Game::PanModokiBase
