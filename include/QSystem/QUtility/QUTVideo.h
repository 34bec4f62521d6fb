// The video bookkeeping of the library: the render mode in use, the retrace
// callbacks through which the rest of the program hooks into every frame,
// the retrace interval, and the frame buffer to show at each retrace. On the
// host the retrace wait presents through the graphics layer; these classes
// keep what the display, the halt screen and the direct printer read.
#pragma once

#include <cstdint>

#include "pc_port/bramlow_stubs/os/os_queue.h"
#include "pc_port/host/pc_vi.h"

class QKRHeap;

class QUTVideo {
public:
    using Callback = pc_vi_retrace_callback;

    // The one video manager, made once on the current heap.
    static QUTVideo* create(const pc_render_mode* mode);
    static void destroy();
    static QUTVideo* getManager() { return sManager; }

    explicit QUTVideo(const pc_render_mode* mode);
    virtual ~QUTVideo();
    QUTVideo(const QUTVideo&) = delete;
    QUTVideo& operator=(const QUTVideo&) = delete;

    // A new TV mode blanks the picture for 4 retraces.
    void setRenderMode(const pc_render_mode* mode);
    const pc_render_mode* getRenderMode() const { return mRenderMode; }
    Callback setPreRetraceCallback(Callback fn);
    Callback setPostRetraceCallback(Callback fn);
    bool isBlanking() const { return mBlankActive != 0; }
    std::uint32_t getBlankCountdown() const { return mBlankCountdown; }
    std::uint32_t getRetraceCountAtStart() const { return mRetraceCountAtStart; }
    // Receives the retrace count of every retrace (one slot; a full queue
    // drops the newer count).
    pc_os_message_queue_record* getMessageQueue() { return &mQueue; }

    static void setSkipSwitch() { sSkipSwitch = 1; }
    static void clearSkipSwitch() { sSkipSwitch = 0; }
    static bool getSkipSwitch() { return sSkipSwitch != 0; }
    static std::uint32_t getRetraceTime() { return sRetraceTime; }
    static std::uint32_t getRetraceInterval() { return sRetraceInterval; }
    static void* getShownFrameBuffer() { return sShownFrameBuffer; }

    static void preRetrace(std::uint32_t count);
    static void postRetrace(std::uint32_t count);
    // The graphics layer's draw-done callback (the host never calls it).
    static void drawDone();

private:
    void applyMode(const pc_render_mode* mode);
    static void blankAndFlush();

    const pc_render_mode* mRenderMode = nullptr;
    std::uint32_t mWord0 = 0;
    std::uint32_t mRetraceCountAtStart = 0;
    std::uint32_t mWord2 = 1;
    std::uint32_t mWord3 = 0;
    Callback mPreviousPre = nullptr;
    Callback mPreviousPost = nullptr;
    Callback mUserPre = nullptr;
    Callback mUserPost = nullptr;
    std::uint32_t mBlankActive = 0;
    std::uint32_t mBlankCountdown = 0;
    pc_os_message_queue_record mQueue{};
    pc_os_message mQueueBuffer[1] = {};

    static QUTVideo* sManager;
    static std::uint32_t sRetraceTime;
    static std::uint32_t sRetraceInterval;
    static void* sShownFrameBuffer;
    static std::uint8_t sSkipSwitch;
};

// One to three frame buffers of the render mode's size, and the indices the
// display moves through them.
class QUTFrameBufferSet {
public:
    static constexpr int kSingle = 1;
    static constexpr int kDouble = 2;
    static constexpr int kTriple = 3;

    // Made once: `count` buffers from the heap (the system heap when none).
    static QUTFrameBufferSet* create(QKRHeap* heap, int count);
    static void destroy();
    static QUTFrameBufferSet* getManager() { return sManager; }
    // Bytes of one buffer for the video manager's render mode (0 without one).
    static std::uint32_t getBufferSize();

    void resetIndices() { mDrawingIndex = mDrawnIndex = mShownIndex = -1; }
    void* getBuffer(int index) const { return index >= 0 && index < 3 ? mBuffers[index] : nullptr; }
    bool ownsBuffer(int index) const { return index >= 0 && index < 3 && mOwned[index] != 0; }
    int getBufferingMode() const { return mMode; }
    std::int16_t getDrawingIndex() const { return mDrawingIndex; }
    std::int16_t getDrawnIndex() const { return mDrawnIndex; }
    std::int16_t getShownIndex() const { return mShownIndex; }
    void setDrawingIndex(std::int16_t i) { mDrawingIndex = i; }
    void setDrawnIndex(std::int16_t i) { mDrawnIndex = i; }
    void setShownIndex(std::int16_t i) { mShownIndex = i; }
    int getCopyState() const { return mCopyState; }
    void setCopyState(int state) { mCopyState = state; }

private:
    QUTFrameBufferSet() = default;
    ~QUTFrameBufferSet();

    void* mBuffers[3] = {nullptr, nullptr, nullptr};
    std::uint8_t mOwned[3] = {0, 0, 0};
    int mMode = 0;
    std::int16_t mDrawingIndex = -1;
    std::int16_t mDrawnIndex = -1;
    std::int16_t mShownIndex = -1;
    int mCopyState = 99;

    static QUTFrameBufferSet* sManager;
};

// The graphics command FIFO, created once at framework start.
class QUTGraphFifo {
public:
    // The size is rounded up to a multiple of 32. The first FIFO starts the
    // graphics layer over its buffer and becomes current.
    explicit QUTGraphFifo(std::uint32_t size);
    virtual ~QUTGraphFifo();
    QUTGraphFifo(const QUTGraphFifo&) = delete;
    QUTGraphFifo& operator=(const QUTGraphFifo&) = delete;

    std::uint32_t getSize() const { return mSize; }
    void* getBuffer() const { return mBuffer; }
    void* getFifoObject() const { return mFifo; }
    static QUTGraphFifo* getCurrent() { return sCurrent; }
    static bool wasCreated() { return sCreated != 0; }

private:
    void* mFifo = nullptr;
    void* mBuffer = nullptr;
    std::uint32_t mSize = 0;
    void* mBlock = nullptr; // what the system heap gave

    static QUTGraphFifo* sCurrent;
    static std::uint8_t sCreated;
};
