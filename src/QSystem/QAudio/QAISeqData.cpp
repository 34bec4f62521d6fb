// The sequence manager's data: a sequence's read from the archive or through
// the sound layer's callback, and the resident and automatic buffers it is
// read into, with their load completions.
#include "QSystem/QAudio/QAISeqManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "QSystem/QAudio/QAIBankWave.h"
#include "QSystem/QAudio/QAIBasic.h"
#include "QSystem/QAudio/QAIGlobalParameter.h"
#include "QSystem/QAudio/QAISeManager.h"
#include "QSystem/QAudio/QASKernel.h"
#include "QSystem/QAudio/QASLog.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "pc_port/bramlow_stubs/os/os_interrupt.h"
#include "qaiRootState.h"
#include "qaiSeqMgrState.h"

namespace {

// Turns a slot's load request into data its sequence can play. Each frame readSeqData offers the
// flagged slots to the callback path, or without a callback to the archive path, which first looks
// for a buffer that already holds the sequence's number. A read made at once leaves the sequence
// kReady; an asynchronous one leaves it kReading until a completion finds the slot again by its
// tag or index. Slots, buffers and counters live in the state behind seqMgr(), and a buffer's
// number, state and lock decide whether it can be shared, waited for or replaced.
constexpr uint32_t kNumberMask = 0x3FF;

// The cast is unchecked, so the archive set on the manager has to be a QKRMemArchive.
QKRMemArchive* memArchive() { return static_cast<QKRMemArchive*>(seqMgr().archive); }

// Buffers are matched by the low ten bits of the id alone: ids ending in 0x405 and 0x005 both give
// 5 and share a buffer.
int32_t bufferNumberOf(const QAISequence* seq) { return int32_t(seq->id & kNumberMask); }
uint32_t roundUp(uint64_t value) { return uint32_t((value + kBufferAlign - 1) / kBufferAlign * kBufferAlign); }

uint32_t entrySize(uint32_t number) { return QASResourceLoader::getResourceSize(memArchive(), uint16_t(number)); }

// ---- Reading data ----

void completeBufferRead(uint32_t, uintptr_t tag) { QAISeqManager::onBufferLoaded(uint32_t(tag)); }
void completeCallbackRead(uint32_t, uintptr_t slot) { QAISeqManager::onCallbackLoaded(uint32_t(slot)); }

// Clearing the request here ends the asking. A reader that returns before this call while the
// sequence keeps its slot is run again next frame.
void takeBuffer(QAISeqSlot* slot, const uint8_t* buffer, uint32_t size) {
    slot->flags &= ~QAISeqManager::kLoadRequested;
    slot->buffer = buffer;
    slot->bufferSize = size;
}

void readThroughCallback(QAISeqSlot* slot, QAISequence* seq, uint32_t number, uint32_t size) {
    SeqMgrState& s = seqMgr();
    uint32_t mustRead = 0;
    // The callback sets mustRead to 1 when its buffer still has to be filled from the archive;
    // with any other value the data counts as present. A null buffer ends the start.
    uint8_t* buffer = s.callback(QAISeqManager::kGiveBuffer, number, seq, &mustRead);
    if (!buffer) {
        seq->clearHolder();
        QAISeqManager::releaseSeq(seq);
        return;
    }
    if (mustRead != 1) {
        seq->state = QAISeqManager::kReady;
    } else if (seq->testInfoFlags(QAISeqManager::kReadAtOnce)) {
        QASResourceLoader::loadResource(memArchive(), uint16_t(number), buffer, size);
        seq->state = QAISeqManager::kReady;
    } else {
        // State, loading mark and buffer are in place before the read is issued, because the
        // completion tests for kReading and clears the mark.
        seq->state = QAISeqManager::kReading;
        slot->loading = 1;
        takeBuffer(slot, buffer, size);
        QASResourceLoader::loadResourceAsync(memArchive(), uint16_t(number), buffer, size, completeCallbackRead,
                                             slot->index);
        return;
    }
    takeBuffer(slot, buffer, size);
}

// An auto buffer for a sequence: a free or the oldest unlocked one; when
// every one is locked, those no slot plays any more are unlocked and the
// last of them is taken. The count when there is none.
uint32_t autoBufferFor() {
    SeqMgrState& s = seqMgr();
    uint32_t index = QAISeqManager::chooseAutoBuffer();
    if (index < s.autoCount) return index;
    // Reached only when no buffer is empty or unlocked. With buffers 0 to 2 locked for numbers 5,
    // 6 and 7 and only 6 still in a slot, 0 and 2 are unlocked and 2 is returned; 0 stays open for
    // the next choice.
    for (uint32_t b = 0; b < s.autoCount; ++b) {
        QAISeqBuffer& buffer = s.autoBuffers[b];
        if (buffer.lock == QAISeqBuffer::kUnlocked) continue;
        bool used = false;
        for (uint32_t i = 0; i < s.slotCount; ++i)
            if (s.slots[i].sequence && bufferNumberOf(s.slots[i].sequence) == buffer.number) used = true;
        if (used) continue;
        buffer.lock = QAISeqBuffer::kUnlocked;
        index = b;
    }
    return index;
}

void readIntoBuffer(QAISeqSlot* slot, QAISequence* seq, uint8_t* target, uint32_t index, bool stay, uint32_t number,
                    uint32_t size) {
    SeqMgrState& s = seqMgr();
    if (seq->testInfoFlags(QAISeqManager::kReadAtOnce)) {
        QASResourceLoader::loadResource(memArchive(), uint16_t(number), target, size);
        seq->state = QAISeqManager::kReady;
        takeBuffer(slot, target, size);
        return;
    }
    // For an auto buffer the kReading state makes findBuffer answer kBeingRead, so a second slot
    // wanting the same number waits rather than playing half-filled data.
    seq->state = QAISeqManager::kReading;
    (stay ? s.stayBuffers[index] : s.autoBuffers[index]).state = QAISeqBuffer::kReading;
    slot->loading = 1;
    takeBuffer(slot, target, size);
    QASResourceLoader::loadResourceAsync(memArchive(), uint16_t(number), target, size, completeBufferRead,
                                         QAISeqManager::makeReadTag(slot->index, index, stay, number));
}

void readFromArchive(QAISeqSlot* slot, QAISequence* seq, uint32_t number, uint32_t size) {
    SeqMgrState& s = seqMgr();
    // The loading mark outlives a sequence stopped during its read. Its successor in the slot
    // waits here, request still raised, until onBufferLoaded clears the mark.
    if (slot->loading) return;
    const int32_t bufferNumber = bufferNumberOf(seq);
    const QAISeqManager::Found found = QAISeqManager::findBuffer(bufferNumber);
    if (found.kind == QAISeqManager::Found::kBeingRead) return;
    if (found.kind == QAISeqManager::Found::kInAutoBuffer || found.kind == QAISeqManager::Found::kInStayBuffer) {
        if (found.kind == QAISeqManager::Found::kInAutoBuffer) {
            // Claiming a buffer again under the same number reads nothing; it renews the age and
            // the lock, so the buffer is not picked for replacement while in use.
            QAISeqManager::claimAutoBuffer(found.index, bufferNumber);
            seq->bufferIndex = uint8_t(found.index);
        } else {
            seq->bufferIndex = QAISeqManager::kStayBuffer;
        }
        seq->state = QAISeqManager::kReady;
        takeBuffer(slot, found.buffer, size);
        return;
    }
    const bool wantsStay = seq->testInfoFlags(QAISeqManager::kStay);
    if (wantsStay) {
        // Taken before the allocation, which raises stayUsed: this is the index of the buffer
        // about to be handed out.
        const uint32_t stayIndex = s.stayUsed;
        if (uint8_t* target = QAISeqManager::allocStayBuffer(size, bufferNumber)) {
            seq->bufferIndex = QAISeqManager::kStayBuffer;
            readIntoBuffer(slot, seq, target, stayIndex, true, number, size);
            return;
        }
        // With kAuto as well, a sequence that finds no stay room falls through to the auto
        // buffers; without it the start ends here.
        if (!seq->testInfoFlags(QAISeqManager::kAuto)) {
            seq->clearHolder();
            QAISeqManager::releaseSeq(seq);
            return;
        }
    }
    const uint32_t index = autoBufferFor();
    // The size must be strictly below autoSize: with 4096, an entry of 4095 bytes fits and one of
    // 4096 is refused.
    if (index >= s.autoCount || size >= s.autoSize) {
        stopAtOnce(seq);
        return;
    }
    uint8_t* target = QAISeqManager::claimAutoBuffer(index, bufferNumber);
    seq->bufferIndex = uint8_t(index);
    readIntoBuffer(slot, seq, target, index, false, number, size);
}

} // namespace

