// Defined in src/plugProjectBrasselU/bosses/houdai.
// The Houdai's cannon: a turret joint "tamajnt" turning about its X axis and
// a gun joint "gun" tilting about its Z axis, turned toward a target at a
// limited rate inside the model's joint calculation; a sight mark where the
// gun's axis meets the ground; and ten shells that fly under the map's trace,
// burst on floor, wall or water and hurt what their path sweeps through.
#pragma once

#include "CNode.h"
#include "Vector3.h"
#include "efx/TEnemyBoss.h"
#include "pc_port/bramlow_stubs/pc_mtx.h"

class Q3DJoint;

namespace SysShape {
class Model;
struct Joint;
} // namespace SysShape

namespace Game {

class EnemyBase;
struct BossSignals;

// The joint's world matrix in the model being calculated, its axis columns
// normalised, turned about its own axis by the angle, each column given its
// length back, then written back and made the matrix its children go on from.
void turnJointKeepingScale(Q3DJoint* joint, char axis, float angle);

// The radius of a sphere round the middle of a shell's sweep (length
// `sweep`) that holds the whole hit box (`reach` to the side, above and
// below, and before and after the sweep), so that what a shell hits does not
// depend on how finely the cells are cut.
float shellSearchRadius(float sweep, float reach);

// The frame of one frame's sweep of a shell from `a` to `b`: along it, to
// its side (horizontal) and up; and the hit box `reach` to each side, above
// and below, from `reach` behind `a` to `reach` past `b`.
struct ShellSweep {
    ShellSweep(const Vector3f& a_, const Vector3f& b_);
    // Whether a point lies in the box; `across` takes its offset to the side.
    bool holds(const Vector3f& p, float reach, float& across) const;
    // The horizontal unit push away from the path for that side offset.
    Vector3f pushAway(float across) const;

    Vector3f a;
    Vector3f middle;
    Vector3f forward;
    Vector3f side;
    Vector3f up;
    float length;
};

// One frame of every shell in `flying`, in list order: a shell whose step
// reports its end goes back to `free`.
template <class Shell, class Step>
void stepShells(CNode& flying, CNode& free, Step&& step) {
    for (CNode* node = flying.child; node;) {
        auto* shell = static_cast<Shell*>(node);
        node = node->next;
        if (step(*shell)) {
            shell->removeFromParent();
            free.add(shell);
        }
    }
}

// Every flying shell's effect fades and the shell goes back to `free`.
// A shell's effect, whether it holds the effect or points at its record.
template <class Effect>
Effect& shellEffect(Effect* effect) {
    return *effect;
}
template <class Effect>
Effect& shellEffect(Effect& effect) {
    return effect;
}

template <class Shell>
void dropShells(CNode& flying, CNode& free) {
    while (auto* shell = static_cast<Shell*>(flying.child)) {
        shellEffect(shell->effect).fade();
        shell->removeFromParent();
        free.add(shell);
    }
}

namespace Houdai {

inline constexpr int kShellCount = 10;

class HoudaiShotGunNode : public CNode {
public:
    explicit HoudaiShotGunNode(EnemyBase* owner_) : owner(owner_) {}
    ~HoudaiShotGunNode() override {}

    // One frame of flight; true when the shell has ended.
    bool update(BossSignals& signals, float frameTime);
    void startEffect();
    void setPosition(const Vector3f& p) { position = p; }
    void setVelocity(const Vector3f& v) { velocity = v; }
    void resetVelocity() { velocity = Vector3f(0.0f, 1.0f, 0.0f); }
    // Hits along the sweep from `from` to the shell's place.
    void hitAlong(const Vector3f& from);
    // Its contact with floor, wall or water: the burst's effect and sound
    // (on a wall along its normal).
    void burst(BossSignals& signals, const Vector3f& traced, bool floor, int floorAttribute,
               const Vector3f& wallNormal);

    EnemyBase* owner;
    Vector3f position{0.0f, 0.0f, 0.0f};
    Vector3f velocity{0.0f, 0.0f, 0.0f};
    // Following the shell in flight.
    efx::THdamaShell effect{&position};
};

class HoudaiShotGunMgr {
public:
    HoudaiShotGunMgr(EnemyBase* owner_, BossSignals& signals_);
    ~HoudaiShotGunMgr();
    HoudaiShotGunMgr(const HoudaiShotGunMgr&) = delete;
    HoudaiShotGunMgr& operator=(const HoudaiShotGunMgr&) = delete;

    // At each birth: flags and angles cleared, the joints found and given
    // their callbacks. A model without either joint has no cannon this life
    // (one line per boss), so no callback turns a matrix that is not there.
    void init(SysShape::Model* model);
    void startAim();
    void startReturn();
    bool isActive() const { return active; }
    bool isReady() const { return ready; }
    bool isReturning() const { return returning; }
    void setTarget(const Vector3f& point) { target = point; }
    void update();
    // One shell from the free list; nothing when all ten fly.
    bool fire();
    void updateShells();
    void killShells();
    void setCurrent();
    void clearCurrent();
    void showEffects();
    void hideEffects();
    void showSight();
    void hideSight();
    void fadeSight();
    int flyingCount();

    static void aimJointCallBack(Q3DJoint* joint, int phase);
    static void gunJointCallBack(Q3DJoint* joint, int phase);
    static HoudaiShotGunMgr* current();

    void aim();
    bool returnToRest();
    void updateSight();
    Vector3f gunPosition() const;
    Vector3f gunAxis() const;

    EnemyBase* owner;
    BossSignals& signals;
    bool active = false;
    bool ready = false;
    bool returning = false;
    // Set when the model lacks "tamajnt" or "gun": the cannon stays still.
    bool missingJoint = false;
    bool reportedMissing = false;
    float turn = 0.0f;
    float elevation = 0.0f;
    pc_mtx34* aimJoint = nullptr;
    pc_mtx34* gunJoint = nullptr;
    Vector3f target{0.0f, 0.0f, 0.0f};
    Vector3f sightPoint{0.0f, 0.0f, 0.0f};
    Vector3f sightDir{0.0f, 0.0f, 0.0f};
    // Standing on the point a shot would hit, facing back along the aim.
    efx::THdamaSight sight;
    CNode flying;
    CNode free;
    HoudaiShotGunNode* shells[kShellCount] = {};
};

} // namespace Houdai

} // namespace Game
