// The game's music directors: groups of tracks that fade in while enemies
// are near or fight, while treasures or worked objects are close, a tempo
// the captains vote for, a pitch wobble when a captain is hurt, voices cut
// while the squad is small, and the boss and two-player battle layers. The
// game finds them through the role lookups below and switches them with
// turnOn / turnOff, through their list actors, or through a TrackVote.
#pragma once

#include <cstdint>

#include "QSystem/QSupport/QSUPtrList.h"
#include "ZSSystem/Director.h"

namespace Game {
class Creature;
}

namespace ZSGame {
struct ZibScene;
}

namespace ZSSystem {
class SeqTrackChild;
class SeqTrackRoot;
} // namespace ZSSystem

namespace ZSAutoBgm {
class AutoBgm;
}

namespace ZSM {

class ListDirectorActor;

// A creature's place in a director's creature list: the link names the
// creature and carries the kind of its sound object (the enemy distance
// tables are indexed by it). Every link in a ListDirectorActor is one.
class DirectorListLink : public QSULink<Game::Creature> {
public:
    DirectorListLink(Game::Creature* creature, int castType_) : QSULink(creature), castType(castType_) {}
    bool isListed() const { return getList() != nullptr; }
    int castType;
};

class OneShotDirector : public ZSSystem::OneShotDirector {
public:
    using ZSSystem::OneShotDirector::OneShotDirector;
};

class SwitcherDirector : public ZSSystem::SwitcherDirector {
public:
    using ZSSystem::SwitcherDirector::SwitcherDirector;
};

// Holds the director's actor; null until the manager links it.
class CopyActorWrapper {
public:
    ZSSystem::DirectorCopyActor* actor = nullptr;

protected:
    // The actor's frame for `self`, when there is one.
    void reactAs(ZSSystem::DirectorBase* self) {
        if (actor) actor->react(self);
    }
};

// Fades its child tracks in on "on" and out on "off"; the tracks stay muted
// from their start until the director turns on.
class TrackOnDirectorBase : public SwitcherDirector {
public:
    TrackOnDirectorBase(const char* label_, int trackCount, int32_t onFrames_, int32_t offFrames_)
        : SwitcherDirector(label_, trackCount), onFrames(onFrames_), offFrames(offFrames_) {}
    void turnTrackOn(ZSSystem::SeqTrackBase* track) override;
    void turnTrackOff(ZSSystem::SeqTrackBase* track) override;
    void onTrackStart(QASTrack* libraryTrack) override;

    int32_t onFrames;
    int32_t offFrames;
    // Set: "on" unmutes at volume 0 and the per-frame step sets the volume.
    uint8_t startSilent = 0;
};

class ExiteDirector : public TrackOnDirectorBase {
public:
    static constexpr int32_t kFadeFrames = 100;
    explicit ExiteDirector(int trackCount) : TrackOnDirectorBase("tentionD ", trackCount, kFadeFrames, kFadeFrames) {}
};

class ZibAttackDirector : public TrackOnDirectorBase {
public:
    static constexpr int32_t kFadeFrames = 100;
    explicit ZibAttackDirector(int trackCount)
        : TrackOnDirectorBase("zibatkD  ", trackCount, kFadeFrames, kFadeFrames) {}
};

// On in every frame in which someone voted, off in the others.
class TrackOnDirector_Voting : public TrackOnDirectorBase {
public:
    using TrackOnDirectorBase::TrackOnDirectorBase;
    void everyFrame() override;
    uint8_t votes = 0;
};

// Volume by the distance to the nearest creature of its actor's list: full
// at or below nearDistance, silent at or beyond farDistance.
class TrackOnDirector_Scaled : public TrackOnDirectorBase {
public:
    static constexpr float kNoDistance = 100000.0f;
    TrackOnDirector_Scaled(const char* label_, int trackCount, float nearDistance_, float farDistance_,
                           int32_t onFrames_, int32_t offFrames_, int32_t volumeFrames_);
    void everyFrame() override;
    void whileOn() override;
    virtual float nearestDistance() = 0;
    virtual void setNearest(DirectorListLink*) {}

    // Every track's volume moved to `volume` over volumeFrames.
    void fadeTracksTo(float volume);

