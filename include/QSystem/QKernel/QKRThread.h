// The library's thread object: a guest thread whose stack, thread record and
// message buffer live in an in-house heap, with its own message queue. Classes
// derive from it and override run(). QKRTask is a ready-made thread that runs
// queued requests one after another.
#pragma once

#include <cstdint>

#include "QSystem/QKernel/QKRDisposer.h"
#include "QSystem/QSupport/QSUPtrList.h"
#include "pc_port/bramlow_stubs/os_pending.h"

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

    void resume() { pc_os_resume_thread(mThreadRecord); }
    bool sendMessage(OSMessage message) { return pc_os_send_message(&mMessageQueue, message, OS_MESSAGE_NOBLOCK) != 0; }
    bool sendMessageBlock(OSMessage message) { return pc_os_send_message(&mMessageQueue, message, OS_MESSAGE_BLOCK) != 0; }
    OSMessage waitMessage() {
        OSMessage m = nullptr;
        pc_os_receive_message(&mMessageQueue, &m, OS_MESSAGE_BLOCK);
        return m;
    }

    QKRHeap* getHeap() const { return mHeap; }
    pc_os_thread_record* getThreadRecord() const { return mThreadRecord; }
    OSMessageQueue* getMessageQueue() { return &mMessageQueue; }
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
    OSMessageQueue mMessageQueue;
    OSMessage* mMessageBuffer;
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
        OSMessage message; // sent to the reply queue once the request is done
    };

    static QKRTask* create(int messageCount, int priority, std::uint32_t stackSize, QKRHeap* heap);

    QKRTask(std::uint32_t stackSize, int messageCount, int priority);
    ~QKRTask() override;

    void* run() override;

    // Queues a request without blocking; false when every slot is taken or
    // the queue refuses the message.
    bool request(RequestFunc func, void* argument, OSMessage message);

    void setReplyQueue(OSMessageQueue* queue) { mReplyQueue = queue; }
    OSMessageQueue* getReplyQueue() const { return mReplyQueue; }
    Request* getRequests() const { return mRequests; }
    int getRequestCount() const { return mRequestCount; }

    static QSUList<QKRTask>& getTaskList() { return sTaskList; }

private:
    QSULink<QKRTask> mTaskLink;
    Request* mRequests;
    std::int32_t mRequestCount;
    OSMessageQueue* mReplyQueue;

    static QSUList<QKRTask> sTaskList;
};
