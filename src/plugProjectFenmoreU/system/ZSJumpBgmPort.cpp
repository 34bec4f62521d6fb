// A jump sequence's requests and the value latched on the beat, each behind
// its own lock: the main thread asks and counts the hold, the audio thread
// latches on the beat and takes the latch when the sequence asks.
#include "ZSSystem/JumpBgmPort.h"

#include <initializer_list>

namespace ZSSystem {

namespace {

int16_t jumpPortRead(pc_os_mutex_record& lock, const int16_t& value) {
    PcOsMutexLock held(&lock);
    return value;
}

void jumpPortWrite(pc_os_mutex_record& lock, int16_t& value, int16_t next) {
    PcOsMutexLock held(&lock);
    value = next;
}

// The value moved out, leaving none; kNone when none waits.
int16_t jumpPortTake(pc_os_mutex_record& lock, int16_t& value) {
    PcOsMutexLock held(&lock);
    const int16_t taken = value;
    value = JumpBgmPort::kNone;
    return taken;
}

} // namespace

JumpBgmPort::JumpBgmPort(SeqBase* ownerSeq) : owner(ownerSeq) {
    for (pc_os_mutex_record* lock : {&lockA, &lockB, &lockC, &lockD}) pc_os_init_mutex(lock);
}

JumpBgmPort::~JumpBgmPort() { pc_os_forget_mutexes_in_range(&lockA, &lockD + 1); }

void JumpBgmPort::requestOnBeat(int16_t value) {
    if (hold == 0) jumpPortWrite(lockA, requestA, value);
}

void JumpBgmPort::requestOnFlaggedBeat(int16_t value) {
    if (hold == 0) jumpPortWrite(lockB, requestB, value);
}

void JumpBgmPort::requestLatched(int16_t value) {
    if (hold == 0) jumpPortWrite(lockD, latched, value);
}

void JumpBgmPort::latchOnBeat(bool flaggedBeat) {
    if (flaggedBeat) {
        const int16_t onFlagged = jumpPortTake(lockB, requestB);
        if (onFlagged != kNone) return jumpPortWrite(lockD, latched, onFlagged);
    }
    const int16_t onAny = jumpPortTake(lockA, requestA);
    if (onAny != kNone) jumpPortWrite(lockD, latched, onAny);
}

int16_t JumpBgmPort::takeLatched() {
    const int16_t value = jumpPortTake(lockD, latched);
    if (value == kNone) return kNone;
    jumpPortWrite(lockC, currentJump, value);
    lastTaken = value;
    return value;
}

int16_t JumpBgmPort::readJump() { return jumpPortRead(lockC, currentJump); }

void JumpBgmPort::setJump(int16_t value) { jumpPortWrite(lockC, currentJump, value); }

int32_t JumpBgmPort::setRequestHold(int32_t frames) {
    const int32_t before = hold;
    if (hold == 0) hold = frames;
    return before;
}

void JumpBgmPort::countHoldDown() {
    if (hold != 0) --hold;
}

} // namespace ZSSystem
