// The creature sound objects and the manager whose list holds them all. Only
// what the items drive is here: an object registers itself in the manager's
// list when it is made, plays the sounds started on it through the audio
// library's sound object at its creature's sound position (counting them),
// and leaves the list when the item managers unlink it.
#pragma once

#include <cstdint>

#include "CNode.h"
#include "QSystem/QAudio/QAIObject.h"
#include "Vector3.h"

namespace Game {
class Creature;
}

namespace ZSM {

// A creature's sound position as the audio library takes it: the same three
// floats.
inline const pc_vec3* soundPositionOf(const Vector3f* position) {
    static_assert(sizeof(Vector3f) == sizeof(pc_vec3) && alignof(Vector3f) == alignof(pc_vec3));
    return reinterpret_cast<const pc_vec3*>(position);
}

// The handle slots of a creature's sound object.
inline constexpr uint8_t kCreatureSoundSlots = 2;

// The sound-playing part of a creature's sound object.
class SoundObj {
public:
    virtual ~SoundObj() = default;
};

// What startSound answers: a handle of the started sound, here the object's
// own count of starts, with the volume and distance record last given to it
// (volume, the three distance values, then a spare 0).
struct SoundHandle {
    void setDistance(float volume_, float near_, float falloff_, float far_) {
        volume = volume_;
        distance[0] = near_;
        distance[1] = falloff_;
        distance[2] = far_;
        distance[3] = 0.0f;
    }
    uint32_t id = 0;
    float volume = 1.0f;
    float distance[4] = {};
};

class CreatureObj : public SoundObj, public CNode {
public:
    // Registers in the manager's list; without a manager the program stops.
    // The sounds follow `position`, the owner's sound position.
    CreatureObj(Game::Creature* owner_, int kind_, const Vector3f* position = nullptr,
                uint8_t slots = kCreatureSoundSlots);
    ~CreatureObj() override;

    void frameWork() {
        ++frames;
        audio.updatePosition();
    }
    // Starts the sound through the audio object; the record answers (null
    // never, so the callers' distance settings are kept).
    SoundHandle* startSound(uint32_t id, uint32_t flag);

    Game::Creature* owner;
    int kind;
    int frames = 0;
    int sounds = 0;
    uint32_t lastSound = 0;
    uint32_t lastFlag = 0;
    SoundHandle handle;
    // The audio library's object that plays the sounds.
    QAInter::Object audio;
    // The last sounds started, newest last, so that a frame's several
    // sounds can be told apart.
    static constexpr int kRecent = 8;
    uint32_t recent[kRecent] = {};
    // How many of the last kRecent starts were `id`.
    int recentStarts(uint32_t id) const;
};

// Every creature sound object of the game, in the order they were made.
class ObjMgr {
public:
    ObjMgr() = default;
    ObjMgr(const ObjMgr&) = delete;
    ObjMgr& operator=(const ObjMgr&) = delete;
    // Whatever is still registered leaves the list with the manager.
    ~ObjMgr();

    void add(CreatureObj* object) { list.add(object); }
    // Out of the list; one that is not in it changes nothing.
    void unlink(CreatureObj* object);
    bool contains(const CreatureObj* object) const;
    int count() { return list.getChildCount(); }

    CNode list;
};

// The game's manager; null until the sound layer makes it.
extern ObjMgr* objMgr;

} // namespace ZSM
