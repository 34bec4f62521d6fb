// The enemies' sound objects. Every enemy owns one of the animated kind:
// it plays the enemy's sounds within its slots under the start rules below
// (a quiet, petrified enemy makes only its stone sounds; the two special
// Derede types speak lower), and keeps the enemy's places in the current
// music's battle list (while it fights) and presence list (while a
// player's captain is near). The bosses' objects also drive the boss
// music: they appear when a captain comes near, start the boss music once,
// ask it for its victory part when they die and count the frames of their
// battle's end.
#pragma once

#include <atomic>
#include <cstdint>

#include "QSystem/QSupport/QSUPtrList.h"
#include "ZSM/EnemyDirectorLinks.h"
#include "ZSM/ObjMgr.h"

class QAISound;

namespace ZSM {

// Whether an enemy may start `id`: a quiet one only the stone shell's
// sounds (22705 to 22707, 20656) and the ids of the 0x2xxx group.
bool enemySoundAllowed(bool quiet, uint32_t id);
// The special Derede's pitch for a sound it just started (null: nothing).
void applySpecialDeredePitch(uint32_t id, QAISound* sound);

// What the enemy framework tells the sound object of its enemy before each
// frame and at each battle-state change.
struct EnemyOwnerState {
    // The battle-music state in which the enemy fights.
    static constexpr uint8_t kFighting = EnemyDirectorLinks::kFightingState;

    bool alive = true;
    bool unattackable = false;
    // The petrified flag: only the stone sounds start.
    bool quiet = false;
    uint8_t battleState = 0;
};

class EnemyBase : public CreatureAnime {
public:
    EnemyBase(Game::Creature* owner_, const Vector3f* position, uint8_t slots, int castType_ = kCastEnemy);
    ~EnemyBase() override;

    CastType getCastType() const override { return CastType(links.castType); }
    // The animation's sounds, then the battle and presence lists.
    void exec() override;
    QAISound* startCreatureSound(const SoundStartArg& arg) override;
    QAISound* startAnimSound(uint32_t id, QAISound** slot, const pc_vec3* position, uint8_t listener) override;
    // The box test with the outer radius alone.
    bool isNear(const pc_vec3& at, const pc_vec3& other, float outer, float inner) override;
    // The owner hands over its animation's sound keys again.
    void onBecomeVisible() override;
    // How the owner does that (its enemy sound object sets it); nothing
    // without one.
    using KeysResync = void (*)(void* context);
    void setKeysResync(KeysResync resync, void* context) {
        keysResync = resync;
        keysResyncContext = context;
    }
    void onBecomeHidden() override;

    // Out of the battle list; the presence list is decided again.
    virtual void leaveBattle();
    // The enemy died or was killed.
    virtual void onBattleCountOver() {}
    virtual void updateKehai();
    virtual void updateBattle();

    // The enemy's state as its framework last told it.
    void setOwnerState(const EnemyOwnerState& state_) { state = state_; }
    // A battle-state change: fighting joins the battle list, anything else
    // leaves it.
    void onBattleState(uint8_t battleState);
    bool inBattleList() const { return links.inBattle(); }
    bool inPresenceList() const { return links.inPresence(); }

    EnemyOwnerState state;
    EnemyDirectorLinks links;

private:
    KeysResync keysResync = nullptr;
    void* keysResyncContext = nullptr;
};

// The small enemies, heard within 200 units.
class EnemyHekoi : public EnemyBase {
public:
    EnemyHekoi(Game::Creature* owner_, const Vector3f* position) : EnemyBase(owner_, position, 2, kCastHekoi) {}
};

// The big enemies: near takes the inner radius on one axis as well.
class EnemyBig : public EnemyBase {
public:
    EnemyBig(Game::Creature* owner_, const Vector3f* position, int castType_ = kCastBig)
        : EnemyBase(owner_, position, 4, castType_) {}
    bool isNear(const pc_vec3& at, const pc_vec3& other, float outer, float inner) override {
        return Creature::isNear(at, other, outer, inner);
    }
};

// The two special Derede types: a big enemy whose voices play lower.
class Enemy_SpecialDerede : public EnemyBig {
public:
    using EnemyBig::EnemyBig;
    void onPlayingSe(uint32_t id, QAISound* sound) override { applySpecialDeredePitch(id, sound); }
};

// The enemies that never take part in the battle or presence music.
class EnemyNotAggressive : public EnemyBase {
public:
    EnemyNotAggressive(Game::Creature* owner_, const Vector3f* position)
        : EnemyBase(owner_, position, 2, kCastNotAggressive) {}
    void leaveBattle() override {}
    void updateKehai() override {}
    void updateBattle() override {}
};

class EnemyBoss : public EnemyBase {
public:
    static constexpr float kNoCaptain = 10000000.0f;
    static constexpr uint16_t kEndIdle = 0xFFFF;
    // The end countdown's last frame.
    static constexpr uint16_t kEndFrames = 120;
    static constexpr int32_t kBattleIdle = -1;
    static constexpr int32_t kBattleEnding = 0x10000000;
    // The battle ends this many frames after the death at the earliest.
    static constexpr int32_t kBattleEndFrames = 179;

