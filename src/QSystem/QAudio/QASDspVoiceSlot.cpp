/*
 * Shares a fixed table of DSP voices among sound owners by priority and age, and runs small queued
 * commands with interrupts off. Slot i stays bound to voice i from initTable on, which has to run
 * before the calls that read the table. An owner acquires a slot with a callback, and updateAll
 * then moves the slot between stopped, running and stopping, telling the callback on the way.
 * Start and stop requests are flags that a later update acts on. Port commands sit in two shared
 * lists, one emptied as it runs and one kept.
 */
#include "QSystem/QAudio/QASDspVoiceSlot.h"

#include <cstdio>
#include <new>

#include "QSystem/QAudio/QASDsp.h"
#include "QSystem/QAudio/QASKernel.h"
#include "QSystem/QAudio/QASLog.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "QSystem/QKernel/QKRLog.h"
#include "pc_port/bramlow_stubs/os/os_interrupt.h"

namespace {

constexpr int kPriorityMax = 255;
constexpr int kBreakablePriority = 126;
constexpr int kSyncEvery = 16;

struct SlotState {
    QASDspVoiceSlot* table = nullptr;
};

SlotState& slots() {
    static SlotState state;
    return state;
}

QASLog::Budget gPendingTrace{10};
QASLog::Budget gQASDspVoiceSlotStartTrace{10};

// The slot of lowest priority not above `priority`, oldest among equals; a
// later slot wins only when lower, or equal and strictly older. A free slot
// wins at once.
template <typename Eligible>
QASDspVoiceSlot* search(int priority, bool freeWins, Eligible eligible) {
    QASDspVoiceSlot* best = nullptr;
    int bestPriority = kPriorityMax;
    uint32_t bestAge = 0;
    for (int i = 0; i < QASDspVoiceSlot::kSlotCount; ++i) {
        QASDspVoiceSlot* s = &slots().table[i];
        // A negative priority marks a free slot, so a caller that accepts free slots need not look
        // further.
        if (freeWins && s->getPriority() < 0) return s;
        if (!eligible(s) || s->getPriority() > priority) continue;
        // For a request of 100 with slots at 60 aged 3, 60 aged 9 and 90, the second is chosen: it
        // ties with the first and is older, and 90 is not lower.
        const bool lower = s->getPriority() < bestPriority;
        const bool older = s->getPriority() == bestPriority && s->getAge() > bestAge;
        if (lower || older) {
            best = s;
            bestPriority = s->getPriority();
            bestAge = s->getAge();
        }
    }
    return best;
}

// The search starts from the top priority and age 0, so an owned slot of the
// top priority that has not aged is never taken.
QASDspVoiceSlot* searchAny(int priority) {
    return search(priority, true, [](QASDspVoiceSlot*) { return true; });
}

} // namespace

// The heap returns raw memory, so each slot is constructed in place and then given its voice. The
// table is stored last, once all slots are ready.
void QASDspVoiceSlot::initTable() {
    void* memory = QKRHeap::alloc(sizeof(QASDspVoiceSlot) * kSlotCount, 32, QASKernel::getSystemHeap());
    auto* table = static_cast<QASDspVoiceSlot*>(memory);
    for (int i = 0; i < kSlotCount; ++i) {
        new (&table[i]) QASDspVoiceSlot();
        table[i].mVoice = QASDsp::getVoice(i);
    }
    slots().table = table;
}

// Commands still queued belong to records of the heaps a test tears down:
// the lists forget them.
void QASDspVoiceSlot::resetForTests() {
    // Drops the pointer to the table without freeing it; initTable has to run again before a slot
    // is used.
    slots() = SlotState{};
    QASPortCmd::onceList().initiate();
    QASPortCmd::stayList().initiate();
}

QASDspVoiceSlot* QASDspVoiceSlot::getSlot(int index) { return &slots().table[index]; }
int QASDspVoiceSlot::getIndex() const { return int(this - slots().table); }

QASDspVoiceSlot* QASDspVoiceSlot::findForPriority(int priority) { return searchAny(priority); }

void QASDspVoiceSlot::take(int priority, Callback callback, void* owner) {
    mPriority = int16_t(priority);
    mAge = 0;
    mCallback = callback;
    mOwner = owner;
}

