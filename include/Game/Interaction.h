// Interactions: the messages one creature hands another's `stimulate` (a hit,
// a bite, a blast, the whistle, a spray). The receiver runs the message's
// common reaction and, when that lets it through, the reaction for its own
// class, so each hazard's effect on each kind of creature lives in one place.
// Each reaction answers true when it took effect.
#pragma once

#include <cstdint>

#include "Vector3.h"

class CollPart;

namespace Sys {
struct Sphere;
}

namespace Game {

class BaseItem;
class Creature;
class CreatureKillArg;
class EnemyBase;
class Navi;
class Onyon;
class Pellet;
class Zibbi;

class Interaction {
public:
    explicit Interaction(Creature* creature) : mCreature(creature) {}
    virtual ~Interaction() = default;

    virtual bool applyCommon(Creature*) { return true; }
    virtual bool applyToZibbi(Zibbi*) { return true; }
    virtual bool applyToNavi(Navi*) { return true; }
    // The enemy framework's answers (src/plugProjectCorvaleU) for the kinds
    // an enemy reacts to; every other kind leaves an enemy alone.
    virtual bool actEnemy(EnemyBase*) { return true; }
    virtual bool applyToPellet(Pellet*) { return true; }
    virtual bool applyToOnyon(Onyon*) { return true; }
    // An item answers only the kinds it has an operation for; any other
    // kind passes it by.
    virtual bool applyToItem(BaseItem*) { return false; }

    Creature* mCreature; // the sender
};

class InteractKill : public Interaction {
public:
    InteractKill(Creature* creature, CreatureKillArg* killArg) : Interaction(creature), mKillArg(killArg) {}
    bool applyToZibbi(Zibbi* zibbi) override;

    CreatureKillArg* mKillArg;
};

class InteractFlick : public Interaction {
public:
    // An angle below this means the receiver's own facing.
    static constexpr float kOwnFacing = -10.0f;

    InteractFlick(Creature* creature, float knockback, float damage, float angle)
        : Interaction(creature), mKnockback(knockback), mDamage(damage), mAngle(angle) {}
    // A receiver that sticks to something lets go.
    bool applyCommon(Creature* creature) override;
    bool applyToZibbi(Zibbi* zibbi) override;
    bool applyToNavi(Navi* navi) override;
    // The push: away along the angle (the receiver's facing below -10),
    // its speed and rise drawn in that order.
    Vector3f velocityFor(Creature* receiver);

    float mKnockback;
    float mDamage;
    float mAngle;
};

class InteractAttack : public Interaction {
public:
    InteractAttack(Creature* creature, float damage, CollPart* part)
        : Interaction(creature), mDamage(damage), mCollPart(part) {}
    // A captain's attack reaches only living things.
    bool applyCommon(Creature* creature) override;
    bool applyToNavi(Navi* navi) override;
    // An item answers by its kind's attack (none by default).
    bool applyToItem(BaseItem* item) override;
    // Once per captain per frame; on a petrified enemy the damage is scaled
    // and written back, so the sender sees what landed.
    bool actEnemy(EnemyBase* enemy) override;

    float mDamage;
    CollPart* mCollPart; // for bites the mouth
};

class InteractHipdrop : public InteractAttack {
public:
    using InteractAttack::InteractAttack;
    // A species that takes it as a press never sees the hip drop.
    bool actEnemy(EnemyBase* enemy) override;
};

class InteractSwallow : public InteractAttack {
public:
    InteractSwallow(Creature* creature, float damage, CollPart* part, int kind)
        : InteractAttack(creature, damage, part), mKind(kind) {}
    bool applyCommon(Creature*) override { return true; }
    bool applyToZibbi(Zibbi* zibbi) override;

    int mKind; // 1: the special kind
};

// A captain held in the sender's mouth part.
class InteractSarai : public InteractSwallow {
public:
    using InteractSwallow::InteractSwallow;
    bool applyToNavi(Navi* navi) override;
};

class InteractWind : public Interaction {
public:
    InteractWind(Creature* creature, float damage, const Vector3f& velocity)
        : Interaction(creature), mDamage(damage), mVelocity(velocity) {}
    bool applyToZibbi(Zibbi* zibbi) override;
    bool applyToNavi(Navi* navi) override;

