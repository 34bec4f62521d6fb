// The loader thread. The console's threads are host threads here, so the
// pending list is guarded by a lock of its own and the command state is an
// atomic: the main thread appends and polls while the loader removes.
#include "DvdThread.h"

#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/QKernel/QKRDvdFile.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "QSystem/QUtility/QUTException.h"
#include "pc_port/bramlow_stubs/os/os_thread.h"
#include "pc_port/bramlow_stubs/os/play_clock.h"

namespace {

constexpr const char* kDvdThreadSource = "src/sysVTU/dvdThread";

pc_os_message doneMessage() { return reinterpret_cast<pc_os_message>(std::uintptr_t(DvdThreadCommand::kDoneMessage)); }

// Head of the heap for direction 1, its tail otherwise.
int alignedFor(std::int32_t direction) { return direction == 1 ? 32 : -32; }

void* loadWholeFile(const char* path, int alignment) {
    QKRDvdFile* file = new (QKRHeap::getSystemHeap(), 0) QKRDvdFile(path);
    const std::int32_t length = file->getFileSize();
    void* buffer = new (alignment) std::uint8_t[std::uint32_t(length)];
    file->read(buffer, length, 0);
    delete file;
    return buffer;
}

} // namespace

AppThread::AppThread(std::uint32_t stackSize, int messageCount, int priority)
    : QKRThread(nullptr, stackSize, messageCount, priority) {}

AppThread::~AppThread() { stop(); }

void* AppThread::run() { return nullptr; }

DvdThreadCommand::DvdThreadCommand()
    : delegate(nullptr),
      mode(MountArchive),
      path(nullptr),
      result(nullptr),
      alignment(32),
      direction(1),
      state(Queued),
      mutex{},
      heap(nullptr),
      doneQueue{},
      doneSlot{},
      link(this) {
    pc_os_init_mutex(&mutex);
    pc_os_init_message_queue(&doneQueue, doneSlot, 1);
}

void DvdThreadCommand::setDelegate(IDelegate* d) {
    delegate = d;
    mode = RunDelegate;
    state.store(Queued, std::memory_order_relaxed);
    path = nullptr;
    result = nullptr;
}

DvdThread::DvdThread(std::uint32_t stackSize, int messageCount, int priority)
    : AppThread(stackSize, messageCount, priority), mPendingLock{}, mPending(true) {
    pc_os_init_mutex(&mPendingLock);
    resume();
}

// The commands stay with their owners; the list only forgets them. The
// loader goes first: it reads the list and this object until it has ended.
DvdThread::~DvdThread() {
    stop();
    pc_os_lock_mutex(&mPendingLock);
    while (QSUPtrLink* link = mPending.getFirstLink()) mPending.remove(link);
    pc_os_unlock_mutex(&mPendingLock);
}

void DvdThread::sendCommand(DvdThreadCommand* command) {
    command->state.store(DvdThreadCommand::Queued, std::memory_order_relaxed);
    command->senderHeap = QKRHeap::getCurrentHeap();
    // A completion nobody waited for must not wake the next wait early.
    pc_os_message stale = nullptr;
    pc_os_receive_message(&command->doneQueue, &stale, 0);
    pc_os_lock_mutex(&mPendingLock);
    mPending.append(&command->link);
    pc_os_unlock_mutex(&mPendingLock);
    // A full queue empties as the loader works: give it the processor.
    while (!sendMessage(command)) pc_os_yield_thread();
    if (waitsForItsLoads(this)) waitDone(command);
}

// A run whose game time goes by frames (a scripted test run) shows no frame
// while a load runs: how many frames a load took would depend on the
// machine's speed and load, and with it every later frame of the script and
// the order of the random draws the loader and the frames share. The loader
// itself never waits for its own commands.
bool DvdThread::waitsForItsLoads(const DvdThread* loader) {
    return pc_os_play_clock_by_frames() && pc_os_get_current_thread() != loader->getThreadRecord();
}

// The loader posts the message just before it lets go of the command, and
// marks it done last: once a waiter sees Done it may reuse or free it.
void DvdThread::waitDone(DvdThreadCommand* command) {
    if (command->getState() == DvdThreadCommand::Done) return;
    pc_os_message message = nullptr;
    pc_os_receive_message(&command->doneQueue, &message, kPcOsMessageBlock);
    if (message != doneMessage()) QUTException::panic(kDvdThreadSource, __LINE__, "foreign message on a reply queue\n");
    while (command->getState() != DvdThreadCommand::Done) pc_os_yield_thread();
}

bool DvdThread::sync(DvdThreadCommand* command, bool nonBlocking) {
    if (nonBlocking) return command->getState() == DvdThreadCommand::Done;
    waitDone(command);
    return true;
}

int DvdThread::syncAll(bool nonBlocking) {
    pc_os_lock_mutex(&mPendingLock);
    if (nonBlocking) {
        int count = 0;
        for (QSUPtrLink* l = mPending.getFirstLink(); l; l = l->getNext())
            if (static_cast<DvdThreadCommand*>(l->getObjectPtr())->getState() != DvdThreadCommand::Done) count++;
        count += mFinishing.load(std::memory_order_acquire);
        pc_os_unlock_mutex(&mPendingLock);
        return count;
    }
    // Waiting under the lock would stop the loader from taking finished
    // commands off the list: wait on the first one left, then look again.
    while (QSUPtrLink* first = mPending.getFirstLink()) {
        auto* command = static_cast<DvdThreadCommand*>(first->getObjectPtr());
        pc_os_unlock_mutex(&mPendingLock);
        waitDone(command);
        pc_os_lock_mutex(&mPendingLock);
    }
    pc_os_unlock_mutex(&mPendingLock);
    // The last command taken off the list may not be marked done yet.
    while (mFinishing.load(std::memory_order_acquire) != 0) pc_os_yield_thread();
    return 0;
}

void* DvdThread::run() {
    for (;;) {
        auto* command = static_cast<DvdThreadCommand*>(waitMessage());
        if (command) runCommand(command);
    }
}

void DvdThread::runCommand(DvdThreadCommand* command) {
    pc_os_lock_mutex(&command->mutex);
    command->state.store(DvdThreadCommand::Running, std::memory_order_relaxed);
    switch (command->mode) {
    // Each heap switch here is the loader thread's own.
    case DvdThreadCommand::MountArchive: {
        QKRThreadHeapScope onTarget(command->heap);
        command->result = QKRArchive::mount(command->path, 1, command->heap, command->direction);
        if (!command->result)
            QUTException::panic(kDvdThreadSource, __LINE__, "archive mount failed: %s\n", command->path);
        break;
    }
    case DvdThreadCommand::RunDelegate: {
        if (!command->delegate) QUTException::panic(kDvdThreadSource, __LINE__, "loader command without a delegate\n");
        QKRThreadHeapScope onSenderHeap(command->senderHeap);
        command->delegate->invoke();
        break;
    }
    case DvdThreadCommand::LoadFile: {
        QKRThreadHeapScope onTarget(command->heap);
        command->result = loadWholeFile(command->path, alignedFor(command->direction));
        break;
    }
    default: break;
    }
    pc_os_lock_mutex(&mPendingLock);
    mPending.remove(&command->link);
    mFinishing.fetch_add(1, std::memory_order_relaxed);
    pc_os_unlock_mutex(&mPendingLock);
    pc_os_send_message(&command->doneQueue, doneMessage(), 0);
    pc_os_unlock_mutex(&command->mutex);
    // Last: from here on the sender owns the command again.
    command->state.store(DvdThreadCommand::Done, std::memory_order_release);
    mFinishing.fetch_sub(1, std::memory_order_release);
}