    float nearDistance;
    float farDistance;
    float lastDistance = kNoDistance;
    int32_t volumeFrames;
    ListDirectorActor* actor = nullptr;
};

class ActorDirector_Scaled : public TrackOnDirector_Scaled {
public:
    // The distance of an empty list.
    static constexpr float kNoCreature = 1000000.0f;
    using TrackOnDirector_Scaled::TrackOnDirector_Scaled;
    // From the listener point (the first captain in play, else player 0's
    // camera; in two-player play the nearer of both captains) to the
    // nearest listed creature; setNearest hears each new best.
    float nearestDistance() override;
};

// The enemy layers: the fade distances come from the nearest enemy's kind.
class ActorDirector_Enemy : public ActorDirector_Scaled {
public:
    ActorDirector_Enemy(const char* label_, int trackCount, int32_t onFrames_, int32_t offFrames_,
                        int32_t volumeFrames_)
        : ActorDirector_Scaled(label_, trackCount, 1.0f, 0.0f, onFrames_, offFrames_, volumeFrames_) {}
    // Full volume in the encyclopedia; silence without a listed creature.
    void whileOn() override;
    void setNearest(DirectorListLink* link) override { nearest = link; }
    virtual float fadeFarDistance(const DirectorListLink& creature) = 0;
    virtual float fadeNearDistance(const DirectorListLink& creature) = 0;

    DirectorListLink* nearest = nullptr;
};

// The fade distances of an enemy kind (2 to 8).
struct EnemyFadeDistances {
    float far;
    float near;
};
EnemyFadeDistances presenceFadeOf(int castType);
EnemyFadeDistances battleFadeOf(int castType);

class ActorDirector_Kehai : public ActorDirector_Enemy {
public:
    using ActorDirector_Enemy::ActorDirector_Enemy;
    float fadeFarDistance(const DirectorListLink& creature) override;
    float fadeNearDistance(const DirectorListLink& creature) override;
};

class ActorDirector_Battle : public ActorDirector_Enemy {
public:
    using ActorDirector_Enemy::ActorDirector_Enemy;
    float fadeFarDistance(const DirectorListLink& creature) override;
    float fadeNearDistance(const DirectorListLink& creature) override;
};

class ActorDirector_TrackOn : public TrackOnDirectorBase, public CopyActorWrapper {
public:
    using TrackOnDirectorBase::TrackOnDirectorBase;
    void everyFrame() override { reactAs(this); }
};

// The cave's ground layer: never switched, its tracks stay muted.
class GroundDirector_Cave : public ActorDirector_TrackOn {
public:
    using ActorDirector_TrackOn::ActorDirector_TrackOn;
    void turnOn() override {}
    void turnOff() override {}
};

class TempoChangeDirectorBase : public SwitcherDirector {
public:
    TempoChangeDirectorBase(const char* label_, float ratio, int32_t frames_)
        : SwitcherDirector(label_, 1), tempoRatio(ratio), frames(frames_) {}
    float tempoRatio;
    int32_t frames;
    ZSSystem::DirectorCopyActor* actor = nullptr;
};

// The slower tempo the captains vote for.
class ActorDirector_TempoChange : public TempoChangeDirectorBase {
public:
    static constexpr float kRatio = 0.7f;
    static constexpr int32_t kFrames = 100;
    ActorDirector_TempoChange() : TempoChangeDirectorBase("lifeD    ", kRatio, kFrames) {}
    void turnTrackOn(ZSSystem::SeqTrackBase* track) override;
    void turnTrackOff(ZSSystem::SeqTrackBase* track) override;
    void everyFrame() override;
};

// The voices of its tracks cut while the squad is small.
class ZibbetNumberDirector : public SwitcherDirector, public CopyActorWrapper {
public:
    ZibbetNumberDirector(int trackCount, uint8_t mask) : SwitcherDirector("zibbetD  ", trackCount), voiceMask(mask) {}
    void turnTrackOn(ZSSystem::SeqTrackBase* track) override;
    void turnTrackOff(ZSSystem::SeqTrackBase* track) override;
    void everyFrame() override { reactAs(this); }
    uint8_t voiceMask;
};

// The automatic music's squad director: while the squad is small its
// melody arrangers may drop the squad tracks' phrases.
class ZibbetNumberDirector_AutoBgm : public ZibbetNumberDirector {
public:
    ZibbetNumberDirector_AutoBgm(int trackCount, uint8_t mask, ZSAutoBgm::AutoBgm* music_)
        : ZibbetNumberDirector(trackCount, mask), music(music_) {}
    void turnTrackOn(ZSSystem::SeqTrackBase* track) override { switchArrangers(track, ArrangerSwitch::On); }
    void turnTrackOff(ZSSystem::SeqTrackBase* track) override { switchArrangers(track, ArrangerSwitch::Off); }
    ZSAutoBgm::AutoBgm* music;

private:
    enum class ArrangerSwitch { Off, On };
    void switchArrangers(ZSSystem::SeqTrackBase* track, ArrangerSwitch to);
};

// The pitch wobble of a hurt captain; off by itself once it has run.
class DamageDirector : public OneShotDirector {
public:
    static constexpr float kDepth = 0.1f;
    static constexpr float kSpeed = 5.0f;
    static constexpr int32_t kFrames = 225;
    DamageDirector() : OneShotDirector("damageD  ", 1) {}
    void turnTrackOn(ZSSystem::SeqTrackBase* track) override;
    void everyFrame() override;
    ZSSystem::DirectorCopyActor* actor = nullptr;
    float wobbleDepth = kDepth;
    float wobbleSpeed = kSpeed;
    int32_t wobbleFrames = kFrames;
};

// Switches its master by its creature list: on while the list holds one.
class ListDirectorActor : public ZSSystem::DirectorCopyActor, public QSUList<Game::Creature> {
public:
    ListDirectorActor(ZSSystem::DirectorBase* master_, ZSSystem::DirectorBase* copy_)
        : DirectorCopyActor(master_, copy_) {}
    ~ListDirectorActor() override;
    void onMasterFrame() override;
    // A creature joins or leaves (a link already in the list stays once).
    void join(DirectorListLink* link);
    void leave(DirectorListLink* link);
    DirectorListLink* firstLink() const { return static_cast<DirectorListLink*>(getFirst()); }
};

// Votes of up to eight members; applied once a vote cycle.
class TrackVote {
public:
    enum Mode : int32_t { kAny = 0, kAll = 1 };
    void init(int members, Mode mode_, ZSSystem::DirectorBase* director_);
    void voteOn(int member);
    void voteOff(int member);
    // The director switched by the votes; a new cycle begins.
    void apply();

