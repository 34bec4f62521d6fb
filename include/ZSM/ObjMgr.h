// The creature sound objects and the manager whose list holds those that
// have sounds. Every creature that makes sounds owns one: it starts them at
// its owner's sound position for the listener that hears the owner, refuses
// them while the owner is out of view or the deepest sound scene forbids
// them, keeps them within its handle slots by priority, plays its
// animations' sounds (the animated kind) and keeps their distance, pan and
// surround up to date once a frame through the manager. The game's effects
// put an object into the manager's list with its first sound and take it
// out after its last.
#pragma once

#include <cstdint>

#include "CNode.h"
#include "QSystem/QAudio/QAIObject.h"
#include "Vector3.h"

namespace Game {
class Creature;
}

namespace ZSM {

class Creature;
class Scene_Objects;

// A creature's sound position as the audio library takes it: the same three
// floats.
inline const pc_vec3* soundPositionOf(const Vector3f* position) {
    static_assert(sizeof(Vector3f) == sizeof(pc_vec3) && alignof(Vector3f) == alignof(pc_vec3));
    return reinterpret_cast<const pc_vec3*>(position);
}

// The handle slots of a creature's sound object.
inline constexpr uint8_t kCreatureSoundSlots = 2;

// What a creature's `getSoundObject` answers: a sound object whose
// library part others may start sounds through (contact sounds).
class SoundObj {
public:
    virtual ~SoundObj() = default;
    // The audio library's object that plays the sounds.
    virtual QAInter::Object& getSoundObject() = 0;
};

// One start: the object, the sound id and the value handed through to the
// library.
struct SoundStartArg {
    Creature* object = nullptr;
    uint32_t id = 0;
    uint32_t info = 0;
};

// What `CreatureObj::startSound` answers: the started library sound (null
// when none started) with the volume and distance record last given to it
// (volume, the three distance values, then a spare 0).
struct SoundHandle {
    // Kept here and given to the started effect as its own distance curve:
    // the volume near the listener, the middle distance and its volume, and
    // the distance where it falls silent.
    void setDistance(float volume_, float near_, float falloff_, float far_);
    uint32_t id = 0;
    QAISound* sound = nullptr;
    float volume = 1.0f;
    float distance[4] = {};
};

// The library's sound-playing object as a creature's sound object holds it:
// its start by id comes back to the creature's rules, and the creature's
// start and listener steps reach the slots and the place its sounds read.
template <class Library>
class SoundPart : public Library {
public:
    SoundPart(Creature& creature_, const pc_vec3* position, uint8_t slots);
    // The part goes before the creature (or alone, when its heap is
    // emptied): the sounds it releases then belong to no object, and the
    // creature is out of the manager's list.
    ~SoundPart() override;

    // Starts through the library interface get the creature's checks.
    QAISound* startSound(uint32_t id, uint32_t info) override;

    QAISound** slotAt(int slot) { return slot >= 0 && slot < this->mSlotCount ? &this->mSlots[slot] : nullptr; }
    bool isLocked(int slot) const { return slot < 32 && (this->mReservedMask >> slot & 1u) != 0; }
    QAIPositionRecord record() { return this->positionRecord(this->mPosition); }
    // The listener-relative place, its distance, and the pan (0..1) and
    // surround (0..127) that the object's effects read.
    void storePlace(const pc_vec3& relative, float distance, float pan, float surround) {
        this->mRelative = relative;
        this->mDistance = distance;
        this->mOwner.pan = pan;
        this->mOwner.surround = surround;
    }

    Creature& creature;
};

// The base of every creature's sound object: the owner, the link into the
// manager's list and the start rules that every kind shares.
class Creature : public SoundObj, public CNode, public QAISoundObject {
public:
    enum class CastType : int {
        Plain = 0,
        Anime = 1,
        Enemy = 2,
        WorkItem = 10,
        Zudarur = 11,
        PelletZudarur = 12,
        PelletItem = 13,
        Zibbi = 14,
        Navi = 15,
    };