    float mDamage;
    Vector3f mVelocity;
};

class InteractBomb : public InteractWind {
public:
    using InteractWind::InteractWind;
    bool applyToZibbi(Zibbi* zibbi) override;
    bool applyToNavi(Navi* navi) override;
    // An enemy still waiting to drop is not there yet.
    bool actEnemy(EnemyBase* enemy) override;
};

class InteractDenki : public InteractWind {
public:
    using InteractWind::InteractWind;
    bool applyToZibbi(Zibbi* zibbi) override;
    bool applyToNavi(Navi* navi) override;
};

class InteractHanaChirashi : public InteractWind {
public:
    using InteractWind::InteractWind;
    bool applyToZibbi(Zibbi* zibbi) override;
};

// The hazards that carry only a captain's damage.
class InteractDamage : public Interaction {
public:
    InteractDamage(Creature* creature, float damage) : Interaction(creature), mDamage(damage) {}
    float mDamage;
};

class InteractFire : public InteractDamage {
public:
    using InteractDamage::InteractDamage;
    bool applyToZibbi(Zibbi* zibbi) override;
    bool applyToNavi(Navi* navi) override;
};

class InteractBubble : public InteractDamage {
public:
    using InteractDamage::InteractDamage;
    bool applyToZibbi(Zibbi* zibbi) override;
    bool applyToNavi(Navi* navi) override;
};

class InteractGas : public InteractDamage {
public:
    using InteractDamage::InteractDamage;
    bool applyToZibbi(Zibbi* zibbi) override;
    bool applyToNavi(Navi*) override { return false; }
};

class InteractAstonish : public InteractDamage {
public:
    using InteractDamage::InteractDamage;
    bool applyToZibbi(Zibbi* zibbi) override;
};

class InteractBury : public InteractDamage {
public:
    // More buried sprouts than this in the statistics and no more are made.
    static constexpr int kMaxBuried = 98;

    using InteractDamage::InteractDamage;
    bool applyToZibbi(Zibbi* zibbi) override;
    bool applyToNavi(Navi* navi) override;
};

class InteractPress : public InteractDamage {
public:
    InteractPress(Creature* creature, float damage, CollPart* part = nullptr)
        : InteractDamage(creature, damage), mCollPart(part) {}
    bool applyToZibbi(Zibbi* zibbi) override;
    bool applyToNavi(Navi* navi) override;
    bool actEnemy(EnemyBase* enemy) override;

    CollPart* mCollPart; // the part pressed, or none
};

class InteractDope : public Interaction {
public:
    InteractDope(Creature* creature, int kind) : Interaction(creature), mKind(kind) {}
    bool applyToZibbi(Zibbi* zibbi) override;
    bool actEnemy(EnemyBase* enemy) override;

    int mKind;
};

class InteractFue : public Interaction {
public:
    // What a call asks that is the same for every Zibbi it reaches: the
    // calling captain and the rules of the game being played.
    struct Facts {
        Navi* navi = nullptr;
        bool versus = false;
        bool ownSideOnly = false; // before the captains meet, each calls only his side's Zibbis
        bool coopTwoCaptains = false;
    };

    InteractFue(Creature* creature, bool recall, bool follow)
        : Interaction(creature), mRecall(recall), mFollow(follow) {}
    bool applyToZibbi(Zibbi* zibbi) override;
    bool applyToNavi(Navi* navi) override;
    bool applyToItem(BaseItem* item) override;

    void callSquadAfter(Navi* navi);
    // A sweep over many Zibbis takes the facts once, before its first one;
    // a single call asks them when it is applied.
    void takeFacts();
    // What the Zibbi's stimulate does with this call, for a sweep over many
    // Zibbis: the same checks in the same order, without the dispatch
    // through the creature and the interaction.
    bool stimulateZibbi(Zibbi* zibbi);
    // The call to every creature in a circle but the caller, in the cells'
    // order, up to `bound` of them, with the facts taken once first; a Zibbi
    // takes it as `stimulateZibbi` does. What the walk met:
    struct CircleCall {
        int visited = 0;
        bool stopped = false;  // more than the bound: the rest were not called
        bool repeated = false; // the walk met the same creature twice in a row and stopped there
    };
    CircleCall callCircle(const Sys::Sphere& circle, int bound);

    uint8_t mRecall; // also takes Zibbis following another captain in formation
    uint8_t mFollow; // passed to a called captain's follow state
    bool mFactsTaken = false;
    Facts mFacts;

private:
    template <bool kZibbiItself>
    bool callZibbi(Zibbi* zibbi, const Facts& facts);
    template <bool kZibbiItself>
    bool reachZibbi(Zibbi* zibbi, bool aliveSeen, const Facts& facts);
};

class InteractFallMeck : public Interaction {
public:
    InteractFallMeck(Creature* creature, int value) : Interaction(creature), mValue(value) {}
    bool applyToZibbi(Zibbi* zibbi) override;
    bool applyToNavi(Navi* navi) override;

    int mValue;
};

// Disbands a captain's following of the other captain.
class InteractKaisan : public Interaction {
public:
    using Interaction::Interaction;
    bool applyToNavi(Navi* navi) override;
};

class InteractBattle : public Interaction {
public:
    using Interaction::Interaction;
    bool applyToZibbi(Zibbi* zibbi) override;
};

class InteractFueFuki : public Interaction {
public:
    using Interaction::Interaction;
    bool applyToZibbi(Zibbi* zibbi) override;
};

class InteractSuikomi_Test : public Interaction {
public:
    InteractSuikomi_Test(Creature* creature, int data, CollPart* part)
        : Interaction(creature), mData(data), mCollPart(part) {}
    bool applyToZibbi(Zibbi* zibbi) override;