    uint8_t memberCount = 0;
    int32_t mode = kAny;
    uint8_t onMask = 0;
    uint8_t votedMask = 0;
    ZSSystem::DirectorBase* director = nullptr;
};

// ---- the role lookups: a director of the current scene's main music, or
// null (the scene manager, its root and the current scene must exist).
ZSSystem::DirectorBase* findEventDirector();
ZSSystem::DirectorBase* findPresenceDirector();
ZSSystem::DirectorBase* findBattleDirector();
ZSSystem::DirectorBase* findTreasureDirector();
ZSSystem::DirectorBase* findGroundDirector();
ZSSystem::DirectorBase* findSquadDirector();
ZSSystem::DirectorBase* findDamageDirector();
ZSSystem::DirectorBase* findLifeDirector();
ZSSystem::DirectorBase* findVsMarbleDirector1();
ZSSystem::DirectorBase* findVsMarbleDirector2();
ZSSystem::DirectorBase* findVsIchouDirector1();
ZSSystem::DirectorBase* findVsIchouDirector2();
ZSSystem::DirectorBase* findVsAttackDirector();
// Director `index` of the scene's boss music, or null.
ZSSystem::DirectorBase* findBossMusicDirector(int index);
// The main music's tempo director while a scene of play sounds, else null
// (the captains' danger music).
ZSSystem::DirectorBase* currentDangerDirector();
// The squad's director (none in two-player battle), switched by the game's
// sections as the squad grows and shrinks.
ZSSystem::DirectorBase* getZibbiNumberDirector();
// The scene's mark kept (1 on, 0 off) and the director switched.
void switchZibbiNumberDirector(ZSGame::ZibScene& scene, bool on);
// The list actor of a director found by a lookup, or null.
ListDirectorActor* listActorOf(ZSSystem::DirectorBase* director);
// A creature joins the list of the current music's director of a role
// (nothing without a scene of play, that director or its list), or leaves
// whatever list it is in.
void joinRoleList(ZSSystem::DirectorBase* (*find)(), DirectorListLink& link);
void leaveRoleList(DirectorListLink& link);

} // namespace ZSM
