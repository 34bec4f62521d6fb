// The BlackMan's tuning constants and small helpers, shared by the object's
// source (blackMan.cpp) and its walking controller (blackManWalk.cpp). Only
// constants and stateless helpers live here: each source takes its own copy.
#pragma once

#include "Game/Fauna/BlackMan.h"

#include <cmath>
#include <iterator>
#include <utility>
#include <cfloat>
#include <cstdio>

#include "FrameTiming.h"
#include "Game/Sections/BaseGameSection.h"
#include "Game/Bosses/BossFrame.h"
#include "Game/CameraMgr.h"
#include "Game/Enemies/EnemyFunc.h"
#include "Game/Enemies/EnemySoundObj.h"
#include "Game/GameSystem.h"
#include "Game/Enemies/GeneralEnemyMgr.h"
#include "Game/Interaction.h"
#include "Game/Map/MapMgr.h"
#include "Game/Movie/MoviePlayer.h"
#include "Game/Navi/Navi.h"
#include "Game/Pellets/PelletMgr.h"
#include "Game/PlayData/PlayData.h"
#include "Game/Map/RoomMapMgr.h"
#include "Game/RumbleMgr.h"
#include "Game/Fauna/Tyre.h"
#include "Game/Map/WayPoint.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "Game/Cave/CaveInfo.h"
#include "ID32.h"
#include "QSystem/Q3D/Q3DJoint.h"
#include "QSystem/Q3D/Q3DMaterial.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "QSystem/Q3D/Q3DMtxBuffer.h"
#include "QSystem/Q3D/Q3DMtxCalc.h"
#include "QSystem/Q3D/Q3DTevBlock.h"
#include "QSystem/QUtility/QUTException.h"
#include "QSystem/QUtility/QUTNameTab.h"
#include "QSystem/QUtility/QUTTexture.h"
#include "Radar.h"
#include "SysShape/Model.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "pc_port/bramlow_stubs/pc_mtx.h"
#include "pc_port/gx/gx_phantom.h"
#include "pc_port/texture/texture_registry.h"
#include "ZSM/EnemySound.h"
#include "efx/TEnemyBoss.h"
#include "src/plugProjectHalvickU/fauna/liveObjects.h"
#include "src/plugProjectHalvickU/fauna/routeCandidates.h"
#include "sysMath.h"

namespace Game::BlackMan {

namespace {

constexpr float kRollCircumference = 138.23009f;
constexpr float kStuckMove = 10.0f;
constexpr int kStuckTicks = 60;
constexpr int kStuckCooldown = 120;
constexpr float kTurnBrakeAngle = 0.25f;
constexpr float kTurnBrakeChange = 0.05f;
constexpr float kFarCaptain = 800.0f;
constexpr float kMiddleCaptain = 400.0f;
constexpr float kPodNear = 100.0f;
constexpr float kSpeedSmoothing = 0.2f;
constexpr float kStageTwoFoot = 15.0f;
constexpr float kOffBoss = 100.0f;
constexpr float kBackOff = 100.0f;
constexpr float kStartRadius = 10.0f;
constexpr float kLifeRegain = 5.0f;
constexpr float kPetrifiedHipShare = 0.1f;
constexpr uint8_t kSearchFlags = 0xC3;
constexpr uint8_t kRetryFlags = 0xC2;
constexpr uint32_t kFlickSound = 22903;
constexpr uint32_t kDropSound = 22907;
constexpr uint32_t kRideSound = 20852;
constexpr int kStoryFlagCutscene = 50;
// The sound scene's sequences it drives in its cave: the floor's music,
// stopped over 5 frames as its tyre drops in, and the ride's.
constexpr uint32_t kFloorMusicSeq = 0;
constexpr uint32_t kFloorMusicFade = 5;
constexpr uint32_t kRideMusicSeq = 1;
constexpr int kPurple = 3;
constexpr const char* kCutscene = "x20_blackman";
constexpr const char* kSpecies = "BlackMan";
constexpr RGBA8 kWhite = {0xFF, 0xFF, 0xFF, 0xFF};
constexpr const char* kJointNames[6] = {"waist", "chest", "handLend", "handRend", "footL", "footR"};
// The limbs that follow a hand or a foot, in the order of `Limb`.
constexpr const char* kLimbNames[] = {"legBL", "legTL", "clouchL",   "legBR", "legTR", "clouchR",
                                      "handL", "armBL", "shoulderL", "handR", "armBR", "shoulderR"};
constexpr int kLimbCount = int(std::size(kLimbNames));
static_assert(kLimbCount == Obj::kLimbCount);
constexpr const char* kTyreJointNames[4] = {"tyreFL", "TyreFR", "TyreBL", "tyreBR"};
const uint32_t kBodyParts[3] = {makeID32("kosi"), makeID32("mune"), makeID32("head")};

float distanceXZ(const Vector3f& a, const Vector3f& b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

bool tickNow() { return frame_timing::tickDue(); }

RouteMgr* routes() { return Pathfinder::routeMgr; }

EnemyParmsBase::Parms& general(const Obj& o) { return o.enemyParms()->general; }

Vector3f jointTranslation(const Matrix34f* m) { return m ? Vector3f(m->m[0][3], m->m[1][3], m->m[2][3]) : Vector3f(); }

pc_mtx34* worldOf(int16_t index) {
    if (index < 0 || !Q3DMtxCalc::sMtxBuffer) return nullptr;
    return &Q3DMtxCalc::sMtxBuffer->jointMatrices[index];
}

// The joint callbacks act on the BlackMan of this matrix calculation and on
// none after it, whichever way the calculation ends.
struct CurrentScope {
    explicit CurrentScope(Obj* o) { Obj::current = o; }
    ~CurrentScope() { Obj::current = nullptr; }
    CurrentScope(const CurrentScope&) = delete;
    CurrentScope& operator=(const CurrentScope&) = delete;
};

} // namespace

} // namespace Game::BlackMan
