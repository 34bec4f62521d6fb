// The title scene's Kogane: a small golden insect that walks in when the
// director sends it, wanders (waits, turns, walks) inside the visible range
// and draws the creatures to it, and leaves again. The second stick hands it
// to the player for a few seconds.
#pragma once

#include <cstdint>

#include "Parameters.h"
#include "qil/3DGraph.h"
#include "qil/Z2TitleVisitor.h"
#include "qil/Z2TitleZibbet.h"

class QKRArchive;

namespace qil::title::Kogane {

struct Parms : public Parameters {
    Parms();
    Parm<float> scale, cullRadius, collisionRadius, reactionRadius;
    Parm<float> headingSpread, walkSpeed, turnRate, waitMin, waitMax, walkMin, walkMax, padSeconds;
};

class TAnimFolder : public E3DAnimFolderBase {
public:
    enum Entry : int { kMove = 0, kWait = 1, kEntries = 2 };

    E3DAnimEntry* getEntry(int index) override { return index >= 0 && index < kEntries ? &entries[index] : nullptr; }
    // The model "kogane/kogane_title.bmd" (the program stops without it),
    // and "kogane/kogane_move.bck" and "kogane/kogane_wait.bck" over it,
    // both looping.
    void load(QKRArchive* archive);
    void setFrames(std::int16_t frames);

    E3DAnimEntry entries[kEntries];
    Q3DModelData* modelData = nullptr;
};

class TMgr;

class TUnit : public TVisitorBase {
public:
    enum State : std::int32_t {
        kHidden = 0,
        kWaiting = 1,
        kTurning = 2,
        kWalking = 3,
        kEntering = 4,
        kLeaving = 5,
        kSteered = 6
    };
    enum Anim : std::int32_t { kNone = kNoAnim, kStand = 0, kTurn = 1, kWalk = 2 };

    TUnit() : TVisitorBase({kHidden, kWaiting, kTurning, kWalking, kEntering, kLeaving, kSteered}) {}
    std::int32_t getKind() const override { return kKogane; }

    void init(TMgr* mgr_);
    void update();

    TMgr* mgr = nullptr;

private:
    void setState(std::int32_t next) override { changeState(next, false); }
    void wander();
    bool steerByPad();
};

class TMgr {
public:
    void loadResource(QKRArchive* archive);
    void create(const SceneArea* area_);

    Parms parms;
    const VisitorParms shared{parms.scale,         parms.cullRadius, parms.collisionRadius, parms.reactionRadius,
                              parms.headingSpread, parms.walkSpeed,  parms.waitMin,         parms.waitMax,
                              parms.walkMin,       parms.walkMax,    parms.padSeconds};
    TAnimFolder folder;
    TUnit unit;
    const SceneArea* area = nullptr;
};

} // namespace qil::title::Kogane
