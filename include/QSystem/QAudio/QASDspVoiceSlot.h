// The 64 voice slots through which channels obtain the DSP's voice records,
// and the port commands through which the game's threads hand work to the
// audio thread's next sub-frame.
#pragma once

#include <cstdint>

#include "QSystem/QSupport/QSUPtrList.h"
#include "pc_port/bramlow_stubs/audio/pc_dsp_channel.h"

// Occupancy and playback are kept apart: mPriority tells whether a slot is taken, mStatus how far
// its voice has got. A new slot starts as kFree and kStopped, with no callback, owner or voice.
class QASDspVoiceSlot {
public:
    enum Status : uint32_t { kRunning = 0, kStopped = 1, kStopping = 2 };
    enum Event : uint32_t { kUpdate = 0, kStarted = 1, kEnded = 2, kTaken = 3 };
    enum Flag : uint32_t { kStartRequest = 1u << 0, kStopRequest = 1u << 1 };
    using Callback = int32_t (*)(uint32_t event, QASDsp::TChannel* voice, void* owner);
    static constexpr int kSlotCount = 64;
    static constexpr int16_t kFree = -1;

    static void initTable();
    static QASDspVoiceSlot* acquire(int priority, Callback callback, void* owner);
    static QASDspVoiceSlot* acquireWaiting(int priority, Callback callback, void* owner);
    static QASDspVoiceSlot* getSlot(int index);
    static QASDspVoiceSlot* findForPriority(int priority);
    static QASDspVoiceSlot* findWeakestRunning();
    static int breakWeakestRunning();
    static void updateAll();
    static void update(QASDspVoiceSlot* slot);

    // Leaves mStatus as it is and only adds a bit to mFlags, so a stop request already pending
    // there stays set.
    void requestStart() { mFlags |= kStartRequest; }
    // For an owner that goes away first: later events no longer reach it, but mPriority is kept,
    // so the slot does not become free as it does in freeSlot().
    void detach() {
        mCallback = nullptr;
        mOwner = nullptr;
    }
    // The mask keeps the value in 0..255, so a priority can never read as kFree: -1 is stored as
    // 255, and 256 as 0.
    void setPriority(int priority) { mPriority = int16_t(priority & 0xff); }
    void release();
    int clear();

    uint32_t getStatus() const { return mStatus; }
    int16_t getPriority() const { return mPriority; }
    uint32_t getFlags() const { return mFlags; }
    uint32_t getAge() const { return mAge; }
    void* getOwner() const { return mOwner; }
    QASDsp::TChannel* getVoice() const { return mVoice; }
    int getIndex() const;

    static void resetForTests();

private:
    // Without a callback the answer is 0, so a detached slot can still be told events.
    int32_t tell(uint32_t event, QASDsp::TChannel* voice) { return mCallback ? mCallback(event, voice, mOwner) : 0; }
    // Status, flags and voice are left untouched here.
    void freeSlot() {
        mCallback = nullptr;
        mOwner = nullptr;
        mPriority = kFree;
    }
    void take(int priority, Callback callback, void* owner);
    void stopForNewOwner();
    void updateRunning(QASDsp::TChannel* voice);
    void updateOne(int index);

    uint32_t mStatus = kStopped;
    int16_t mPriority = kFree;
    uint32_t mFlags = 0;
    uint32_t mAge = 0;
    Callback mCallback = nullptr;
    void* mOwner = nullptr;
    QASDsp::TChannel* mVoice = nullptr;
};

class QASPortCmd {
public:
    using Function = void (*)(void* argument);
    // The link is built on this object's address, so a command must stay in place while it is
    // queued.
    QASPortCmd() : mLink(this) {}

    bool setPortCmd(Function function, void* argument);
    bool addPortCmdOnce();
    // Neither this nor cancelPortCmdStay() comes back to its caller.
    [[noreturn]] uint32_t addPortCmdStay();
    [[noreturn]] uint32_t cancelPortCmdStay();
    bool isQueued() const { return mLink.getList() != nullptr; }

    static void execAllCommand();
    static void execList(QSUPtrList* list);
    static void execListStay(QSUPtrList* list);
    static QSUPtrList& onceList();
    static QSUPtrList& stayList();

private:
    QSULink<QASPortCmd> mLink;
    Function mFunction = nullptr;
    // Held as a bare pointer, so what it points at must live until the function has run.
    void* mArgument = nullptr;
};
