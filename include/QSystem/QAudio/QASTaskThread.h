// The task thread, which runs queued commands one after another so that disc
// reads never block the audio thread or the game, and the fixed callback
// lists the audio frame runs at its fixed points.
#pragma once

#include <cstddef>
#include <cstdint>

#include "QSystem/QKernel/QKRThread.h"
#include "pc_port/bramlow_stubs/os/os_mutex.h"
#include "pc_port/bramlow_stubs/os/os_thread.h"

class QKRHeap;

using QASCommandFunc = void (*)(void* argument);

// One page of command records, newest page first.
struct QASRequestPage {
    static constexpr uint32_t kBytes = 1040;
    static constexpr uint32_t kDataBytes = 1024;
    QASRequestPage* next;
    uint32_t used;
    uint32_t live;
    uint8_t data[kDataBytes];
};
static_assert(sizeof(QASRequestPage) == QASRequestPage::kBytes);

struct QASRequestBuffer {
    QASRequestPage* newest;
    pc_os_mutex_record mutex;
};

// A command record inside a page: the function, whether the argument bytes
// follow inside the record, then those bytes or a pointer.
struct QASCommandRecord {
    QASCommandFunc callback;
    uint32_t copied;
    uint32_t pad;
    // argument bytes or pointer follow
    uint8_t* payload() { return reinterpret_cast<uint8_t*>(this) + kHeader; }
    static constexpr uint32_t kHeader = 16;
    static constexpr uint32_t kPointerRecord = 24;
    static constexpr uint32_t kMaxArgument = QASRequestPage::kDataBytes - kHeader;
};

class QASTaskThread : public QKRThread {
public:
    QASTaskThread(QKRHeap* heap, int priority, int messageCount, uint32_t stackSize);
    ~QASTaskThread() override;

    // Copies the argument into a new record and queues it without waiting.
    // False when it does not fit a page or the queue is full.
    bool sendCmdMsg(QASCommandFunc callback, const void* argument, uint32_t size);
    bool sendCmdMsg(QASCommandFunc callback, void* pointer);
    // A record not yet queued; null when it does not fit.
    static QASCommandRecord* allocCallStack(QASCommandFunc callback, const void* argument, uint32_t size);
    static QASCommandRecord* allocCallStack(QASCommandFunc callback, void* pointer);
    static void releaseRecord(QASCommandRecord* record);

    void* run() override;

private:
    bool queue(QASCommandRecord* record);
    static void runRecord(QASCommandRecord* record);

    // A paused thread sleeps once on this queue before its next command;
    // nothing in the system pauses it.
    pc_os_thread_queue_record mIntrQueue;
    uint8_t mPaused = 0;
};

class QASCallbackMgr {
public:
    using Callback = int32_t (*)(void* userData);
    static constexpr int kEntries = 16;

    bool regist(Callback function, void* userData);
    bool reject(Callback function, void* userData);
    [[noreturn]] bool reject(Callback function);
    // Calls every entry; an entry whose callback answers negative is removed.
    void callback();
    void clearAll();

private:
    struct Entry {
        Callback callback;
        void* userData;
    };
    Entry mEntries[kEntries] = {};
};