// ---- The frame's reads ----

void QAISeqManager::readSeqData() {
    SeqMgrState& s = seqMgr();
    for (uint32_t i = 0; i < s.slotCount; ++i) {
        QAISeqSlot* slot = &s.slots[i];
        QAISequence* seq = slot->sequence;
        if (!seq || !(slot->flags & kLoadRequested)) continue;
        const uint32_t number = dataNumberOf(seq);
        const uint32_t size = entrySize(number);
        if (s.callback)
            readThroughCallback(slot, seq, number, size);
        else
            readFromArchive(slot, seq, number, size);
    }
}

// ---- Buffers ----

QAISeqManager::Found QAISeqManager::findBuffer(int32_t number) {
    // Auto buffers are searched before stay buffers, and of the latter only those already handed
    // out. A stay hit reports kStayBuffer in place of its position.
    SeqMgrState& s = seqMgr();
    for (uint32_t i = 0; i < s.autoCount; ++i) {
        const QAISeqBuffer& b = s.autoBuffers[i];
        if (b.number != number) continue;
        if (b.state == QAISeqBuffer::kReading) return Found{Found::kBeingRead, nullptr, i};
        return Found{Found::kInAutoBuffer, b.buffer, i};
    }
    for (uint32_t i = 0; i < s.stayUsed; ++i)
        if (s.stayBuffers[i].number == number) return Found{Found::kInStayBuffer, s.stayBuffers[i].buffer, kStayBuffer};
    return Found{};
}

