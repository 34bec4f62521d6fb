/*
 * Carries function calls to a worker thread as small records, and keeps a table of callbacks that
 * are run in turn. A sender carves a record from a shared page under the buffer's mutex and posts
 * its address to the thread's message queue. The thread takes the address, runs the call and then
 * releases the record. Pages count their live records instead of tracking free space, so a record
 * that was carved must be released exactly once, whether it ran or not.
 */
#include "QSystem/QAudio/QASTaskThread.h"

#include <atomic>
#include <cstdio>
#include <cstring>

#include "QSystem/QAudio/QASKernel.h"
#include "QSystem/QKernel/QKRExpHeap.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "QSystem/QKernel/QKRLog.h"
#include "pc_port/bramlow_stubs/os/os_interrupt.h"

namespace {

// Carves a record of `size` bytes from the newest page; a full page is
// reused from its start once all its records have run, else a new page
// goes in front of it.
// Records start on 8-byte boundaries, so that a stored pointer is aligned.
constexpr uint32_t kRecordAlign = 8;
constexpr int kPageAlign = 8;

// The exchange lets only the first caller print, so a heap that stays full does not flood the log.
void reportCommandHeapFull() {
    static std::atomic<bool> told{false};
    if (told.exchange(true)) return;
    std::fprintf(stderr, "[qaudio] the command heap is full: a request was dropped\n");
}

QASCommandRecord* carveRecord(uint32_t bytes) {
    QASRequestBuffer* buffer = QASKernel::getRequestBuffer();
    if (!buffer || bytes > QASRequestPage::kDataBytes) return nullptr;
    // Rounds up to the next multiple of 8: 13 bytes take 16, and 16 stay 16.
    const uint32_t size = (bytes + kRecordAlign - 1) & ~(kRecordAlign - 1);
    pc_os_lock_mutex(&buffer->mutex);
    QASRequestPage* page = buffer->newest;
    uint32_t at = 0;
    // Comparing the room left, rather than adding size to used, cannot overflow, because used
    // never passes kDataBytes.
    if (QASRequestPage::kDataBytes - page->used >= size) {
        at = page->used;
        page->used += size;
        page->live += 1;
    } else {
        // Live records may still be waiting to run, so their page cannot be overwritten. It moves
        // behind a fresh one, and any tail too short for this request stays unused. Since only a
        // page with live records is moved back, each older page still has a release to come that
        // can free it.
        if (page->live > 0) {
            auto* fresh = static_cast<QASRequestPage*>(
                QKRHeap::alloc(QASRequestPage::kBytes, kPageAlign, QASKernel::getCommandHeap()));
            if (!fresh) {
                // A full command heap drops the request, as a record too big
                // for a page is dropped: the caller hears null.
                pc_os_unlock_mutex(&buffer->mutex);
                reportCommandHeapFull();
                return nullptr;
            }
            fresh->next = page;
            buffer->newest = fresh;
            page = fresh;
        }
        page->used = size;
        page->live = 1;
    }
    pc_os_unlock_mutex(&buffer->mutex);
    return reinterpret_cast<QASCommandRecord*>(page->data + at);
}

bool pageHolds(const QASRequestPage* page, const void* record) {
    const auto* p = static_cast<const uint8_t*>(record);
    return p >= page->data && p < page->data + QASRequestPage::kDataBytes;
}

} // namespace

// Finds the page by address, from newest to oldest, and lowers its count. Release order within a
// page does not matter. The newest page is kept even at zero, because carveRecord() starts it over
// when it fills. A record that lies in no page is ignored.
void QASTaskThread::releaseRecord(QASCommandRecord* record) {
    QASRequestBuffer* buffer = QASKernel::getRequestBuffer();
    pc_os_lock_mutex(&buffer->mutex);
    QASRequestPage* prev = nullptr;
    QASRequestPage* page = buffer->newest;
    while (page && !pageHolds(page, record)) {
        prev = page;
        page = page->next;
    }
    if (page) {
        if (page == buffer->newest || page->live > 1) {
            page->live -= 1;
        } else {
            prev->next = page->next; // the last record of an older page has run
            QKRHeap::free(page, QASKernel::getCommandHeap());
        }
    }
    pc_os_unlock_mutex(&buffer->mutex);
}

// The argument bytes are copied into the record, so the caller's own copy may go away as soon as
// this returns. With size 0 the argument is not read and may be null.
QASCommandRecord* QASTaskThread::allocCallStack(QASCommandFunc callback, const void* argument, uint32_t size) {
    if (size > QASCommandRecord::kMaxArgument) return nullptr;
    QASCommandRecord* record = carveRecord(QASCommandRecord::kHeader + size);
    if (!record) return nullptr;
    record->callback = callback;
    record->copied = 1;
    if (size) std::memcpy(record->payload(), argument, size);
    return record;
}

