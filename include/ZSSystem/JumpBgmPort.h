// Where a jump sequence's requests wait for the beat: request A is taken on
// any beat, request B only on a beat whose flag is set, and the value
// latched on the beat waits for the sequence to take it. Requests come from
// the main thread, the latch from the audio thread, so each value has its
// own lock; while the hold runs new requests are ignored.
#pragma once

#include <cstdint>

#include "pc_port/bramlow_stubs/os/os_mutex.h"

namespace ZSSystem {

class SeqBase;

class JumpBgmPort {
public:
    static constexpr int16_t kNone = -1;

    explicit JumpBgmPort(SeqBase* ownerSeq);
    ~JumpBgmPort();
    JumpBgmPort(const JumpBgmPort&) = delete;
    JumpBgmPort& operator=(const JumpBgmPort&) = delete;

    void requestOnBeat(int16_t value);
    void requestOnFlaggedBeat(int16_t value);
    void requestLatched(int16_t value);
    // On a beat: request B when the beat's flag is set and B waits, else
    // request A when it waits.
    void latchOnBeat(bool flaggedBeat);
    // The latched value made the current jump (kNone when nothing is
    // latched); the caller resets its directors.
    int16_t takeLatched();
    int16_t readJump();
    void setJump(int16_t value);
    // Starts a hold of `frames` when none runs; the hold before.
    int32_t setRequestHold(int32_t frames);
    void countHoldDown();

    int16_t requestA = kNone;
    int16_t requestB = kNone;
    int16_t currentJump = 0;
    int16_t latched = kNone;
    SeqBase* owner;
    int32_t hold = 0;
    int32_t lastTaken = 0;
    pc_os_mutex_record lockA{};
    pc_os_mutex_record lockB{};
    pc_os_mutex_record lockC{};
    pc_os_mutex_record lockD{};
};

} // namespace ZSSystem
