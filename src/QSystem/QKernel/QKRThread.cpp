#include "QSystem/QKernel/QKRThread.h"

#include <atomic>
#include <cstring>
#include <new>

#include "QSystem/QKernel/QKRHeap.h"

constinit QSUList<QKRThread> QKRThread::sThreadList(false);
constinit QSUList<QKRTask> QKRTask::sTaskList(true);

namespace {

// A thread object destroyed by its own thread cannot give its thread record
// back at once: the host still writes the record when the thread ends (the
// cancel's clean-up, or the start routine after run() returns). The record is
// kept until the thread's exit, when its thread-local storage goes; that
// happens after both. It is then freed unless its heap was emptied or
// replaced in the meantime.
struct PendingRecordFree {
    void* record = nullptr;
    QKRHeap* heap = nullptr;
    std::uint32_t freeAllCount = 0;

    ~PendingRecordFree() {
        if (!record) return;
        if (QKRHeap::getFreeAllCount() != freeAllCount) return;
        if (QKRHeap::getRootHeap() && QKRHeap::findFromRoot(record) != heap) return;
        QKRHeap::free(record, heap);
    }
};

thread_local PendingRecordFree t_pending_record;

void freeRecordAtThreadExit(void* record, QKRHeap* heap) {
    PendingRecordFree& pending = t_pending_record;
    pending.record = record;
    pending.heap = heap;
    pending.freeAllCount = QKRHeap::getFreeAllCount();
}

} // namespace

QKRThread::QKRThread(std::uint32_t stackSize, int messageCount, int priority) : mThreadLink(this) {
    mHeap = QKRHeap::findFromRoot(this);
    if (!mHeap) mHeap = QKRHeap::getSystemHeap();
    setUp(stackSize, messageCount, priority);
}

QKRThread::QKRThread(QKRHeap* heap, std::uint32_t stackSize, int messageCount, int priority) : mThreadLink(this) {
    mHeap = heap ? heap : QKRHeap::getCurrentHeap();
    setUp(stackSize, messageCount, priority);
}

QKRThread::QKRThread(pc_os_thread_record* record, int messageCount) : mThreadLink(this) {
    mHeap = nullptr;
    mThreadRecord = record;
    mStack = record ? record->stack_base : nullptr;
    mStackSize = record ? std::uint32_t(static_cast<std::uint8_t*>(record->stack_end) -
                                        static_cast<std::uint8_t*>(record->stack_base))
                        : 0;
    setUpQueue(QKRHeap::getSystemHeap(), messageCount);
    sThreadList.append(&mThreadLink);
}

void QKRThread::setUp(std::uint32_t stackSize, int messageCount, int priority) {
    mStackSize = stackSize & ~31u;
    mStack = QKRHeap::alloc(mStackSize, 32, mHeap);
    mThreadRecord = static_cast<pc_os_thread_record*>(QKRHeap::alloc(sizeof(pc_os_thread_record), 32, mHeap));
    // The stack's top; a stack the heap could not give has none (the host's
    // threads run on stacks of their own either way).
    void* stackTop = mStack ? static_cast<std::uint8_t*>(mStack) + mStackSize : nullptr;
    pc_os_create_thread(mThreadRecord, start, this, stackTop, mStackSize, priority, 1);
    setUpQueue(mHeap, messageCount);
    sThreadList.append(&mThreadLink);
}

void QKRThread::setUpQueue(QKRHeap* heap, int messageCount) {
    mMessageCount = messageCount > 0 ? messageCount : 0;
    mMessageBuffer = nullptr;
    if (mMessageCount)
        mMessageBuffer =
            static_cast<pc_os_message*>(QKRHeap::alloc(std::uint32_t(mMessageCount) * sizeof(pc_os_message), 0, heap));
    // Without a buffer the queue has no room and refuses every message.
    pc_os_init_message_queue(&mMessageQueue, mMessageBuffer, mMessageBuffer ? mMessageCount : 0);
}

