// The library's thread object: a guest thread whose stack, thread record and
// message buffer live in an in-house heap, with its own message queue. Classes
// derive from it and override run(). QKRTask is a ready-made thread that runs
// queued requests one after another.
#pragma once

#include <cstdint>

#include "QSystem/QKernel/QKRDisposer.h"
#include "QSystem/QSupport/QSUPtrList.h"
#include "pc_port/bramlow_stubs/os/os_queue.h"
#include "pc_port/bramlow_stubs/os/os_thread.h"

class QKRHeap;

class QKRThread : public QKRDisposer {
public:
    // The heap is the one that holds this object, or the system heap.
    QKRThread(std::uint32_t stackSize, int messageCount, int priority);
    // The given heap, or the current heap when null.
    QKRThread(QKRHeap* heap, std::uint32_t stackSize, int messageCount, int priority);
    // Wraps an existing guest thread; no host thread is made.
    QKRThread(pc_os_thread_record* record, int messageCount);
    ~QKRThread() override;

    virtual void* run();

    // Ends the thread and waits until it has gone, unless it is the caller's
    // own or already ended. Host threads run beside their creator, so a class
    // that overrides run() calls this first in its destructor: the thread
    // still reads the object (its virtual table among it), and each
    // destructor from there on rewrites it.
    void stop();

    void resume() { pc_os_resume_thread(mThreadRecord); }
    bool sendMessage(pc_os_message message) { return pc_os_send_message(&mMessageQueue, message, 0) != 0; }
    bool sendMessageBlock(pc_os_message message) {
        return pc_os_send_message(&mMessageQueue, message, kPcOsMessageBlock) != 0;
    }
    pc_os_message waitMessage() {
        pc_os_message m = nullptr;
        pc_os_receive_message(&mMessageQueue, &m, kPcOsMessageBlock);
        return m;
    }

    QKRHeap* getHeap() const { return mHeap; }
    pc_os_thread_record* getThreadRecord() const { return mThreadRecord; }
    pc_os_message_queue_record* getMessageQueue() { return &mMessageQueue; }
    void* getStack() const { return mStack; }
    std::uint32_t getStackSize() const { return mStackSize; }
    int getMessageCount() const { return mMessageCount; }

    static QSUList<QKRThread>& getThreadList() { return sThreadList; }

private:
    static void* start(void* self);
    void setUp(std::uint32_t stackSize, int messageCount, int priority);
    void setUpQueue(QKRHeap* heap, int messageCount);

    QSULink<QKRThread> mThreadLink;
    QKRHeap* mHeap;
    pc_os_thread_record* mThreadRecord;
    pc_os_message_queue_record mMessageQueue;
    pc_os_message* mMessageBuffer;
    std::int32_t mMessageCount;
    void* mStack;
    std::uint32_t mStackSize;

    static QSUList<QKRThread> sThreadList;
};

class QKRTask : public QKRThread {
public:
    using RequestFunc = void (*)(void* argument);
    struct Request {
        RequestFunc func; // null: the slot is free
        void* argument;
        pc_os_message message; // sent to the reply queue once the request is done
    };

    static QKRTask* create(int messageCount, int priority, std::uint32_t stackSize, QKRHeap* heap);

    QKRTask(std::uint32_t stackSize, int messageCount, int priority);
    ~QKRTask() override;

    void* run() override;

    // Queues a request without blocking; false when every slot is taken or
    // the queue refuses the message.
    bool request(RequestFunc func, void* argument, pc_os_message message);

    void setReplyQueue(pc_os_message_queue_record* queue) { mReplyQueue = queue; }
    pc_os_message_queue_record* getReplyQueue() const { return mReplyQueue; }
    Request* getRequests() const { return mRequests; }
    int getRequestCount() const { return mRequestCount; }

    static QSUList<QKRTask>& getTaskList() { return sTaskList; }

private:
    QSULink<QKRTask> mTaskLink;
    Request* mRequests;
    std::int32_t mRequestCount;
    pc_os_message_queue_record* mReplyQueue;

    static QSUList<QKRTask> sTaskList;
};
