// Defined in src/plugProjectHalvickU/fauna/plants.
// The decorative plants: enemies that never fight, move or take damage. A
// plant stays frozen in its rest pose until a moving creature walks through
// it, an earthquake strikes or the player's hand brushes it; it then plays
// its shake once, may release the butterflies hiding in it and, for a
// captain, rustles through the captain's sound object. The seventeen kinds
// (include/Game/Fauna/plantsMgr.h) differ only in their table row.
#pragma once

#include <cstdint>

#include "Game/Enemies/EnemyAnimatorBase.h"
#include "Game/Enemies/EnemyBase.h"

namespace Sys {
struct Cylinder;
}

namespace Game {
namespace Plants {

// How a kind is culled: the sphere raised by fp09 above it, or the
// cylinder from its foot up by fp11 (radius fp10), for one kind 50 behind it.
enum class Culling : uint8_t { Sphere, Cylinder, CylinderBehind };

// One kind of plant, as the table gives it.
struct Kind {
    int type;
    const char* dataName;
    const char* mgrName;
    Culling culling;
    // The game system's draw buffer the kind's model goes through.
    uint8_t drawBuffer;
    uint32_t captainSound;
    // Whether the end of a shake marks the kind as seen (the others carry
    // the exclusion flag of the enemy table).
    bool seenMark;
    uint32_t loaderFlags;
    // The diodes: every material loads its matrices in mode 2, and the
    // assertion lines of their model checks.
    bool modeTwoMaterials;
    int missingModelLine;
    int missingMaterialLine;
    // The seed fluff puffs at every shake.
    bool fluff;
};

inline constexpr int kKindCount = 17;
extern const Kind kKinds[kKindCount];
// The table row of an enemy type; null for a type that is no plant.
const Kind* kindOf(int type);

inline constexpr const char* kSource = "plugProjectHalvickU/plants";
inline constexpr float kTouchBelow = 5.0f;
inline constexpr float kTouchSpeed = 1.0f;
inline constexpr int kFlockSize = 5;
inline constexpr float kBehind = 50.0f;

class Obj : public EnemyBase {
public:
    explicit Obj(const Kind& kind);
    ~Obj() override;

    void onInit(CreatureInitArg* arg) override;
    void doAnimation() override;
    void simulate(float) override {}
    bool acceptsCollision(int) override { return false; }
    void collisionCallback(CollEvent& event) override;
    bool ignoreCollisionWith(Creature* other) override { return other && other->isLivingThing(); }
    void setInitialSetting(void*) override {}
    void update() override;
    void doUpdate() override {}
    void updateDamageAnimation() override {}
    void calcModelMatrix() override;
    // The root joint's animation: a plant unseen at rest detaches it every
    // frame, so it remembers whether it already did and leaves the model's
    // joints untouched until an animation step attaches the shake again.
    void updateAnimation() override;
    void detachModelAnimation() override;
    void setParameters() override;
    void getLODCylinder(Sys::Cylinder& out) override;
    bool earthquakeCallBack(Creature* source, float power) override;
    int getEnemyTypeID() override { return kind.type; }

    // The plant's own steps.
    virtual void releaseButterflies();
    virtual void onCaptainTouch(Creature* captain);
    // The shake's start: the animation from its first frame, the butterflies.
    void startShake();
    // The end of a shake, at the animation's end event: back at rest.
    void checkShakeEnd();
    void placeModel();

    const Kind& kind;
    EnemyProperAnimator properAnimator;
    bool isShaking = false;
    bool isCaptainTouched = false;
    bool hasButterflies = false;
    bool isRootDetached = false;
};

} // namespace Plants
} // namespace Game