void QAISeqManager::unlockAutoBuffer(uint32_t index) {
    SeqMgrState& s = seqMgr();
    // Only the lock goes. Number and data remain, so findBuffer can still serve the same sequence
    // until another number claims the buffer.
    if (index < s.autoCount) s.autoBuffers[index].lock = QAISeqBuffer::kUnlocked;
}

// Empty buffers come first, then the unlocked one with the smallest age: of ages 7, 4 and 9 the 4
// is taken. The result is autoCount when all are locked, so callers must compare before indexing.
uint32_t QAISeqManager::chooseAutoBuffer() {
    SeqMgrState& s = seqMgr();
    for (uint32_t i = 0; i < s.autoCount; ++i)
        if (s.autoBuffers[i].number == QAISeqBuffer::kNoNumber) return i;
    uint32_t best = s.autoCount;
    for (uint32_t i = 0; i < s.autoCount; ++i) {
        if (s.autoBuffers[i].lock != QAISeqBuffer::kUnlocked) continue;
        if (best == s.autoCount || s.autoBuffers[i].age < s.autoBuffers[best].age) best = i;
    }
    return best;
}

uint8_t* QAISeqManager::claimAutoBuffer(uint32_t index, int32_t number) {
    SeqMgrState& s = seqMgr();
    if (index >= s.autoCount) return nullptr;
    QAISeqBuffer& b = s.autoBuffers[index];
    b.number = number;
    // One counter value serves as age and lock. Later claims get larger ages, and for the lock the
    // choice only tests whether it equals kUnlocked.
    b.age = s.claimCounter;
    b.lock = int32_t(s.claimCounter);
    ++s.claimCounter;
    return b.buffer;
}

uint8_t* QAISeqManager::allocStayBuffer(uint32_t size, int32_t number) {
    SeqMgrState& s = seqMgr();
    if (s.stayUsed >= s.stayCount || !s.stayArea) return nullptr;
    QAISeqBuffer& b = s.stayBuffers[s.stayUsed];
    // Summed in 64 bits so a huge size cannot wrap. A block ending exactly at the end is refused
    // too: offset 4000 plus 96 in an area of 4096 fails.
    if (!b.buffer || uint64_t(b.buffer - s.stayArea) + size >= s.stayAreaSize) return nullptr;
    b.number = number;
    ++s.stayUsed;
    // The next buffer's start is fixed only now, from this one's end rounded up to kBufferAlign. A
    // start past the area is harmless, as the check above refuses it on the next call.
    if (s.stayUsed < s.stayCount)
        s.stayBuffers[s.stayUsed].buffer = s.stayArea + roundUp(uint64_t(b.buffer - s.stayArea) + size);
    return b.buffer;
}

