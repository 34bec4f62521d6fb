// The title scene's Derede: it walks in from the edge when the director
// sends it, waits, turns and walks, scares the creatures and bites those in
// front of it, and leaves again. The second stick (or Z) hands it to the
// player for a few seconds.
#pragma once

#include <cstdint>

#include "Parameters.h"
#include "qil/3DGraph.h"
#include "qil/Z2TitleZibbet.h"

class QKRArchive;
class QUTGamePad;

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
    // "derede/move1.bck" loops 5..34, "derede/waitact1.bck" loops 8..19, the
    // attack and the second wait play once.
    void load(QKRArchive* archive);
    // The same ranges over entries of `frames` frames, without files.
    void setFrames(std::int16_t frames);

    E3DAnimEntry entries[kEntries];

private:
    void setLoops();
};

class TMgr;

class TUnit : public TObjBase {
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
    enum Anim : std::int32_t { kNone = -1, kStand = 0, kTurn = 1, kBite = 2, kMissedBite = 3, kWalk = 4 };

    std::int32_t getKind() const override { return kDerede; }
    bool isActive() const override { return state != kHidden; }

    void init(TMgr* mgr_);
    void enter(const Vector2f& point, const Vector2f& home_);
    void leave();
    void hide();
    bool isControlled() const { return state == kSteered; }
    void update();

    Vector2f home;
    Vector2f targetDirection{1.0f, 0.0f};
    std::uint32_t stateCount = 0;
    std::uint32_t stateTotal = 0;
    QUTGamePad* pad = nullptr;
    bool locked = false;
    TMgr* mgr = nullptr;
    E3DAnimPlayer player;
    std::int32_t state = kHidden;
    std::int32_t anim = kNone;
    std::int32_t biteCount = 0;

private:
    void setState(std::int32_t next);
    void startAnim(std::int32_t kind);
    // The animation rule: true when `kind` is the current animation now.
    bool want(std::int32_t kind);
    // No kind wanted: the current animation ends, then it stands; true once
    // it stands.
    bool settle();
    void walk(float v) { position = position + direction * v; }
    void turn(float t);
    void biteRule();
    bool preyAhead() const;
    void steer(bool zPressed);
    void stepState(bool zPressed);
    void keepInPlace();
    bool countDown();
};

class TMgr {
public:
    void loadResource(QKRArchive* archive);
    // The unit, parked, over the scene's area and flock.
    void create(const SceneArea* area_, Zibbet::TMgr* flock_);

    Parms parms;
    TAnimFolder folder;
    TUnit unit;
    const SceneArea* area = nullptr;
    Zibbet::TMgr* flock = nullptr;
};

} // namespace qil::title::Derede
