// Defined in src/plugProjectCorvaleU/enemy.
// The enemy's sound object as the enemy base drives it: which kind of sound
// object the enemy type has, the frame it is given, the animation it is told
// of and the battle and presence links the battle-music state moves. Where
// the creature sound object manager exists (every section of play makes
// one) the enemy plays through the sound layer's enemy object of its kind
// (`sound()`): its slots, view and scene rules, its lists and, for the
// bosses, the boss music's appearance, victory and battle end. Without one
// (the enemy's own tests) its sounds play through the audio library's object
// at the enemy's position and its links are kept here. Either way it keeps
// what it was told, which is what the enemy's callers and tests read back.
#pragma once

#include <cstdint>
#include <memory>

#include "Vector3.h"
#include "ZSM/EnemyDirectorLinks.h"
#include "ZSM/EnemySound.h"
#include "ZSM/ObjMgr.h"

namespace Game {

class Creature;

// The sound keys of an animation (the ".bas" data in host order), none by
// default.
struct EnemyAnimKeys {
    const void* data = nullptr;
    uint32_t size = 0;
};

class EnemySoundObj {
public:
    // The sound object of an enemy type, by the type's size class.
    enum Kind : int {
        kNone = -1,
        kHekoi = 0,
        kBase = 1,
        kBig = 2,
        kNotAggressive = 4,
        kBoss = 7,
        kBigBoss = 8,
        kSpecialDerede = 100,
    };

    EnemySoundObj(Kind kind_, Vector3f* position_)
        : kind(kind_), position(position_), audio(ZSM::soundPositionOf(position_), nullptr, slotsOf(kind_)) {}
    virtual ~EnemySoundObj();

    // The handle slots of each kind's object.
    static uint8_t slotsOf(Kind kind) {
        switch (kind) {
        case kHekoi:
        case kNotAggressive: return 2;
        case kBase: return 3;
        default: return 4;
        }
    }

    // The enemy that owns the object, whose places in the music directors'
    // lists the object keeps from now on.
    void attach(Creature* owner_);
    // Out of view the enemy leaves the directors' lists; in view it stays in
    // the battle list while it fights and in the presence list while a
    // captain is near.
    virtual void frameWork();
    using AnimKeys = EnemyAnimKeys;
    // -1 for a blend or a species' own animation, 0 for none. The sound
    // layer's object plays the keys forward over the frame range.
    virtual void setAnimSound(int animID, int frame1, int frame2, AnimKeys keys = {});
    virtual void resetAnimSound();
    // The owner's current animation handed over again (the sound layer's
    // object asks as it comes into view).
    void resyncAnimKeys();
    // The battle link re-evaluated with the enemy's battle state.
    virtual void battleLink(uint8_t state);

    // A sound by id on the object (the stone shell's growth and burst); a
    // petrified enemy makes only its stone sounds.
    virtual QAISound* startSound(uint32_t id);
    // The landing sound by the enemy's size factor, on the ground or in
    // water; null for a factor of 0 or less or a petrified enemy.
    virtual QAISound* startLandingSound(bool inWater, float sizeFactor);

    // The death voice at the kill and the death sound at the carcass's pop;
    // the stop of a released treasure's sounds; a boss kind's death.
    // The voice by the enemy's type, the sound at `at` by its bounds' size;
    // an object without its enemy only counts them.
    virtual void startDeadVoice();
    virtual void startDeadSe(const Vector3f& at);
    virtual void stopHook() { ++stops; }
    virtual void deathHook();
    // The enemy died or was killed (or a floater entered its dead state):
    // a boss's battle ends.
    void battleCountOver();
    bool isBoss() const { return kind == kBoss || kind == kBigBoss; }
    // The object's kind as the sound layer numbers its objects (the value
    // of its cast type: 6 for a boss's, 7 for a big boss's), which the
    // boss-only operations check.
    int castType() const;
    // The sound layer's object, null without a creature sound manager.
    ZSM::EnemyBase* sound() { return object.get(); }
    // Whether battle music runs, and the two battle hooks of a cautious
    // enemy petrified and coming back.
    virtual bool battleMusicRunning() { return battleMusic; }
    virtual void battleHook() { ++battleHooks; }
    virtual void battleLinkHook() { ++battleLinkHooks; }

    Kind kind;
    Vector3f* position;
    int deadVoices = 0;
    int deadSounds = 0;
    int stops = 0;
    int deathHooks = 0;
    int battleCountOvers = 0;
    bool battleMusic = false;
    int battleHooks = 0;
    int battleLinkHooks = 0;
    uint32_t lastSound = 0;
    int soundStarts = 0;
    int groundLandings = 0;
    int waterLandings = 0;
    int frames = 0;
    int animSoundID = 0;
    int animFrame1 = 0;
    int animFrame2 = 0;
    AnimKeys animKeys;
    int battleLinkCalls = 0;
    uint8_t lastBattleState = 0;
    QAInter::Object audio;
    Creature* owner = nullptr;
    std::unique_ptr<ZSM::EnemyDirectorLinks> directorLinks;

private:
    // The owner's petrified flag, which keeps all but the stone sounds back.
    bool quiet() const;
    // The owner's state the sound layer's object reads.
    ZSM::EnemyOwnerState ownerState() const;
    QAISound* play(uint32_t id);
    QAISound* playHeldBack(uint32_t id);
    static constexpr int kEnemyHelpersChecker = 6;

    std::unique_ptr<ZSM::EnemyBase> object;
};

// The sound object of an enemy type: none for a type without a row or a size
// class that has none; a size class of 3 or 6 stops the program.
EnemySoundObj* createEnemySoundObj(int typeID, Vector3f* position);

} // namespace Game
