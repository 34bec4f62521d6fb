// The Zibbi's states and their machine, as far as the creature, its brain and
// the interactions ask of them so far: every state id exists with the base
// answers, WALK and DEMOWAIT run the brain, and the dead and dying states say
// so. The states' own behaviour comes later.
#pragma once

#include "Game/StateMachine.h"
#include "Game/Zibbi.h"

namespace Sys {
struct Triangle;
}

namespace Game {

struct CollEvent;
struct PlatEvent;

class ZibbiState : public FSMState<Zibbi> {
public:
    explicit ZibbiState(int id, const char* name_) : FSMState<Zibbi>(id), name(name_) {}

    // WALK and DEMOWAIT run the brain's frame here.
    void exec(Zibbi* zibbi) override;

    virtual bool ignoresCollisionWith(Zibbi*, Creature*) { return false; }
    virtual void onGroundHit(Zibbi*, Sys::Triangle*) {}
    virtual void onCreatureHit(Zibbi*, CollEvent&) {}
    virtual void onPlatformHit(Zibbi*, PlatEvent&) {}
    virtual void onKeyEvent(Zibbi*, const SysShape::KeyEvent&) {}
    virtual void onLeaveWater(Zibbi*) {}
    virtual void onWallHit(Zibbi*, Vector3f&) {}
    // Refuses interactions while a scene holds the Zibbi.
    virtual bool isUnderSceneControl(Zibbi*) { return false; }
    // The running action receives the Zibbi's ground, creature, platform and
    // wall events.
    virtual bool passesEventsToAction() { return mId == Zibbi::kStateWalk; }
    virtual bool throwable() { return mId == Zibbi::kStateWalk; }
    virtual bool isDeadOrDying();
    virtual bool isWalkState() { return mId == Zibbi::kStateWalk; }
    // The interactions' questions: whether a transit to that state is taken,
    // the whistle and its hook, the press and the spray.
    virtual bool acceptsTransit(Zibbi*, int) { return true; }
    virtual bool whistleAnswers(Zibbi*) { return true; }
    virtual void onWhistle(Zibbi*, Navi*) {}
    virtual bool pressAnswers(Zibbi*) { return true; }
    virtual bool sprayAnswers(Zibbi*) { return true; }

    const char* name;
};

class ZibbiFSM : public StateMachine<Zibbi> {
public:
    ZibbiFSM() = default;
    ~ZibbiFSM() override;

    // Makes the 32 states, ids 0 to 32 without 29.
    void init(Zibbi* zibbi) override;
    // The name of a registered id; "?" for any other.
    const char* stateName(int id) const;
};

} // namespace Game
