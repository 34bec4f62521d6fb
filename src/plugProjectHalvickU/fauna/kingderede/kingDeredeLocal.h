// The giant Derede's constants and small helpers, shared by its body
// (kingDerede.cpp) and its senses and decisions (kingDeredeSenses.cpp). Only
// constants and stateless helpers live here.
#pragma once

#include "Game/Fauna/KingDerede.h"

#include <algorithm>
#include <cmath>

#include "Game/Sections/BaseGameSection.h"
#include "Game/Fauna/Bomb.h"
#include "Game/CameraMgr.h"
#include "Game/Enemies/EnemyFunc.h"
#include "Game/Enemies/EnemySoundObj.h"
#include "Game/GameSystem.h"
#include "Game/Enemies/GeneralEnemyMgr.h"
#include "Game/Interaction.h"
#include "Game/Map/MapMgr.h"
#include "Game/Navi/Navi.h"
#include "Game/Navi/NaviMgr.h"
#include "Game/RumbleMgr.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "Game/Map/seaMgr.h"
#include "ID32.h"
#include "QSystem/Q3D/Q3DJoint.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "QSystem/QUtility/QUTException.h"
#include "SysShape/Model.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "sysMath.h"

namespace Game::KingDerede {

namespace {

constexpr const char* kSource = "plugProjectHalvickU/kingDerede";
constexpr const char* kSpecies = "KingDerede";
constexpr const char* kMouthJoints[kMouthCount] = {"kamu1", "kamu2", "kamu3", "kamu4", "kamu5",
                                                   "kamu6", "kamu7", "kamu8", "kamu9"};
constexpr float kMouthRadius = 25.0f;
constexpr float kBehind = 10.0f;
constexpr float kWaterSearchRadius = 500.0f;
constexpr float kStuckTicks = 120.0f;
constexpr float kStuckDistance2 = 900.0f;
constexpr float kSearchPauseTicks = 120.0f;
constexpr float kHomeShare = 0.8f;
constexpr float kZibbiHeightBand = 50.0f;
constexpr float kFootLiftStep = 0.25f;
constexpr float kFootDrop = 0.7f;
constexpr float kFootSettled = 0.1f;
constexpr int kFootShake = 6;
constexpr int kFootRumble = 11;
constexpr float kFootHitHeight = 5.0f;
constexpr float kFootHitRange = 40.0f;
constexpr float kBigMapRadius = 60.0f;
constexpr float kWalkSmokeSize = 2.0f;

float kdTick() { return EnemyFunc::frameRatio(); }
float flat2(const Vector3f& a, const Vector3f& b) {
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return dx * dx + dz * dz;
}

// Sets the current giant Derede of the foot callbacks for one model
// calculation and clears it on every way out.
struct FootOwnerGuard {
    FootOwnerGuard(Obj* owner, bool on) {
        if (on) currentFootOwner = owner;
    }
    ~FootOwnerGuard() { currentFootOwner = nullptr; }
    FootOwnerGuard(const FootOwnerGuard&) = delete;
    FootOwnerGuard& operator=(const FootOwnerGuard&) = delete;
};

} // namespace

} // namespace Game::KingDerede
