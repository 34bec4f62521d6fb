// The title scene's Kogane: a small golden insect that walks in when the
// director sends it, wanders (waits, turns, walks) inside the visible range
// and draws the creatures to it, and leaves again. The second stick hands it
// to the player for a few seconds.
#pragma once

#include <cstdint>

#include "Parameters.h"
#include "qil/3DGraph.h"
#include "qil/Z2TitleZibbet.h"

class QKRArchive;
class QUTGamePad;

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
    // "kogane/kogane_move.bck" and "kogane/kogane_wait.bck", both looping.
    void load(QKRArchive* archive);
    void setFrames(std::int16_t frames);

    E3DAnimEntry entries[kEntries];
};

class TMgr;

class TUnit : public TObjBase {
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
    enum Anim : std::int32_t { kNone = -1, kStand = 0, kTurn = 1, kWalk = 2 };

    std::int32_t getKind() const override { return kKogane; }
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
    TMgr* mgr = nullptr;
    E3DAnimPlayer player;
    std::int32_t state = kHidden;
    std::int32_t anim = kNone;

private:
    void setState(std::int32_t next);
    bool countDown();
    void walk(float v) { position = position + direction * v; }
    void wander();
    bool steerByPad();
};

class TMgr {
public:
    void loadResource(QKRArchive* archive);
    void create(const SceneArea* area_);

    Parms parms;
    TAnimFolder folder;
    TUnit unit;
    const SceneArea* area = nullptr;
};

} // namespace qil::title::Kogane
