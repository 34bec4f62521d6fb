// How a game object owns its sounds: a fixed number of slots and a position.
// A start picks a slot (the one already playing the id, a free one, or the
// one playing the least important sound) and goes through the interface
// root. `QAInter::Object` also works out its sounds' place once per frame
// and, when it is released, lets flagged effects finish where it stood.
// `QAIAnimeSound` plays sounds keyed to animation frames.
#pragma once

#include <cstdint>

#include "QSystem/QAudio/QAISound.h"
#include "QSystem/QKernel/QKRDisposer.h"
#include "pc_port/bramlow_stubs/pc_mtx.h"

class QKRHeap;

namespace QAInter {

class ObjectBase : public QKRDisposer {
public:
    // A null heap means the current heap; a null or -1 position means none.
    ObjectBase(const pc_vec3* position, QKRHeap* heap, uint8_t slotCount);
    ~ObjectBase() override;
    ObjectBase(const ObjectBase&) = delete;
    ObjectBase& operator=(const ObjectBase&) = delete;

    virtual QAISound* startSound(uint32_t id, uint32_t fadeFrames);
    virtual QAISound* startSoundInSlot(int slot, uint32_t id, uint32_t fadeFrames);
    virtual QAISound* startSoundInHandle(QAISound** handle, uint32_t id, uint32_t fadeFrames);
    virtual void stopAll();
    virtual void stopById(uint32_t id, uint32_t fadeFrames);
    virtual void enable() { mEnabled = 1; }
    virtual void disable();
    virtual void dispose();
    virtual QAISound** findFreeSlot();
    virtual QAISound** findSlotById(uint32_t id);
    virtual void stopSlot(int slot, uint32_t fadeFrames);

    int getFreeSlotIndex();
    int getSlotIndexById(uint32_t id);
    bool hasPosition() const;
    uint8_t getSlotCount() const { return mSlotCount; }
    QAISound* getSlot(int slot) const { return slot >= 0 && slot < mSlotCount ? mSlots[slot] : nullptr; }
    void setReservedMask(uint32_t mask) { mReservedMask = mask; }
    bool isEnabled() const { return mEnabled != 0; }
    const pc_vec3* getPosition() const { return hasPosition() ? mPosition : nullptr; }
    void setPosition(const pc_vec3* position) { mPosition = position; }

protected:
    enum class ReservedSlots : bool { Considered = true, Passed = false };
    // What a start hands the root about where the sound is.
    virtual QAIPositionRecord positionRecord(const pc_vec3* position);
    QAISound* startInto(QAISound** handle, uint32_t id, uint32_t fadeFrames, const pc_vec3* position);
    // Steps 1-3 of a start: the slot to use, or null when none may be had.
    QAISound** chooseSlot(uint32_t id, ReservedSlots reserved);
    bool isReserved(int slot) const { return slot < 32 && (mReservedMask >> slot & 1u) != 0; }
    void freeSlots();

    uint8_t mEnabled = 1;
    uint8_t mSlotCount = 0;
    QAISound** mSlots = nullptr;
    uint32_t mReservedMask = 0;
    const pc_vec3* mPosition = nullptr;
    QKRHeap* mSlotHeap = nullptr;
};

class Object : public ObjectBase {
public:
    Object(const pc_vec3* position, QKRHeap* heap, uint8_t slotCount);
    // Flagged effects are handed on as in a release; the rest stop.
    ~Object() override;

    QAISound* startSound(uint32_t id, uint32_t fadeFrames) override;
    void disable() override { release(); }
    // Sequences and streams stop; effects with the finish-in-place flag
    // go on at the object's last place for a while; other sounds stop.
    virtual void release();
    // Once per frame: the place of the sounds seen from camera 0.
    virtual void updatePosition();

    const pc_vec3& getRelativePosition() const { return mRelative; }
    float getDistance() const { return mDistance; }
    float getPan() const { return mOwner.pan; }
    float getSurround() const { return mOwner.surround; }
    // The record the object's sounds name as their owner.
    const QAIOwnerObject* getOwnerRecord() const { return &mOwner; }

protected:
    QAIPositionRecord positionRecord(const pc_vec3* position) override;

    pc_vec3 mRelative = {0.0f, 0.0f, 0.0f};
    float mDistance = 0.0f;
    // The object's own pan (0..1) and surround (0..127) that its sounds read.
    QAIOwnerObject mOwner;
};

// value from inMin..inMax onto outMin..outMax; limited to the output range
// (in either order of its bounds) unless told not to.
enum class Clamp : bool { Limit = false, None = true };
float linearTransform(float value, float inMin, float inMax, float outMin, float outMax, Clamp clamp = Clamp::Limit);
// An exponential curve of strength k (mode 1 rising, 0 falling, other modes
// linear), then limited, the upper bound first. k must not be 0.
float curveTransform(float value, float inMin, float inMax, float k, float outMin, float outMax, int mode);
// The interface's generator: a value in [0, 1).
float getRandom();
float getRandomSpread(float scale, float power, float threshold);

} // namespace QAInter