// Only the pointer is stored, so what it points to must stay alive until the callback has run.
QASCommandRecord* QASTaskThread::allocCallStack(QASCommandFunc callback, void* pointer) {
    QASCommandRecord* record = carveRecord(QASCommandRecord::kPointerRecord);
    if (!record) return nullptr;
    record->callback = callback;
    record->copied = 0;
    std::memcpy(record->payload(), &pointer, sizeof pointer);
    return record;
}

QASTaskThread::QASTaskThread(QKRHeap* heap, int priority, int messageCount, uint32_t stackSize)
    : QKRThread(heap, stackSize, messageCount, priority) {
    pc_os_init_thread_queue(&mIntrQueue);
}

QASTaskThread::~QASTaskThread() {
    stop();
    pc_os_message message = nullptr;
    // Requests still in the queue are dropped without running, but their records are released so
    // that the page counts stay right.
    while (pc_os_receive_message(getMessageQueue(), &message, 0))
        releaseRecord(static_cast<QASCommandRecord*>(message));
}

// Takes over the record: if it cannot be posted, it is released here and the caller must not touch
// it again. False means that the callback will not run.
bool QASTaskThread::queue(QASCommandRecord* record) {
    if (!record) return false;
    if (sendMessage(record)) return true;
    releaseRecord(record);
    return false;
}

bool QASTaskThread::sendCmdMsg(QASCommandFunc callback, const void* argument, uint32_t size) {
    return queue(allocCallStack(callback, argument, size));
}

bool QASTaskThread::sendCmdMsg(QASCommandFunc callback, void* pointer) {
    return queue(allocCallStack(callback, pointer));
}

// A copied argument is passed as an address inside the record, so the callback must not keep it
// after returning. Otherwise the callback gets the sender's own pointer.
void QASTaskThread::runRecord(QASCommandRecord* record) {
    if (record->copied) {
        record->callback(record->payload());
    } else {
        void* pointer = nullptr;
        std::memcpy(&pointer, record->payload(), sizeof pointer);
        record->callback(pointer);
    }
}

void* QASTaskThread::run() {
    QKRThreadHeapScope heap(getHeap());
    for (;;) {
        auto* record = static_cast<QASCommandRecord*>(waitMessage());
        if (!record) continue;
        // The pause is tested after a message is taken, so a paused thread holds one record and
        // runs it on waking, while later ones wait in the queue.
        if (mPaused) pc_os_sleep_thread(&mIntrQueue);
        runRecord(record);
        // The release must follow the call, since the payload lies in the page and could be
        // overwritten or freed. The mutex is not held during the call, so a callback may send
        // further commands.
        releaseRecord(record);
    }
}

// -------------------------------------------------------------- callbacks

bool QASCallbackMgr::regist(Callback function, void* userData) {
    // Interrupts stay off while the table is searched and changed. The first empty slot is taken,
    // and a full table gives false. The same pair registered twice takes two slots and runs twice
    // per pass.
    const int level = pc_os_disable_interrupts();
    bool placed = false;
    for (Entry& e : mEntries) {
        if (!e.callback) {
            e = Entry{function, userData};
            placed = true;
            break;
        }
    }
    pc_os_restore_interrupts(level);
    return placed;
}

bool QASCallbackMgr::reject(Callback function, void* userData) {
    const int level = pc_os_disable_interrupts();
    bool cleared = false;
    // The loop goes on after a match, so duplicates of the pair are all removed.
    for (Entry& e : mEntries) {
        if (e.callback == function && e.userData == userData) {
            e = Entry{};
            cleared = true;
        }
    }
    pc_os_restore_interrupts(level);
    return cleared;
}

bool QASCallbackMgr::reject(Callback) { QKRUnimplemented("bool QASCallbackMgr::reject(s32 (*)(void*))"); }

// A negative result removes the entry, so a callback can end its own registration. Callbacks run
// with interrupts off and should be short. One registered during the pass runs in the same pass if
// its slot lies further on, otherwise in the next.
void QASCallbackMgr::callback() {
    const int level = pc_os_disable_interrupts();
    for (Entry& e : mEntries) {
        if (e.callback && e.callback(e.userData) < 0) e = Entry{};
    }
    pc_os_restore_interrupts(level);
}

void QASCallbackMgr::clearAll() {
    for (Entry& e : mEntries) e = Entry{};
}
