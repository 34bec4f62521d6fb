// The title scene's Derede: it walks in from the edge when the director
// sends it, waits, turns and walks, scares the creatures and bites those in
// front of it, and leaves again. The second stick (or Z) hands it to the
// player for a few seconds.
#pragma once

#include <cstdint>

#include "Parameters.h"
#include "qil/3DGraph.h"
#include "qil/Z2TitleVisitor.h"
#include "qil/Z2TitleZibbet.h"

class QKRArchive;

namespace qil::title::Derede {

struct Parms : public Parameters {
    Parms();
    Parm<float> scale, cullRadius, collisionRadius, reactionRadius, biteOffset, biteRadius;
    Parm<float> headingSpread, walkSpeed, turnRate, waitMin, waitMax, walkMin, walkMax, padSeconds;
};

class TAnimFolder : public E3DAnimFolderBase {
public:
    enum Entry : int { kMove = 0, kWaitAct1 = 1, kAttack = 2, kWaitAct2 = 3, kEntries = 4 };

    E3DAnimEntry* getEntry(int index) override { return index >= 0 && index < kEntries ? &entries[index] : nullptr; }
    // The model "derede/swallow_model.bmd" (the program stops without it),
    // and over it "derede/move1.bck" looping 5..34, "derede/waitact1.bck"
    // looping 8..19, the attack and the second wait played once.
    void load(QKRArchive* archive);
    // The same ranges over entries of `frames` frames, without files.
    void setFrames(std::int16_t frames);

    E3DAnimEntry entries[kEntries];
    Q3DModelData* modelData = nullptr;

private:
    void setLoops();
};

class TMgr;

class TUnit : public TVisitorBase {
public:
    enum State : std::int32_t {
        kHidden = 0,
        kWaiting = 1,
        kTurning = 2,
        kWalking = 3,
        kAttacking = 4,
        kEntering = 5,
        kLeaving = 6,
        kSteered = 7
    };
    enum Anim : std::int32_t { kNone = kNoAnim, kStand = 0, kTurn = 1, kBite = 2, kMissedBite = 3, kWalk = 4 };

    TUnit() : TVisitorBase({kHidden, kWaiting, kTurning, kWalking, kEntering, kLeaving, kSteered}) {}
    std::int32_t getKind() const override { return kDerede; }

    void init(TMgr* mgr_);
    // As every visitor enters, its bite unlocked.
    void enter(const Vector2f& point, const Vector2f& home_);
    void update();

    bool locked = false;
    TMgr* mgr = nullptr;
    std::int32_t biteCount = 0;

private:
    // Taken over by the pad again, its pad time starts anew.
    void setState(std::int32_t next) override { changeState(next, true); }
    void startAnim(std::int32_t kind);
    // The animation rule: true when `kind` is the current animation now.
    bool want(std::int32_t kind);
    // No kind wanted: the current animation ends, then it stands; true once
    // it stands.
    bool settle();
    void turn(float t);
    void biteRule();
    bool preyAhead() const;
    void steer(bool zPressed);
    void stepState(bool zPressed);
    void keepInPlace();
};

class TMgr {
public:
    void loadResource(QKRArchive* archive);
    // The unit, parked, over the scene's area and flock.
    void create(const SceneArea* area_, Zibbet::TMgr* flock_);

    Parms parms;
    const VisitorParms shared{parms.scale,         parms.cullRadius, parms.collisionRadius, parms.reactionRadius,
                              parms.headingSpread, parms.walkSpeed,  parms.waitMin,         parms.waitMax,
                              parms.walkMin,       parms.walkMax,    parms.padSeconds};
    TAnimFolder folder;
    TUnit unit;
    const SceneArea* area = nullptr;
    Zibbet::TMgr* flock = nullptr;
};

} // namespace qil::title::Derede
