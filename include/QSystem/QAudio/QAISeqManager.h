// The sequence manager: plays sequences (music, jingles and the sequence
// whose tracks play the sound effects) in a fixed number of slots. A start
// takes a handle into the slot its info record names, replacing a sequence
// of lower priority; the manager gets the sequence's data (from the sound
// layer's callback, or from its own stay and auto buffers read out of the
// sequence archive), sets it up on the handle's root track and starts it,
// and every frame carries the handle's values to the tracks as port
// arguments.
#pragma once

#include <cstddef>
#include <cstdint>

#include "QSystem/QAudio/QAISound.h"
#include "QSystem/QAudio/QAITrackPortArgs.h"

class QKRArchive;

// One buffer of sequence data: an auto buffer (reused by age) or a stay
// buffer (kept for the program's life).
struct QAISeqBuffer {
    enum State : uint8_t { kIdle = 0, kReading = 1 };
    static constexpr int32_t kNoNumber = -1;
    static constexpr int32_t kUnlocked = -1;
    uint8_t state = kIdle;
    uint8_t* buffer = nullptr;
    int32_t number = kNoNumber;
    uint32_t age = 0;
    int32_t lock = kUnlocked;
};

class QAISeqManager {
public:
    enum SeqState : uint8_t { kFree = 0, kReading = 1, kReady = 2, kSetUp = 3, kPlaying = 4, kFading = 5 };
    enum SlotFlag : uint32_t { kLoadRequested = 0x1, kStopRequested = 0x2 };
    enum InfoFlag : uint32_t {
        kExclusive = 0x1,
        kNotDucked = 0x2,
        kStay = 0x10,
        kAuto = 0x20,
        kReadAtOnce = 0x40,
    };
    enum CallbackCommand : uint32_t { kGiveBuffer = 0, kReadFinished = 1, kBufferUnused = 2 };
    // The buffer index a sequence records for a stay buffer, and none.
    static constexpr uint8_t kStayBuffer = 255;
    static constexpr uint8_t kNoBuffer = 254;
    static constexpr int32_t kNoWaveWait = -1;
    static constexpr uint32_t kAnyWave = 0xFF00FF00u;
    static constexpr uint32_t kDuckFrames = 10;
    static constexpr uint8_t kDuckSlot = 10;
    static constexpr uint8_t kFadeSlot = QAISound::kSlotOverride;

    // Command 0 gives a buffer for a data number and sets `mustRead` to 1
    // when the data must still be read into it; 1 says the read into it has
    // finished; 2 that the sequence no longer uses it.
    using SeqCallback = uint8_t* (*)(uint32_t command, uint32_t dataNumber, QAISequence* sequence, uint32_t* mustRead);

    // Where a data number is resident.
    struct Found {
        enum Kind : uint8_t { kNone, kBeingRead, kInAutoBuffer, kInStayBuffer } kind = kNone;
        uint8_t* buffer = nullptr;
        uint32_t index = 0;
    };

    static void init();
    static void initBuffers(uint32_t stayCount, uint32_t stayAreaSize, uint32_t autoCount, uint32_t autoSize);
    static bool exists();

    static void storeSeqBuffer(QAISound** handle, const QAIPositionRecord* position, uint32_t id, uint32_t fadeFrames,
                               uint8_t camera, const QAISoundInfo* info);
    static void stopSeq(QAISequence* sequence, uint32_t frames);
    static void releaseSeq(QAISequence* sequence);
    // Every slot's sequence stopped at once (the end of a shutdown fade).
    static void stopAll();
    static void processFrame();
    static void readSeqData();
    static void updateSlot(QAISeqSlot* slot);

    static void setArchivePointer(QKRArchive* archive);
    static QKRArchive* getArchivePointer();
    static void buildArchivePath(char* out, size_t capacity);
    static void setSeqCallback(SeqCallback callback);
    static QAISeqSlot* getSlot(uint32_t index);
    static uint32_t getSlotCount();
    // The handle a start without a caller's handle uses.
    static QAISound** defaultHandle(uint32_t slot);

    static Found findBuffer(int32_t number);
    static void unlockAutoBuffer(uint32_t index);
    static uint32_t chooseAutoBuffer();
    static uint8_t* claimAutoBuffer(uint32_t index, int32_t number);
    static uint8_t* allocStayBuffer(uint32_t size, int32_t number);
    static QAISeqBuffer* getAutoBuffer(uint32_t index);
    static QAISeqBuffer* getStayBuffer(uint32_t index);
    static uint32_t getAutoBufferCount();
    static uint32_t getClaimCounter();
    static uint32_t getStayUsedCount();
    static void setAutoBufferState(uint32_t index, uint8_t state);

    // Read completions: the tag carries the slot, the buffer and the data
    // number.
    static void onBufferLoaded(uint32_t tag);
    static void onCallbackLoaded(uint32_t slot);
    static uint32_t makeReadTag(uint32_t slot, uint32_t bufferIndex, bool stay, uint32_t dataNumber);

    static void resetForTests();
};