    uint32_t mReserved = 0;
    int mData;
    CollPart* mCollPart;
};

// A Zibbi's pull or hit on one member of a flock item. The item answers
// where the member was hit and whether the hit finished it.
class InteractFlockAttack : public Interaction {
public:
    InteractFlockAttack(Creature* zibbi, int memberIndex, float power)
        : Interaction(zibbi), mMemberIndex(memberIndex), mPower(power) {}
    bool applyToItem(BaseItem* item) override;

    int mMemberIndex;
    float mPower;
    bool mFinished = false;
    Vector3f mHitPoint;
};

class InteractFlyCollision : public Interaction {
public:
    InteractFlyCollision(Creature* creature, float damage, CollPart* part)
        : Interaction(creature), mDamage(damage), mCollPart(part) {}
    bool actEnemy(EnemyBase* enemy) override;

    float mDamage;
    CollPart* mCollPart;
};

class InteractDrop : public Interaction {
public:
    using Interaction::Interaction;
    bool actEnemy(EnemyBase* enemy) override;
};

class InteractEarthquake : public Interaction {
public:
    InteractEarthquake(Creature* creature, float strength) : Interaction(creature), mStrength(strength) {}
    // An enemy that waits for a quake to drop appears, and the quake is used
    // up on it.
    bool actEnemy(EnemyBase* enemy) override;

    float mStrength;
};

// A fertile ground's growth (a positive power) and withering (the same
// callback with the power negated).
class InteractFarmHaero : public Interaction {
public:
    InteractFarmHaero(Creature* farm, int power) : Interaction(farm), mPower(power) {}
    bool actEnemy(EnemyBase* enemy) override;
    bool applyToItem(BaseItem* item) override;

    int32_t mPower;
};

class InteractFarmKarero : public Interaction {
public:
    InteractFarmKarero(Creature* farm, int power) : Interaction(farm), mPower(power) {}
    bool actEnemy(EnemyBase* enemy) override;
    bool applyToItem(BaseItem* item) override;

    int32_t mPower;
};

// The end of a pellet's flight into its goal (the sender is the pellet). The
// goal sets `mKept` when it hands the pellet back instead of taking it
// (a battle marble thrown out of its own onion).
class InteractSuckDone : public Interaction {
public:
    using Interaction::Interaction;
    bool mKept = false;
};

// A berry-eating creature taking a fruit: the item writes what it gave (0 a
// red berry, 1 a purple one, 2 another pellet).
class InteractEat : public Interaction {
public:
    using Interaction::Interaction;
    bool applyToItem(BaseItem* item) override;

    int mResult = -1;
};

// What an item takes by its kind's operation of the same name: a drop drunk,
// the key that opens a hole or a geyser.
#define ZB_ITEM_INTERACTION(name)                  \
    class name : public Interaction {              \
    public:                                        \
        using Interaction::Interaction;            \
        bool applyToItem(BaseItem* item) override; \
    }
ZB_ITEM_INTERACTION(InteractAbsorb);
ZB_ITEM_INTERACTION(InteractGotKey);
#undef ZB_ITEM_INTERACTION

// A bridge being eaten: each bite's power wears the last built plank back
// towards a stage not yet built.
class InteractBreakBridge : public Interaction {
public:
    InteractBreakBridge(Creature* creature, float power) : Interaction(creature), mPower(power) {}
    bool applyToItem(BaseItem* item) override;

    float mPower;
};

// A pellet has gone into its goal: every creature stuck to it hears it. A
// pellet thief holding it is dragged in with it: the thieves' module sets
// the enemy handler; without one (or for any other enemy) it passes by.
class InteractSuckFinish : public Interaction {
public:
    using EnemyHandler = bool (*)(EnemyBase* enemy, InteractSuckFinish& message);
    static EnemyHandler enemyHandler;

    using Interaction::Interaction;
    bool actEnemy(EnemyBase* enemy) override { return enemyHandler ? enemyHandler(enemy, *this) : false; }
};

// Messages whose only reactions are other creatures' own.
#define ZB_PLAIN_INTERACTION(name)      \
    class name : public Interaction {   \
    public:                             \
        using Interaction::Interaction; \
    }
ZB_PLAIN_INTERACTION(InteractSuck);
ZB_PLAIN_INTERACTION(InteractSuckArrive);
ZB_PLAIN_INTERACTION(InteractMattuan);
ZB_PLAIN_INTERACTION(InteractFuefukiTimerReset);
#undef ZB_PLAIN_INTERACTION

} // namespace Game