    // Whether the manager must exist when the object is made: the captains'
    // and Zibbis' objects are made with pools that outlive sections, so one
    // may be made while no section has its manager.
    enum class ManagerCheck : bool { Required, Skipped };

    // Not in the manager's list until its first sound; without an owner, or
    // without a manager where one is required, the program stops.
    explicit Creature(Game::Creature* owner_, ManagerCheck check = ManagerCheck::Required);
    // Out of the manager's list.
    ~Creature() override;

    // In the manager's list with the first sound, out of it after the last
    // (the game's effects call these as a sound starts and as it ends);
    // without a manager the program stops.
    void joinListOnStart();
    void leaveListOnRelease();
    bool inManagerList() const;

    virtual CastType getCastType() const = 0;
    // Once a frame from the owner's update.
    virtual void frameWork();
    virtual void exec() {}
    // The sound with the view, scene and slot rules; null when refused.
    virtual QAISound* startCreatureSound(const SoundStartArg& arg);
    // Called after every start that found a slot, the handle null or not.
    virtual void onPlayingSe(uint32_t, QAISound*) {}
    // True when each of |dx|, |dy|, |dz| is below `outer` and at least one
    // of them is at most `inner`; `outer` must exceed `inner`.
    virtual bool isNear(const pc_vec3& at, const pc_vec3& other, float outer, float inner);

    // A start into `slot` without the checks.
    QAISound* startSoundInSlot(uint8_t slot, uint32_t id, uint32_t info);
    // Listener-relative place, distance, pan and surround of the owner, for
    // the object and its sounds.
    void calcListenerParams();
    void calc() { calcListenerParams(); }
    int countPlayingHandles();
    QAISound** getHandleSlot(uint8_t slot);
    bool isOutOfView() const;

    Game::Creature* owner;

protected:
    // Step 4 of a start: the slot already playing the id (unless 0x800), or
    // the first free and unlocked one.
    QAISound** chooseSlot(uint32_t id);
    // Step 6: the unlocked slot of the lowest priority, the later on a tie;
    // null when the new sound is less important or no slot is unlocked.
    QAISound** evictSlot(uint32_t id);
    QAISound* startInto(QAISound** slot, const SoundStartArg& arg);
    bool sceneAllows(uint32_t id);
    // What the kind's library part answers.
    virtual QAISound** slotAt(int slot) = 0;
    virtual bool isSlotLocked(int slot) const = 0;
    virtual QAIPositionRecord positionRecord() = 0;
    virtual void storePlace(const pc_vec3& relative, float distance, float pan, float surround) = 0;
};

// A kind of sound object playing through the audio library's object
// `LibraryObject` (a `SoundPart`).
template <class LibraryObject>
class CreatureWith : public Creature {
public:
    CreatureWith(Game::Creature* owner_, const Vector3f* position, uint8_t slots,
                 ManagerCheck check = ManagerCheck::Required)
        : Creature(owner_, check), audio(*this, soundPositionOf(position), slots) {}
    QAInter::Object& getSoundObject() override { return audio; }

    // The audio library's object that plays the sounds.
    LibraryObject audio;

protected:
    QAISound** slotAt(int slot) override { return audio.slotAt(slot); }
    bool isSlotLocked(int slot) const override { return audio.isLocked(slot); }
    QAIPositionRecord positionRecord() override { return audio.record(); }
    void storePlace(const pc_vec3& relative, float distance, float pan, float surround) override {
        audio.storePlace(relative, distance, pan, surround);
    }
};

// A creature's plain sound object; also what the items and the Onions own.
class CreatureObj : public CreatureWith<SoundPart<QAInter::Object>> {
public:
    // The sounds follow `position`, the owner's sound position; `kind_` is
    // the creator's number of the object.
    CreatureObj(Game::Creature* owner_, int kind_, const Vector3f* position = nullptr,
                uint8_t slots = kCreatureSoundSlots, ManagerCheck check = ManagerCheck::Required);
    ~CreatureObj() override;

    CastType getCastType() const override { return CastType::Plain; }
    void frameWork() override {
        ++frames;
        Creature::frameWork();
    }
    // Starts through the rules; the record answers (never null), holding
    // the started sound or null.
    SoundHandle* startSound(uint32_t id, uint32_t info);