    EnemyBoss(Game::Creature* owner_, const Vector3f* position, int castType_);
    ~EnemyBoss() override;

    // The boss's sounds carry over the arena.
    void onPlayingSe(uint32_t id, QAISound* sound) override;
    // Near while a captain is within the outer radius.
    bool isNear(const pc_vec3&, const pc_vec3&, float outer, float) override { return outer > nearestNaviDist; }
    void onBattleCountOver() override;

    // Asks the current scene's boss music for `part` on a flagged beat.
    virtual void requestBossBgm(int16_t part);
    // The boss's member of the fader's track vote.
    virtual void setFaderVote(bool on) { (void)on; }
    // The end countdown moved on: idle stays idle, past 120 it ends.
    virtual uint16_t stepEndCount();
    virtual void onBossDead() {}
    virtual void onAppear() {}
    virtual void onFirstAppear() {}
    virtual void onDisappear() {}

    // Once a frame from the scene's list of bosses whose battle ends.
    void stepBattleCount();
    bool isEndCounting() const { return endCount != kEndIdle; }
    // The distance to the nearest captain a player controls.
    void updateNearestNavi();

    float nearestNaviDist = kNoCaptain;
    uint16_t endCount = kEndIdle;
    int32_t battleCount = kBattleIdle;
    QSULink<EnemyBoss> sceneLink{this};
    bool appeared = false;
    bool firstAppearDone = false;
    bool battleActive = true;
    // Written by the boss music as the audio thread reads its battle
    // phrases, read by the requests on the main thread.
    std::atomic<bool> battlePhraseReached{false};
};

class EnemyMidBoss : public EnemyBoss {
public:
    static constexpr int kNoVote = 65535;
    // The part the boss music starts with, and the one it takes once every
    // middle boss of the area is down.
    static constexpr int16_t kStartPart = 9;
    static constexpr int16_t kVictoryPart = 10;

    EnemyMidBoss(Game::Creature* owner_, const Vector3f* position, int castType_ = kCastMidBoss);
    ~EnemyMidBoss() override;

    // The nearest captain, the lists, then the automatic appearance.
    void exec() override;
    void setFaderVote(bool on) override;
    void onBossDead() override;
    void onFirstAppear() override;

    int voteIndex = kNoVote;
    float appearDistance = 500.0f;
    QSULink<EnemyBoss> faderLink{this};
    bool autoAppear = false;

protected:
    void appearWhenNear();
};

class EnemyBigBoss : public EnemyMidBoss {
public:
    static constexpr int16_t kVictoryPart = 13;

    EnemyBigBoss(Game::Creature* owner_, const Vector3f* position);
    ~EnemyBigBoss() override;

    void onBossDead() override;
    void onFirstAppear() override;

    uint16_t bgmStartPart = 1;
    // The big boss made last; null once it is gone.
    static EnemyBigBoss* instance;
};

// A boss shows itself (true) or hides: the first showing starts its music
// where the scene allows it.
void setEnemyAppear(Creature* object, bool appear);

// The enemy sound object a kind of enemy sound (the enemy-info record's
// byte: 0 small, 1 plain, 2 big, 4 not aggressive, 7 middle boss, 8 big
// boss) or the special Derede makes; null for the kinds without one.
enum class EnemySoundKind : int {
    Hekoi = 0,
    Plain = 1,
    Big = 2,
    NotAggressive = 4,
    MidBoss = 7,
    BigBoss = 8,
    SpecialDerede = 100,
};
EnemyBase* newEnemySound(EnemySoundKind kind, Game::Creature* owner, const Vector3f* position);

} // namespace ZSM
