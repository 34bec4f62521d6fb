// The boss music fader: cross-fades the area's music with its boss music by
// how near the nearest player's captain is to the nearest boss that has
// shown itself, switches the boss music's tension layer close in, keeps all
// music silent while a beaten boss's end count runs, and owns the track
// vote the bosses cast on the battle music. One per play area.
#pragma once

#include <cstdint>

#include "QSystem/QSupport/QSUPtrList.h"

namespace ZSM {
class EnemyBoss;
class TrackVote;
} // namespace ZSM

namespace ZSM::BossBgmFader {

// What the fade does this frame.
enum State : int32_t {
    kIdle = 0,     // main music only
    kApproach = 1, // blended by distance
    kNear = 2,     // boss music only, in its battle part
    kBattle = 3,   // as near, with the tension layer on
    kAfter = 4,    // a beaten boss's end count: everything silent
};

// The registered bosses (the list's order is their build order) and where
// the fade stands.
class TypedProc : public QSUList<EnemyBoss> {
public:
    // The zones from an outer distance and the blend width: full boss
    // music from outer − width in, the tension layer inside half of that.
    TypedProc(float outer, float width);
    TypedProc(float outer, float mid, float width, float inner);
    virtual ~TypedProc() = default;
    TypedProc(const TypedProc&) = delete;
    TypedProc& operator=(const TypedProc&) = delete;

    // Picks the boss and the distance the fade follows, steps every boss's
    // end count, and sets `state`.
    virtual void update();
    // The boss music's share in the blend zone: 1 at `midDist`, 0 at
    // `outerDist`.
    float blend() const;

    float outerDist;
    float midDist;
    float fadeWidth;
    float innerDist;
    int32_t state = kIdle;
    int32_t prevState = kIdle;
    EnemyBoss* target = nullptr;
    float distance = 1.0e9f;

private:
    static void needWidth(float width);
};

// The game's fader: the bosses' track vote is counted every frame.
class TypedProc_MidBoss : public TypedProc {
public:
    using TypedProc::TypedProc;
    void update() override;

    TrackVote* vote = nullptr;
};

class Mgr {
public:
    static constexpr float kOuterDist = 1000.0f;
    static constexpr float kMidDist = 600.0f;
    static constexpr float kFadeWidth = 400.0f;
    static constexpr float kInnerDist = 300.0f;
    // Every volume move of the fade takes this long.
    static constexpr uint32_t kFadeFrames = 40;

    Mgr() : proc(kOuterDist, kMidDist, kFadeWidth, kInnerDist) {}
    Mgr(const Mgr&) = delete;
    Mgr& operator=(const Mgr&) = delete;
    // The bosses leave the list; the vote is its director manager's.
    virtual ~Mgr();

    // A boss registers as it is built; its number is the count before it.
    void appendBoss(QSULink<EnemyBoss>* link) { proc.append(link); }
    int bossCount() const { return int(proc.getNumLinks()); }

    // One frame of the game scene that holds the fader.
    void exec();

    TypedProc_MidBoss proc;
    // The frame's battle start left the boss music's part to the boss.
    uint8_t battleStarted = 0;
};

// Null outside a play area.
extern Mgr* mgr;

} // namespace ZSM::BossBgmFader
