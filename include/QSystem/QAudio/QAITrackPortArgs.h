// The bridge from the main thread's sound values to the tracks on the audio
// thread: each track of a sequence slot has an argument record the managers
// write, and a port command that copies the changed values into the track's
// outer parameter record at the next sub-frame.
#pragma once

#include <cstddef>
#include <cstdint>

#include "QSystem/QAudio/QASDspVoiceSlot.h"
#include "QSystem/QAudio/QASTrack.h"

class QAISequence;

// Changed bits of a record.
namespace QAIPortBit {
enum : uint32_t {
    kVolume = 0x01,
    kPitch = 0x02,
    kPan = 0x04,
    kEffectSend = 0x08,
    kSurround = 0x10,
    kStopMark = 0x40,
    kTempo = 0x80,
    kAllChild = 0x7F,
    kAllRoot = 0xFF,
};
} // namespace QAIPortBit

// The managers' names for the record's fields: bit (type - 3) is the changed
// bit of types 3-7.
enum class QAIPortArg : uint32_t {
    kChangedBits = 2,
    kVolume = 3,
    kPitch = 4,
    kPan = 5,
    kEffectSend = 6,
    kSurround = 7,
    kUnread = 8,
    kStopMark = 9,
    kTempo = 10,
};

struct QAISeqSlot;

struct QAITrackPortArgs {
    QASTrack* track;
    QASTrack* root;
    uint32_t trackNumber;
    uint32_t changedBits;
    float volume;
    float pitch;
    float pan;
    float effectSend;
    float surround;
    uint32_t unread;
    uint32_t stopMark;
    float tempo;
    uint8_t unreadTail[40];
    QASPortCmd command;

    static constexpr uint32_t kTwoLevel = 0x800;

    static void attach(QAISeqSlot* slot, QASTrack* root, uint32_t index, uint32_t mask);
    static void attachRoot(QAISeqSlot* slot);
    static void attachChildren(QAISeqSlot* slot);
    static void setFloat(QAISeqSlot* slot, uint32_t index, QAIPortArg type, float value);
    static void setInt(QAISeqSlot* slot, uint32_t index, QAIPortArg type, int32_t value);
    static uint32_t getStartedStatus(QASTrack* root);
    static QASTrack* findChildTrack(QAISequence* sequence, uint32_t trackNumber);
    // The track a number names below a root (two-level: child n & 15 of the
    // root's child n >> 4); the root itself for `rootNumber`.
    static QASTrack* resolve(QASTrack* root, uint32_t number, uint32_t rootNumber);
    // The record's byte at `offset` takes `bits` (the managers address
    // fields by computed offsets).
    void storeAt(uint32_t offset, uint32_t bits);
};
static_assert(offsetof(QAITrackPortArgs, root) == 8);
static_assert(offsetof(QAITrackPortArgs, trackNumber) == 16);
static_assert(offsetof(QAITrackPortArgs, changedBits) == 20);
static_assert(offsetof(QAITrackPortArgs, volume) == 24);
static_assert(offsetof(QAITrackPortArgs, surround) == 40);
static_assert(offsetof(QAITrackPortArgs, stopMark) == 48);
static_assert(offsetof(QAITrackPortArgs, tempo) == 52);
static_assert(offsetof(QAITrackPortArgs, command) == 96);

// The port command function: runs on the audio thread with the block that
// starts at the record's root pointer.
void setSePortParameter(void* block);

// The part of a sequence slot that the port arguments and the sound-effect
// manager use; the sequence manager owns the slot.
struct QAISeqSlot {
    static constexpr int kMaxTracks = 32;
    QAISequence* sequence = nullptr;
    uint8_t pendingMuteMode = 0;
    uint8_t pendingMuteValue = 0;
    uint8_t pauseByte = 0;
    // 1 while an asynchronous read for the slot runs.
    uint8_t loading = 0;
    uint8_t index = 0;
    // The sequence data in use.
    const uint8_t* buffer = nullptr;
    uint32_t bufferSize = 0;
    uint32_t attachedTracks = 0;
    uint32_t flags = 0;
    // Old-layout writes: the sound-effect sequence's slot always.
    bool oldLayout = false;
    bool twoLevel = false;
    // Combined values of the whole sequence and per child track.
    float volume = 1.0f, pitch = 1.0f, pan = 0.5f, effectSend = 0.0f, surround = 0.0f, tempo = 1.0f;
    float trackVolume[kMaxTracks] = {}, trackPitch[kMaxTracks] = {}, trackPan[kMaxTracks] = {},
          trackEffectSend[kMaxTracks] = {}, trackSurround[kMaxTracks] = {};
    uint8_t trackFlags[kMaxTracks] = {};
    uint8_t stopMarks[kMaxTracks] = {};
    uint32_t dirtyMask[kMaxTracks + 1] = {};
    QAITrackPortArgs portArgs[kMaxTracks + 1] = {};

    QAISeqSlot();
    QASTrack* rootTrack() const;
    // The count of child records (the root's record follows them).
    static uint32_t trackCount();
};
