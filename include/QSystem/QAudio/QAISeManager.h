// The sound-effect manager: ranks each category's requests every frame by
// priority and distance, gives the best the category's slots (tracks of the
// sound-effect sequence), starts them through their track ports, pushes
// their values and takes them off again; it also dips the music.
#pragma once

#include <cstdint>

#include "QSystem/QAudio/QAISound.h"

struct QAISeqSlot;
class QASTrack;

// The values last pushed to one slot's track.
struct QAISeSlotRecord {
    uint8_t unread = 255;
    float volume = 1.0f;
    float pitch = 1.0f;
    float effectSend = 0.0f;
    float pan = 0.5f;
    float surround = 0.0f;
};

class QAISeManager {
public:
    static constexpr int kCategories = 16;
    static constexpr int kMaxSlotsPerCategory = 16;
    enum DropCause : uint32_t { kDropStarted = 0, kDropMuted = 1, kDropLimit = 2, kDropNoHandle = 3 };
    // The marker a caller leaves in its handle to ask for any matching sound.
    static QAISound* anyHandle() { return reinterpret_cast<QAISound*>(uintptr_t(1)); }

    static void init();
    static bool exists();
    static void startSe(QAISound** handle, const QAIPositionRecord* position, uint32_t id, uint32_t fadeFrames,
                        uint8_t camera, const QAISoundInfo* info);
    static void fadeOutSe(QAISound* sound, uint32_t frames);
    static void releaseSe(QAISound* sound);
    static void processFrame();
    static void sortIfPlaying();
    static void advanceMoveParams();
    static void sortCategories();
    static void processSlots();
    static void pushSlotParameters(QAISe* sound, uint32_t slot);
    static void setSlotPortArg(QAISeqSlot* slot, uint32_t track, uint32_t type, float value);
    static void startDip(uint32_t slot);
    static void releaseDip(QAISound* sound);
    static uint8_t getCategory(uint32_t id) { return uint8_t(id >> 12); }

    // The handle of the sequence whose tracks play the effects, and its slot.
    static QAISound*& seSequenceHandle();
    static QAISeqSlot* seSequenceSlot();
    static void setSeSequenceSlot(QAISeqSlot* slot);
    // The root track of the sequence in the sound-effect slot, for the
    // audio thread: the main thread publishes it whenever the slot or the
    // sequence in it changes (and once more each frame), so that a channel
    // callback may tell an effect's track tree from the music's without
    // reading the main thread's records. Null while none plays effects.
    static const QASTrack* effectsRoot();
    static bool isEffectsRoot(const void* track);
    static void publishEffectsRoot();
    // The music's sequence slots, which the dip lowers (the sound-effect
    // sequence's own slot among them is passed over).
    static void setSequenceSlots(QAISeqSlot* const* slots, uint32_t count);
    static uint32_t sequenceSlotCount();
    static QAISeqSlot* sequenceSlot(uint32_t index);

    static uint8_t categoryCount();
    static uint8_t slotCount(uint32_t category);
    // Table 0's count of a category, at most 16 (one log line above).
    static uint8_t clampedSlotCount(uint32_t category);
    static uint8_t positionLimit(uint32_t category);
    static uint32_t firstSlot(uint32_t category);
    static QAISoundPool& pool(uint32_t category);
    static QAISound* slotSound(uint32_t category, uint32_t k);
    static QAISeSlotRecord& slotRecord(uint32_t slot);
    static uint8_t* muteBytes();
    static float* volumeFactors();
    static uint32_t dipMask();
    // The port address word of slot c's track in the sound-effect sequence.
    static uint32_t slotPortAddress(uint32_t slot, uint32_t port);

    static void resetForTests();
};