QKRThread::~QKRThread() {
    sThreadList.remove(&mThreadLink);
    if (!mHeap) {
        QKRHeap::free(mMessageBuffer, nullptr);
        return;
    }
    const bool running = !pc_os_is_thread_terminated(mThreadRecord);
    if (mThreadRecord && pc_os_get_current_thread() == mThreadRecord) {
        // Destroyed by its own thread: the cancel takes effect at the thread's
        // next cancellation point, so it comes last, after the memory is
        // handed back; the record waits for the thread's end.
        QKRHeap::free(mStack, mHeap);
        QKRHeap::free(mMessageBuffer, nullptr);
        freeRecordAtThreadExit(mThreadRecord, mHeap);
        if (running) {
            pc_os_detach_thread(mThreadRecord);
            pc_os_cancel_thread(mThreadRecord);
        }
        return;
    }
    if (running) {
        pc_os_detach_thread(mThreadRecord);
        pc_os_cancel_thread(mThreadRecord);
    }
    QKRHeap::free(mStack, mHeap);
    QKRHeap::free(mThreadRecord, mHeap);
    QKRHeap::free(mMessageBuffer, nullptr);
}

void QKRThread::stop() {
    if (!mHeap || !mThreadRecord) return;
    if (pc_os_get_current_thread() == mThreadRecord) return;
    if (pc_os_is_thread_terminated(mThreadRecord)) return;
    pc_os_detach_thread(mThreadRecord);
    // Waits for the thread (or ends it at its start gate).
    pc_os_cancel_thread(mThreadRecord);
}

void* QKRThread::run() { return nullptr; }

void* QKRThread::start(void* self) { return static_cast<QKRThread*>(self)->run(); }

// ------------------------------------------------------------------- tasks

QKRTask* QKRTask::create(int messageCount, int priority, std::uint32_t stackSize, QKRHeap* heap) {
    if (!heap) heap = QKRHeap::getCurrentHeap();
    if (!heap) return nullptr;
    auto* task = new (heap, 0) QKRTask(stackSize, messageCount, priority);
    if (!task) return nullptr;
    // The slots exist before the thread runs; it only looks at them once a
    // request arrives.
    if (messageCount > 0) {
        task->mRequests = static_cast<Request*>(QKRHeap::alloc(std::uint32_t(messageCount) * sizeof(Request), 0, heap));
        if (task->mRequests) {
            std::memset(static_cast<void*>(task->mRequests), 0, std::size_t(messageCount) * sizeof(Request));
            task->mRequestCount = messageCount;
        }
    }
    task->resume();
    sTaskList.append(&task->mTaskLink);
    return task;
}

QKRTask::QKRTask(std::uint32_t stackSize, int messageCount, int priority)
    : QKRThread(stackSize, messageCount, priority),
      mTaskLink(this),
      mRequests(nullptr),
      mRequestCount(0),
      mReplyQueue(nullptr) {}

QKRTask::~QKRTask() {
    stop();
    sTaskList.remove(&mTaskLink);
}

bool QKRTask::request(RequestFunc func, void* argument, pc_os_message message) {
    for (int i = 0; i < mRequestCount; i++) {
        Request& slot = mRequests[i];
        std::atomic_ref<RequestFunc> slotFunc(slot.func);
        RequestFunc expected = nullptr;
        // Claiming the slot in one step keeps two callers off the same slot.
        if (func ? !slotFunc.compare_exchange_strong(expected, func) : slotFunc.load() != nullptr) continue;
        slot.argument = argument;
        slot.message = message;
        if (!pc_os_send_message(getMessageQueue(), &slot, 0)) {
            slotFunc.store(nullptr);
            return false;
        }
        return true;
    }
    return false;
}

void* QKRTask::run() {
    for (;;) {
        pc_os_message message = nullptr;
        pc_os_receive_message(getMessageQueue(), &message, kPcOsMessageBlock);
        auto* slot = static_cast<Request*>(message);
        if (!slot) continue;
        std::atomic_ref<RequestFunc> slotFunc(slot->func);
        if (RequestFunc func = slotFunc.load()) {
            func(slot->argument);
            if (mReplyQueue) pc_os_send_message(mReplyQueue, slot->message, 0);
        }
        slotFunc.store(nullptr);
    }
}
