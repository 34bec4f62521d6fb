// The Onion's constants, sound distances and small helpers, shared by its
// object (onyon.cpp) and what it takes in (onyonIntake.cpp). Only constants
// and stateless helpers live here.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "CollInfo.h"
#include "FrameTiming.h"
#include "Graphics.h"
#include "Game/PlayData/BirthDeathMgr.h"
#include "Game/PlayData/GameStat.h"
#include "Game/GameSystem.h"
#include "Game/Interaction.h"
#include "Game/Items/ItemBigFountain.h"
#include "Game/Items/ItemHole.h"
#include "Game/Items/ItemOnyon.h"
#include "Game/Items/ItemZibbihead.h"
#include "Game/Map/MapMgr.h"
#include "Game/Movie/MoviePlayer.h"
#include "Game/Items/OnyonSpot.h"
#include "Game/Navi/Navi.h"
#include "Game/Pellets/Pellet.h"
#include "Game/Pellets/PelletConfig.h"
#include "Game/PlayData/PlayData.h"
#include "Game/Map/WayPoint.h"
#include "Game/hooks/plugProjectCorvaleU.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/ZibbiAI/Action.h"
#include "Game/Sections/BaseGameSection.h"
#include "Game/GameMessage.h"
#include "Game/Pellets/PelletState.h"
#include "Game/ZibbiAI/Brain.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "SysShape/Model.h"
#include "QSystem/Q3D/Q3DJoint.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "QSystem/QUtility/QUTRomFont.h"
#include "System.h"
#include "ZSM/ObjMgr.h"
#include "ZSM/SoundSingletons.h"
#include "Game/Map/pathfinder.h"
#include "ID32.h"
#include "ParticleMgr.h"
#include "QSystem/QUtility/QUTException.h"
#include "Radar.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "sysMath.h"
#include "hooks/modes.h"
#include "hooks/vr.h"

namespace Game {

namespace {

constexpr const char* kOnyonSource = "onyonMgr";
// The joints the kept effects follow: the pod's centre, the ship's spot and
// its pod.
constexpr const char* kPodJoint = "pot_ctr";
constexpr const char* kShipSpotJoint = "start1";
constexpr const char* kShipPodJoint = "pmotion3";
constexpr float kTwoPi = 6.2831855f;
constexpr float kPi = 3.1415927f;

// Sounds of the onions, the pod and the ship.
enum : uint32_t {
    kSoundTakeIn = 0x3805,
    kSoundOnionSuck = 0x3804,
    kSoundPodSuck = 0x381D,
    kSoundSpit = 0x2816,
    kSoundShipExit = 0x281E,
    kSoundPodOpenGold = 0x382F,
    kSoundPodOpen = 0x3836,
    kSoundPodCloseGold = 0x382E,
    kSoundPodClose = 0x3835,
    kSoundBreathing = 0x2014,
    kSoundPuff = 0x3831,
    kSoundPropeller = 0x2020,
    kSoundPropellerTick = 0x3807,
    kSoundShipAmbienceGold = 0x3028,
    kSoundShipAmbience = 0x3043,
    kSoundPodAmbienceGold = 0x302B,
    kSoundPodAmbience = 0x3044,
};

// The distance records started sounds carry: near, fall-off and far.
struct SoundDistance {
    float near;
    float falloff;
    float far;
};
constexpr SoundDistance kBreathingDistance{200.0f, 0.2f, 400.0f};
constexpr SoundDistance kPuffDistance{250.0f, 0.8f, 500.0f};
constexpr SoundDistance kPropellerDistance{200.0f, 0.4f, 400.0f};
constexpr SoundDistance kTickDistance{250.0f, 0.5f, 500.0f};
constexpr SoundDistance kShipAmbienceDistance{300.0f, 0.5f, 1000.0f};
constexpr SoundDistance kPodAmbienceDistance{400.0f, 0.3f, 1000.0f};

// The joints the three propeller animators drive, and the onion's three
// puff points.
constexpr const char* kPropellerJoints[3] = {"pmotion1", "pmotion2", "pmotion3"};
constexpr const char* kPuffJoints[3] = {"kasi1jnt1", "kass2jnt1", "kasi3jnt1"};
constexpr float kPuffChance = 0.05f;

// Radar marks by type code: blue, red, yellow onion, pod, ship.
constexpr int kRadarTypes[] = {1, 0, 2, 12, 15};

// Key events of the animations; their end is the animation library's own
// key (SysShape::KeyEvent::kAnimEnd).
constexpr int kKeyFirst = 0;
constexpr int kKeySecond = 1;
constexpr int kKeyFlow = 100;

constexpr float kSpotSpeed = 0.7f;
constexpr float kGoalRise = 95.0f;
constexpr float kApproachAhead = 135.0f;
constexpr float kFrontAhead = 100.0f;
constexpr float kSeedRise = 110.0f;
constexpr float kSeedSide = 130.0f;
constexpr float kSeedUp = 700.0f;

bool isGolden() { return (playData().mShipFlags & 1) != 0; }
int mode() { return gameSystemMode(); }

// The seed the onion spits: a leaf sprout of its colour. The sprout
// manager's birth argument names the colour, where and the facing; the
// velocity, fast start, head stage and exit timer of a spat seed are the
// argument's own defaults (still, no fast start, leaf, no exit timer).
ItemZibbihead::Item* birthSeed(int colour, const Vector3f& at) {
    if (!ItemZibbihead::mgr) return nullptr;
    // A launched seed: it falls from the spit (no fast start), wears a leaf
    // and has no exit timer; `spitSeed` gives it its velocity.
    ItemZibbihead::InitArg arg(colour, Vector3f(0.0f, 0.0f, 0.0f), false, 0, -1.0f);
    arg.position = at;
    return ItemZibbihead::mgr->birth(arg);
}

void playAt(Onyon& onyon, uint32_t id) {
    if (onyon.mSoundCreature) onyon.playSound(id, 0);
}

// The world matrix of a joint of the model; the object's own matrix
// without the joint.
const Matrix34f* onyonJointMatrix(Onyon& onyon, const char* name) {
    SysShape::Joint* joint = onyon.model ? onyon.model->getJoint(name) : nullptr;
    return joint ? reinterpret_cast<const Matrix34f*>(joint->getWorldMatrix()) : &onyon.baseMatrix;
}

// A kept effect on a joint, started where the object is.
template <class Effect>
void startOnJoint(Effect& effect, Onyon& onyon, const char* joint) {
    effect.setMtxPtr(onyonJointMatrix(onyon, joint));
    efx::Arg arg(onyon.position);
    effect.create(&arg);
}

// The animator's stop flag: the motion no longer turns back at its loop end
// and runs on to its own end (the spit once no seed waits, the pod as it
// closes); the next motion started clears it.
void stopAtItsEnd(Onyon& onyon) {
    onyon.stopAtEnd = true;
    onyon.mAnimator.flags |= SysShape::Animator::kFinishing;
}

} // namespace

} // namespace Game