// Finish-in-place effects of released objects: each node keeps one sound,
// a copy of where its object was and a countdown.
struct QAIAutoStopNode {
    QAIAutoStopNode* previous = nullptr;
    QAIAutoStopNode* next = nullptr;
    QAISound* sound = nullptr;
    pc_vec3 position = {0.0f, 0.0f, 0.0f};
    int32_t countdown = 0;
};

// One entry of animation sound data, as the sound layer hands it over.
struct QAIAnimeSoundEntry {
    enum Flag : uint32_t {
        kNotBackward = 0x1,
        kNotForward = 0x2,
        kStopAtDataChange = 0x4,
        kOnlyOnLoop = 0x8,
        kStopPastEnd = 0x10,
        kKeepWhileStill = 0x20,
    };
    uint32_t id = 0;
    float startFrame = 0.0f;
    float endFrame = 0.0f;
    float pitch = 1.0f;
    uint32_t flags = 0;
    uint8_t volume = 127;
    int8_t pitchChange = 0;
    uint8_t loopNumber = 0;
    uint8_t pan = 64;
    int8_t volumeChange = 0;
};

// Animation sound data in host byte order: an 8-byte header whose first 16
// bits count the entries, then 32 bytes per entry in rising start frame.
class QAIAnimeSoundData {
public:
    static constexpr uint32_t kHeaderBytes = 8;
    static constexpr uint32_t kEntryBytes = 32;

    // Empty (and one log line) when the bytes cannot hold what they count.
    static QAIAnimeSoundData read(const void* bytes, uint32_t size);
    bool empty() const { return mCount == 0; }
    uint16_t count() const { return mCount; }
    QAIAnimeSoundEntry entry(int index) const;

private:
    const uint8_t* mBytes = nullptr;
    uint16_t mCount = 0;
};

class QAIAnimeSound : public QAInter::Object {
public:
    enum AnimeState : uint8_t { kNone = 0, kPlayingEntry = 1, kLeftPlaying = 2 };
    enum Direction : int32_t { kBackward = -1, kForward = 1 };

    QAIAnimeSound(const pc_vec3* position, QKRHeap* heap, uint8_t slotCount);
    ~QAIAnimeSound() override;

    void stopSlot(int slot, uint32_t fadeFrames) override;
    virtual void startNextEntry(const pc_vec3* position, float speed, uint8_t camera);
    virtual QAISound* startAnimSound(uint32_t id, QAISound** handle, const pc_vec3* position, uint8_t camera);
    virtual void updateAnimSound(QAISound* sound, const QAIAnimeSoundEntry& entry, float speed);

    // The data's size bounds every read of it.
    void setAnimData(const void* data, uint32_t size, int32_t direction, float startFrame, float endFrame);
    void playActorAnimSound(const pc_vec3* position, float frame, float speed, uint8_t camera);
    int findEntryAtOrAfter(float frame) const;
    int findEntryAfter(float frame) const;

    uint8_t getAnimeState(int slot) const { return slot >= 0 && slot < mSlotCount ? mAnimeStates[slot] : 0; }
    int32_t getLoopCount() const { return mLoopCount; }
    int32_t getDataCounter() const { return mDataCounter; }
    int32_t getStartIndex() const { return mStartIndex; }
    int32_t getEndIndex() const { return mEndIndex; }

private:
    bool hasEntry(int slot) const { return mAnimeStates[slot] != kNone; }
    bool entrySkipped(const QAIAnimeSoundEntry& e) const;
    bool insideWindow(const QAIAnimeSoundEntry& e, float frame) const;
    void followPlayingSlot(int slot, const pc_vec3* position, float frame, float speed, uint8_t camera);
    void leaveOldSlots();

    uint8_t* mAnimeStates = nullptr;
    // A copy per slot of the entry it plays: the data may change under it.
    QAIAnimeSoundEntry* mEntries = nullptr;
    int32_t mDirection = kForward;
    int32_t mStartIndex = 0;
    int32_t mEndIndex = 0;
    int32_t mDataCounter = 0;
    int32_t mLoopCount = 0;
    float mLastFrame = 0.0f;
    float mSpeed = 1.0f;
    QAIAnimeSoundData mData;
    bool mHaveData = false;
};

// A bare node of the audio utilities: named at construction, keeps nothing.
class QADHioNode {
public:
    explicit QADHioNode(const char*) {}
    virtual ~QADHioNode() = default;
};
