// The kernel's manager of auxiliary RAM: a thread that carries out transfers
// between main memory and ARAM, the one ARAM heap handing out blocks, and
// copies to and from ARAM with optional Yay0/Yaz0 expansion.
#pragma once

#include <cstdint>

#include "QSystem/QKernel/QKRDisposer.h"
#include "QSystem/QKernel/QKRThread.h"
#include "QSystem/QSupport/QSUPtrList.h"
#include "pc_port/bramlow_stubs/os/os_mutex.h"
#include "pc_port/bramlow_stubs/os/os_queue.h"

class QKRHeap;
class QKRAramHeap;

class QKRAramBlock {
public:
    QKRAramBlock(QKRAramHeap* heap, uint32_t address, uint32_t size, uint32_t freeSize, uint8_t groupId,
                 uint8_t temporary);
    // Hands the block's space (and the gap after it) to the block before it.
    virtual ~QKRAramBlock();

    uint32_t getAddress() const { return mAddress; }
    uint32_t getSize() const { return mSize; }
    uint32_t getFreeSize() const { return mFreeSize; }
    uint8_t getGroupId() const { return mGroupId; }
    void setGroupId(uint8_t id) { mGroupId = id; }
    bool isTemporary() const { return mTemporary != 0; }

    // The list of the block helpers; no helper is made in this program, so
    // it stays empty.
    static QSUPtrList sHelperList;

private:
    friend class QKRAramHeap;

    QSULink<QKRAramBlock> mLink;
    QKRAramHeap* mHeap;
    uint32_t mAddress;
    uint32_t mSize;
    uint32_t mFreeSize;
    uint8_t mGroupId;
    uint8_t mTemporary;
};

class QKRAramHeap : public QKRDisposer {
public:
    // The address is rounded up and the size down to 32 bytes.
    QKRAramHeap(uint32_t address, uint32_t size);
    ~QKRAramHeap() override;

    // A block of size rounded up to 32: best fit from the start of a gap, or
    // from the end of the last gap large enough. Null when none is.
    QKRAramBlock* alloc(uint32_t size, bool fromEnd);
    uint32_t getMaxFreeSize();
    // Frees every block and makes the head block again.
    void reset();
    QKRAramBlock* allocBestFitUnlocked(uint32_t size);
    QKRAramBlock* allocFromEndUnlocked(uint32_t size);

    uint32_t getHeadAddress() const { return mHead; }
    uint32_t getSize() const { return mSize; }
    uint32_t getEndAddress() const { return mEnd; }
    uint8_t getCurrentGroupId() const { return mGroupId; }
    void setCurrentGroupId(uint8_t id) { mGroupId = id; }
    QKRHeap* getMainHeap() const { return mMainHeap; }

    static QSUList<QKRAramBlock>& getBlockList() { return sBlockList; }

private:
    friend class QKRAramBlock;
    void makeHeadBlock();
    QKRAramBlock* cut(QKRAramBlock* from, uint32_t size, bool fromEnd);

    pc_os_mutex_record mMutex;
    QKRHeap* mMainHeap;
    uint32_t mHead;
    uint32_t mSize;
    uint32_t mEnd;
    uint8_t mGroupId = 255;

    static QSUList<QKRAramBlock> sBlockList;
};

class QKRAram : public QKRThread {
public:
    // A block pointer that means "a destination was given".
    static inline QKRAramBlock* const kGivenDestination = reinterpret_cast<QKRAramBlock*>(~uintptr_t(0));

    static QKRAram* create(uint32_t audioSize, uint32_t heapSize, int streamPriority, int decompPriority, int priority);
    QKRAram(uint32_t audioSize, uint32_t heapSize, int priority);
    ~QKRAram() override;

    void* run() override;

    static QKRAram* getManager() { return sAram; }
    static QKRAramHeap* getAramHeap() { return sAram ? sAram->mHeap : nullptr; }
    static pc_os_message_queue_record* getQueue() { return &sQueue; }

    // Main memory to ARAM: the new block, kGivenDestination when a
    // destination was given, or null. With expand 1 a Yay0/Yaz0 source is
    // expanded first. `sourceSize` bounds the reads of a compressed source
    // (0: up to the end of the heap that holds it).
    static QKRAramBlock* copyToAram(const void* source, uint32_t destination, uint32_t length, int expand,
                                    uint32_t sizeLimit, QKRHeap* heap, int groupId, uint32_t* outLength,
                                    uint32_t sourceSize = 0);
    // ARAM to main memory: the main buffer (the given one or a new one), or
    // null.
    static void* copyFromAram(uint32_t source, void* destination, uint32_t length, int expand, uint32_t sizeLimit,
                              QKRHeap* heap, int groupId, uint32_t* outLength);
    static void* copyFromAramBlock(QKRAramBlock* block, void* destination, uint32_t length, uint32_t offset, int expand,
                                   uint32_t sizeLimit, QKRHeap* heap, int groupId, uint32_t* outLength);

    uint32_t getAudioAddress() const { return mAudioAddress; }
    uint32_t getAudioSize() const { return mAudioSize; }
    uint32_t getHeapAddress() const { return mHeapAddress; }
    uint32_t getHeapSize() const { return mHeapSize; }
    uint32_t getRemainderAddress() const { return mRemainderAddress; }
    uint32_t getRemainderSize() const { return mRemainderSize; }

    // The mutex of every Yaz0 expansion out of or into ARAM.
    static pc_os_mutex_record* decompMutex();

    // The manager's list of pending requests; requests are served as they
    // come, so nothing joins it.
    static QSUPtrList sRequestList;

private:
    static void* copyFromAramInternal(uint32_t source, void* destination, uint32_t length, int expand,
                                      uint32_t sizeLimit, QKRHeap* heap, int groupId, uint32_t* outLength,
                                      uint32_t sourceSize);

    uint32_t mAudioAddress = 0, mAudioSize = 0;
    uint32_t mHeapAddress = 0, mHeapSize = 0;
    uint32_t mRemainderAddress = 0, mRemainderSize = 0;
    QKRAramHeap* mHeap = nullptr;

    static QKRAram* sAram;
    static pc_os_message_queue_record sQueue;
    static pc_os_message sQueueMessages[4];
};