// Withdraws what the old owner asked for. A start still pending is cancelled, and a running voice
// goes to stopping with a stop request that the next updateOne passes on.
void QASDspVoiceSlot::stopForNewOwner() {
    mFlags &= ~kStartRequest;
    if (mStatus == kRunning) {
        mStatus = kStopping;
        mFlags |= kStopRequest;
    }
}

QASDspVoiceSlot* QASDspVoiceSlot::acquire(int priority, Callback callback, void* owner) {
    QASDspVoiceSlot* s = searchAny(priority);
    if (!s) return nullptr;
    // Marking the slot stopped lets the new owner's start be served without first waiting for the
    // voice to finish, which is the difference from acquireWaiting.
    s->mStatus = kStopped;
    s->tell(kTaken, nullptr);
    s->stopForNewOwner(); // only a callback that set it running again stops it
    s->take(priority, callback, owner);
    return s;
}

QASDspVoiceSlot* QASDspVoiceSlot::acquireWaiting(int priority, Callback callback, void* owner) {
    QASDspVoiceSlot* s = searchAny(priority);
    if (!s) return nullptr;
    // The old owner is told before take overwrites its callback and owner pointer. A running voice
    // is then stopped, and a start requested by the new owner stays flagged until the voice has
    // finished.
    s->tell(kTaken, nullptr);
    s->stopForNewOwner();
    s->take(priority, callback, owner);
    return s;
}

void QASDspVoiceSlot::release() {
    tell(kTaken, nullptr);
    freeSlot();
    stopForNewOwner();
}

// Resets the slot to its defaults but carries the voice across, since the pairing is made just
// once, in initTable.
int QASDspVoiceSlot::clear() {
    QASDsp::TChannel* voice = mVoice;
    *this = QASDspVoiceSlot();
    mVoice = voice;
    return -1;
}

QASDspVoiceSlot* QASDspVoiceSlot::findWeakestRunning() {
    return search(kBreakablePriority, false, [](QASDspVoiceSlot* s) { return s->getStatus() == kRunning; });
}

int QASDspVoiceSlot::breakWeakestRunning() {
    QASDspVoiceSlot* s = findWeakestRunning();
    if (!s) return 0;
    s->release(); // tells the owner it was taken
    return 1;
}

void QASDspVoiceSlot::updateRunning(QASDsp::TChannel* v) {
    if (!mCallback) {
        mAge += 1;
    } else if (tell(kUpdate, v) < 0) {
        mStatus = kStopped;
        // The callback is tested again because the call just made may have changed it. A
        // non-negative answer to kEnded lets the owner keep the slot although its voice is
        // switched off.
        if (!mCallback || tell(kEnded, nullptr) < 0) freeSlot();
        v->disable();
        v->flush();
    } else {
        mAge += 1;
        v->flush();
    }
}

void QASDspVoiceSlot::updateOne(int index) {
    QASDsp::TChannel* v = mVoice;
    // Nearly every slot in nearly every sub-frame: a running voice with
    // nothing requested and not finished. The steps below would reach the
    // same call after five tests; this takes it after three.
    if (mFlags == 0 && mStatus == kRunning && !v->isFinished()) {
        updateRunning(v);
        return;
    }
    if ((mFlags & kStartRequest) && gPendingTrace.take())
        std::fprintf(stderr, "[qaudio] dspch pending idx=%d status=%d flags=%x finish=%d\n", index, int(mStatus),
                     mFlags, int(v->done));
    // Finished is tested before the stop request, so a voice that ended by itself is not asked to
    // stop. A start request is left set here and is served by a later update, when the slot is
    // stopped.
    if (v->isFinished()) {
        mFlags &= ~kStopRequest;
        // Just a running slot reports the end; in a stopping slot the former owner was already
        // told it was taken.
        if (mStatus == kRunning && (!mCallback || tell(kEnded, nullptr) < 0)) freeSlot();
        mStatus = kStopped;
        v->clearActive();
        v->flush();
    } else if (mFlags & kStopRequest) {
        mFlags &= ~kStopRequest;
        v->requestStop();
        v->flush();
    } else if (mStatus == kStopping) {
        // waits for the host to report the voice finished
    } else if (mStatus == kStopped) {
        if (!(mFlags & kStartRequest)) return;
        mStatus = kRunning;
        mFlags &= ~kStartRequest;
        // The reset comes before the callback and the start after it, so values the callback
        // writes into the voice survive and are in place when it starts. The callback's result is
        // only logged.
        v->resetForStart();
        const int32_t result = tell(kStarted, v);
        v->start();
        v->flush();
        if (gQASDspVoiceSlotStartTrace.take())
            std::fprintf(stderr, "[qaudio] dspch start idx=%d ret=%d active=%u playing=%u pitch=%d off=%u\n", index,
                         int(result), unsigned(v->enabled), unsigned(v->start_request), int(v->pitch),
                         unsigned(v->trace_word));
    } else {
        updateRunning(v);
    }
}