QAISeqBuffer* QAISeqManager::getAutoBuffer(uint32_t index) {
    SeqMgrState& s = seqMgr();
    return index < s.autoCount ? &s.autoBuffers[index] : nullptr;
}
QAISeqBuffer* QAISeqManager::getStayBuffer(uint32_t index) {
    SeqMgrState& s = seqMgr();
    return index < s.stayCount ? &s.stayBuffers[index] : nullptr;
}
uint32_t QAISeqManager::getAutoBufferCount() { return seqMgr().autoCount; }
uint32_t QAISeqManager::getClaimCounter() { return seqMgr().claimCounter; }
uint32_t QAISeqManager::getStayUsedCount() { return seqMgr().stayUsed; }
void QAISeqManager::setAutoBufferState(uint32_t index, uint8_t state) {
    if (QAISeqBuffer* b = getAutoBuffer(index)) b->state = state;
}

uint32_t QAISeqManager::makeReadTag(uint32_t slot, uint32_t bufferIndex, bool stay, uint32_t dataNumber) {
    // Bits 0 to 7 hold the slot, 8 to 14 the buffer, 15 the stay mark and 16 to 25 the data
    // number. Slot 2, stay buffer 3 and number 5 give 0x58302.
    return (slot & 0xFF) + 256 * (bufferIndex & 0x7F) + (stay ? 0x8000u : 0u) + 65536 * (dataNumber & kNumberMask);
}

void QAISeqManager::onBufferLoaded(uint32_t tag) {
    SeqMgrState& s = seqMgr();
    const uint32_t slotIndex = tag & 0xFF;
    const uint32_t bufferIndex = (tag >> 8) & 0x7F;
    const bool stay = (tag & 0x8000) != 0;
    // The buffer turns idle whatever became of the slot, otherwise sequences waiting on its number
    // would never get it.
    if (QAISeqBuffer* b = stay ? getStayBuffer(bufferIndex) : getAutoBuffer(bufferIndex))
        b->state = QAISeqBuffer::kIdle;
    // 254 and 255 stand for reads without a slot, which cannot clash with the at most 16 real
    // ones. 254 unlocks its auto buffer when done; 255 leaves the lock.
    if (slotIndex >= 254) {
        if (slotIndex == 254 && !stay) unlockAutoBuffer(bufferIndex);
        return;
    }
    if (slotIndex >= s.slotCount) return;
    QAISeqSlot* slot = &s.slots[slotIndex];
    slot->loading = 0;
    QAISequence* seq = slot->sequence;
    // The slot may have changed hands during the read, so the state and the data number must both
    // match before the sequence counts as ready.
    if (seq && seq->state == kReading && dataNumberOf(seq) == ((tag >> 16) & kNumberMask)) {
        seq->state = kReady;
        return;
    }
    // Nobody is left to play the data, so the auto buffer becomes replaceable. A stay buffer has
    // no lock to give up and keeps its contents.
    if (!stay) unlockAutoBuffer(bufferIndex);
}

void QAISeqManager::onCallbackLoaded(uint32_t slotIndex) {
    SeqMgrState& s = seqMgr();
    if (slotIndex >= s.slotCount || !s.callback) return;
    QAISeqSlot* slot = &s.slots[slotIndex];
    slot->loading = 0;
    QAISequence* seq = slot->sequence;
    if (!seq) return;
    s.callback(kReadFinished, dataNumberOf(seq), seq, nullptr);
    // A sequence no longer waiting for the read has no use for the data, so the callback is told
    // the buffer is unused.
    if (seq->state == kReading)
        seq->state = kReady;
    else
        s.callback(kBufferUnused, dataNumberOf(seq), seq, nullptr);
}
