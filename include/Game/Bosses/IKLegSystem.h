// Defined in src/plugProjectBrasselU/bosses.
// The four-legged bosses' legs: each leg is three model joints (hip, knee,
// foot) whose world matrices are not animated but solved every frame inside
// the boss model's joint calculation. The system plans four foot targets
// round the point the boss walks toward, lifts the legs one after another
// along raised paths, finds the ground under each foot, carries the body on
// a damped spring that follows the feet and tells the species when a foot
// leaves or meets the ground.
#pragma once

#include <cstdint>

#include "ID32.h"
#include "Vector3.h"
#include "pc_port/bramlow_stubs/pc_mtx.h"

class CollPart;
class Q3DJoint;

namespace SysShape {
class Model;
}

namespace Game {

class EnemyBase;
class WaterBox;

// One record shared by the system and its four legs; the species owns it
// and overwrites what its parameters give.
struct IKLegParms {
    int32_t probeCount = -1; // ground probes on a ring round the foot tip; 0 or less: none
    float tipOffset = 0.0f;  // the tip along the foot joint's X axis
    float probeRadius = 0.0f;
    float pathMidFraction = 0.75f;
    float liftHeight = 120.0f;
    float baseRate = 3.0f;          // progress per second before the rate offset
    float raiseRateChange = -0.15f; // per 1/30 s while the progress is below 1
    float lowerRateChange = 0.5f;   // per 1/30 s from 1 on
    float maxRateOffset = 10.0f;
    float minRateOffset = -2.0f;
    float maxTilt = 0.0f; // radians at the top of a step
    float maxStride = 75.0f;
    float minStride = 0.0f;
    float walkTurnLimit = 30.0f; // degrees
    float maxTurn = 60.0f;       // degrees
    float bodySpring = 0.1f;     // per 1/30 s
    float bodyDamping = 0.7f;    // velocity kept per 1/30 s
    float footfallKick = -1.5f;  // once per landing
};

// The species' foot events; the water box is the one holding the foot.
class JointGroundCallBack {
public:
    virtual ~JointGroundCallBack() = default;
    virtual void onFootDown(int leg, WaterBox* water) = 0;
    virtual void onFootUp(int leg, WaterBox* water) = 0;
};

class IKLeg {
public:
    enum Joint { kHip = 0, kKnee = 1, kFoot = 2 };

    // The leg's state after its constructor: off, landed, grounded.
    void clear();
    // Drives the leg from its joints' current pose: the foot where its joint
    // is, the bone lengths measured, the step finished.
    void reset();
    void startStep(Vector3f target);
    void update();
    void solve();
    bool isLanded() const { return landed; }
    const Vector3f& getFootPosition() const { return foot; }
    // The foot joint's matrix applied to (tipOffset, 0, 0).
    Vector3f getFootTip() const;
    float getStepProgress() const { return progress; }
    void lockOrientation() { lockAxes = true; }
    void unlockOrientation() { lockAxes = false; }
    void keepScale() { keepAxisScale = true; }
    void setJoint(int index, pc_mtx34* matrix) { joints[index] = matrix; }
    void setParms(IKLegParms* parms_) { parms = parms_; }

    // The steps of update and solve, each on its own.
    void advanceStep();
    void updateTilt();
    // `flatUnit`: the unit horizontal vector from the hip to the foot.
    Vector3f getBendHint(const Vector3f& flatUnit) const;
    void orientFoot(const Vector3f& flatUnit, const Vector3f& kneeZ);
    // The foot on its raised path at progress t (0 start, 1 middle, 2 end).
    Vector3f evalStepPath(float t) const;
    // Ground contact of the foot: lifts it onto the ground found.
    bool checkGround();