void QASDspVoiceSlot::update(QASDspVoiceSlot* slot) { slot->updateOne(slot->getIndex()); }

void QASDspVoiceSlot::updateAll() {
    QASDspVoiceSlot* table = slots().table; // made once at start-up
    for (int i = 0; i < kSlotCount; ++i) {
        // At i = 16 the first sixteen slots are done, so 16 / 16 - 1 syncs group 0; 32 syncs group
        // 1. The last group has no slot after it and is synced below the loop, where the fixed 3
        // fits 64 slots.
        if (i && i % kSyncEvery == 0) QASDsp::syncGroup(i / kSyncEvery - 1);
        table[i].updateOne(i);
    }
    QASDsp::syncGroup(3);
}

// ---------------------------------------------------------- port commands

namespace {
struct PortLists {
    QSUPtrList once;
    QSUPtrList stay;
};
// Constant initialization makes the lists ready before any static constructor runs.
constinit PortLists gPortLists;
} // namespace

QSUPtrList& QASPortCmd::onceList() { return gPortLists.once; }
QSUPtrList& QASPortCmd::stayList() { return gPortLists.stay; }

// A queued command is left unchanged and false is returned. Interrupts are off so that the test
// and the two writes act as one step.
bool QASPortCmd::setPortCmd(Function function, void* argument) {
    const int level = pc_os_disable_interrupts();
    const bool free = !isQueued();
    if (free) {
        mFunction = function;
        mArgument = argument;
    }
    pc_os_restore_interrupts(level);
    return free;
}

bool QASPortCmd::addPortCmdOnce() {
    const int level = pc_os_disable_interrupts();
    const bool ok = mFunction != nullptr;
    if (ok) onceList().append(&mLink);
    pc_os_restore_interrupts(level);
    return ok;
}

uint32_t QASPortCmd::addPortCmdStay() { QKRUnimplemented("u32 QASPortCmd::addPortCmdStay()"); }
uint32_t QASPortCmd::cancelPortCmdStay() { QKRUnimplemented("u32 QASPortCmd::cancelPortCmdStay()"); }

void QASPortCmd::execList(QSUPtrList* list) {
    const int level = pc_os_disable_interrupts();
    QSUPtrLink* link = list->getFirstLink();
    while (link) {
        // The next link is read first because remove takes this one out of the list. The functions
        // run with interrupts disabled, and a command appended while the last one runs waits for
        // the next pass.
        QSUPtrLink* next = link->getNext();
        auto* cmd = static_cast<QASPortCmd*>(link->getObjectPtr());
        cmd->mFunction(cmd->mArgument);
        list->remove(link); // a command that queued itself again still runs once
        link = next;
    }
    pc_os_restore_interrupts(level);
}

void QASPortCmd::execListStay(QSUPtrList* list) {
    const int level = pc_os_disable_interrupts();
    for (QSUPtrLink* link = list->getFirstLink(); link;) {
        QSUPtrLink* next = link->getNext();
        auto* cmd = static_cast<QASPortCmd*>(link->getObjectPtr());
        cmd->mFunction(cmd->mArgument);
        link = next;
    }
    pc_os_restore_interrupts(level);
}

void QASPortCmd::execAllCommand() {
    execList(&onceList());
    execListStay(&stayList());
}