    int kind;
    int frames = 0;
    int sounds = 0;
    uint32_t lastSound = 0;
    uint32_t lastFlag = 0;
    SoundHandle handle;
    // The last sounds asked for, newest last, so that a frame's several
    // sounds can be told apart.
    static constexpr int kRecent = 8;
    uint32_t recent[kRecent] = {};
    // How many of the last kRecent starts were `id`.
    int recentStarts(uint32_t id) const;

protected:
    // The counts and the recent starts of an asked-for sound.
    void noteAsked(uint32_t id, uint32_t info);
};

// The animated kind's library part: the library's animation starts come
// back to the creature's checks.
class AnimePart : public SoundPart<QAIAnimeSound> {
public:
    using SoundPart<QAIAnimeSound>::SoundPart;
    QAISound* startAnimSound(uint32_t id, QAISound** handle, const pc_vec3* position, uint8_t camera) override;
    QAISound* startLibraryAnimSound(uint32_t id, QAISound** handle, const pc_vec3* position, uint8_t camera) {
        return QAIAnimeSound::startAnimSound(id, handle, position, camera);
    }
};

// A creature whose sounds follow its animation frames.
class CreatureAnime : public CreatureWith<AnimePart> {
public:
    CreatureAnime(Game::Creature* owner_, const Vector3f* position, uint8_t slots);

    CastType getCastType() const override { return CastType::Anime; }
    // Visibility changes, then the animation's sounds.
    void frameWork() override;
    void exec() override;
    virtual void onBecomeVisible() {}
    virtual void onBecomeHidden() {}
    // Every animation-frame sound, with the view and scene checks.
    virtual QAISound* startAnimSound(uint32_t id, QAISound** slot, const pc_vec3* position, uint8_t listener);
    // New animation sound data (null for none) played in `direction` (+1
    // forward, -1 backward) over the frame range; the same data again
    // changes nothing.
    void setAnimSound(const void* data, uint32_t size, int32_t direction, float startFrame, float endFrame);

    bool visible = false;

private:
    const void* animData = nullptr;
};

// The creature sound objects that have sounds, in the order their first
// sounds started.
class ObjMgr {
public:
    ObjMgr() = default;
    ObjMgr(const ObjMgr&) = delete;
    ObjMgr& operator=(const ObjMgr&) = delete;
    // The scene is told to forget the manager; the objects still listed
    // stop their sounds and leave (the creatures own their objects, so a
    // sound of theirs never ends where no manager takes it out).
    ~ObjMgr();

    // Into the list once; one that is in it stays where it is.
    void add(Creature* object);
    // Out of the list; one that is not in it changes nothing.
    void unlink(Creature* object);
    bool contains(const Creature* object) const { return object->parent == &list; }
    int count() { return list.getChildCount(); }
    // Once a frame from the object scene: the listener step of every
    // object in the list, in list order.
    void exec();

    CNode list;
    // The object scene that steps the manager; null until one attaches.
    Scene_Objects* objectsScene = nullptr;
};

// The game's manager; null until a section makes it.
extern ObjMgr* objMgr;

// The effects' start and release hooks: the creature sound object an
// owner record stands for, or null.
inline Creature* soundObjectOf(const QAIOwnerObject* owner) {
    return owner && owner->soundObject ? static_cast<Creature*>(owner->soundObject) : nullptr;
}

template <class Library>
SoundPart<Library>::SoundPart(Creature& creature_, const pc_vec3* position, uint8_t slots)
    : Library(position, nullptr, slots), creature(creature_) {
    this->mOwner.soundObject = &creature;
}

template <class Library>
SoundPart<Library>::~SoundPart() {
    this->mOwner.soundObject = nullptr;
    creature.removeFromParent();
}

template <class Library>
QAISound* SoundPart<Library>::startSound(uint32_t id, uint32_t info) {
    return creature.startCreatureSound(SoundStartArg{&creature, id, info});
}

} // namespace ZSM