    bool active = false;
    bool lockAxes = false;
    bool landed = true;
    bool grounded = true;
    bool keepAxisScale = false;
    float tilt = 0.0f;
    float progress = 0.0f;
    float rateOffset = 0.0f;
    float upperLength = 0.0f;
    float lowerLength = 0.0f;
    Vector3f foot{0.0f, 0.0f, 0.0f};
    Vector3f pathStart{0.0f, 0.0f, 0.0f};
    Vector3f pathMid{0.0f, 0.0f, 0.0f};
    Vector3f pathEnd{0.0f, 0.0f, 0.0f};
    pc_mtx34* joints[3] = {nullptr, nullptr, nullptr};
    IKLegParms* parms = nullptr;
};

class IKLegSystem {
public:
    enum LegState : int32_t { kIdle = 0, kStepping = 1, kLandedNow = 2, kDone = 3 };
    static constexpr int kLegCount = 4;

    IKLegSystem();

    void init(EnemyBase* owner_, JointGroundCallBack* callBack_);
    // A name the model lacks leaves the leg off (one log line naming the
    // species and the joint); false then.
    bool setLegJoints(SysShape::Model* model, int leg, const char* hip, const char* knee, const char* foot);
    // Installs the solve on the named joint unless a leg misses a joint or
    // the model lacks the name; false then.
    bool setSolveJoint(SysShape::Model* model, const char* jointName);
    void setParms(IKLegParms* parms_);
    void start();
    void startWalk();
    void finishWalk() { walking = false; }
    void stopWalk();
    void lockLegOrientation();
    void unlockLegOrientation();
    void keepLegScale();
    bool isWalkFinished() const;
    void update();
    void solveLegs();
    Vector3f getFootTip(int leg) const { return legs[leg].getFootTip(); }
    // Whether the leg of the collision part's tag ("rhsp", "lhsp", "rfsp",
    // "lfsp" for legs 0 to 3) is coming down on its step; false for any
    // other part and for none.
    bool isPartLegLowering(CollPart* part) const;
    // The same by the part's tag. Every collision event of the boss asks it,
    // so it is answered where it is asked.
    bool isTagLegLowering(uint32_t tag) const {
        for (int i = 0; i < kLegCount; ++i)
            if (tag == kLegPartTags[i])
                return (legState[i] == kStepping || legState[i] == kLandedNow) && legs[i].progress > 1.0f;
        return false;
    }
    static constexpr uint32_t kLegPartTags[kLegCount] = {makeID32("rhsp"), makeID32("lhsp"), makeID32("rfsp"),
                                                         makeID32("lfsp")};

    // The system whose legs the joint callback solves; one at a time, set
    // round a model's joint calculation.
    static void setCurrent(IKLegSystem* system);
    static void clearCurrent();
    static IKLegSystem* getCurrent();
    static void solveCallBack(Q3DJoint* joint, int phase);
    // The per-frame rates are tuned to frames of 1/30 s: this frame's time
    // in those frames.
    static float frameFactor();

    bool active = false;
    bool walking = false;
    bool stopRequested = false;
    bool jointsMissing = false; // a leg lacks a joint: nothing is installed
    float faceDir = 0.0f;
    float radius = 100.0f;
    float legAngle[kLegCount] = {};
    int32_t legState[kLegCount] = {};
    Vector3f walkTarget{0.0f, 0.0f, 0.0f};
    Vector3f centre{0.0f, 0.0f, 0.0f};
    Vector3f bodyPos{0.0f, 0.0f, 0.0f};
    Vector3f bodyVel{0.0f, 0.0f, 0.0f};
    Vector3f footTarget[kLegCount];
    IKLeg legs[kLegCount];
    EnemyBase* owner = nullptr;
    JointGroundCallBack* callBack = nullptr;
    IKLegParms* parms = nullptr;

private:
    void placeTargets();
    void sequenceSteps();
    void beginCycle();
    void liftLeg(int leg);
    void updateFaceDir();
    void updateCentre();
    void updateBody();
    WaterBox* waterAtFoot(int leg) const;
};

// The knee of a two-bone chain from hip to foot, bent toward the hint
// (which is left as the part of it at right angles to the chain, scaled);
// the straight-line point when the foot is out of reach or the chain
// degenerate. Never NaN for finite input.
Vector3f solveTwoBone(const Vector3f& hip, const Vector3f& foot, float upper, float lower, Vector3f& hint);

} // namespace Game
