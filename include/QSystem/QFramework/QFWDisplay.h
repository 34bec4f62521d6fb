// The frame cycle of the in-house framework around the game's drawing: at
// the start of a frame it waits for the frame's turn and prepares the frame
// buffer; at the end of rendering it draws the overlays (fader, debug texts,
// consoles, performance bars) and hands the picture on; at the end of the
// frame it waits for the graphics work and closes the frame's measurements.
// One display exists at a time; each game section makes its own.
#pragma once

#include <cstdint>

#include "QSystem/QSupport/QSUPtrList.h"
#include "pc_port/bramlow_stubs/os/os_stubs.h"
#include "pc_port/gx/gx.h"
#include "pc_port/host/pc_vi.h"

class QKRHeap;
class QUTFader;
class QUTFrameBufferSet;

// The time base and the sleep the frame wait paces with; tests replace them
// so that pacing runs without sleeping.
struct QFWDisplayClock {
    std::uint64_t (*now)();                    // console time-base ticks
    void (*sleepMicros)(std::uint32_t micros); // resumed when a signal cuts it short
};

class QFWDisplay {
public:
    static constexpr std::uint32_t kDefaultClearDepth = 0xFFFFFF;

    static QFWDisplay* createManager(const pc_render_mode* mode, QKRHeap* heap, std::uint32_t bufferCount,
                                     bool alphaEnabled);
    // Forms the game never uses: each stops the program.
    [[noreturn]] static QFWDisplay* createManager(const pc_render_mode* mode, void* buffer, bool alphaEnabled);
    [[noreturn]] static QFWDisplay* createManager(const pc_render_mode* mode, void* first, void* second,
                                                  bool alphaEnabled);
    [[noreturn]] static QFWDisplay* createManager(const pc_render_mode* mode, void* first, void* second, void* third,
                                                  bool alphaEnabled);
    static void destroyManager();
    static QFWDisplay* getManager() { return sManager; }
    // Before the program restarts the game: alarms cancelled, the video
    // manager gone, one retrace, then the display without its two-frame wait.
    static void shutdownForReset();

    virtual void frameBegin();
    // Answers the frame phase's tick offset.
    virtual std::uint32_t renderEnd();
    virtual void frameEnd();
    virtual ~QFWDisplay();
    QFWDisplay(const QFWDisplay&) = delete;
    QFWDisplay& operator=(const QFWDisplay&) = delete;

    // Runs the frame wait n times (nothing for n <= 0).
    void waitFrames(int n);
    void waitForFrame();
    void clearRectangle(std::uint16_t x, std::uint16_t y, std::uint16_t width, std::uint16_t height, GXColor color);
    void clearFrame(GXColor color);
    void clearFrame() { clearFrame(mClearColor); }

    void setFader(QUTFader* fader) { mFader = fader; }
    QUTFader* getFader() const { return mFader; }
    void setClearColor(GXColor color) { mClearColor = color; }
    GXColor getClearColor() const { return mClearColor; }
    void setClearDepth(std::uint32_t depth) { mClearDepth = depth; }
    void setSwitchHold(bool on) { mSwitchHold = on ? 1 : 0; }
    void setRetracesPerFrame(std::uint16_t n) { mRetracesPerFrame = n; }
    void setTicksPerFrame(std::uint32_t ticks) { mTicksPerFrame = ticks; }
    std::uint32_t getTicksPerFrame() const { return mTicksPerFrame; }
    bool isAlphaEnabled() const { return mAlphaEnabled != 0; }
    float getFramePhase() const { return mFramePhase; }
    std::uint32_t getFrameLength() const { return mFrameLength; }
    std::uint32_t getRetraceLag() const { return mRetraceLag; }
    QUTFrameBufferSet* getFrameBufferSet() const { return mFrameBuffers; }

    // The draw-done alarm's handler: reports the graphics processor's state
    // and kicks its FIFO. Alarms never fire on the host; public for tests.
    static void hangHandler(pc_os_alarm_record* alarm, void* context);
    // The frame phase's offset for a frame of `frameLength` ticks with
    // retraces `interval` apart, `lag` ticks after the last retrace; the phase
    // (0..1) through `phase`.
    static std::uint32_t computeFramePhase(std::uint32_t frameLength, std::uint32_t interval, std::uint32_t lag,
                                           float* phase);

    static void setClock(const QFWDisplayClock* clock); // null: the real one
    static QFWDisplayClock defaultClock();
    // The pacing deadlines and the frame-end retrace count back to the start;
    // for tests.
    static void resetPacing();
    static std::uint32_t getAlarmCount();

private:
    QFWDisplay(QKRHeap* heap, std::uint32_t bufferCount, bool alphaEnabled);
    void waitByTime();
    void waitByRetraces();
    void doubleBufferStep();
    void singleBufferStep();
    void prepareDisplayCopy();
    void drawDoneWait();
    void drawOverlays();
    void orthoPort() const;
    static void initClearingTexture();

    QUTFader* mFader = nullptr;
    GXColor mClearColor{0, 0, 0, 0};
    std::uint32_t mClearDepth = kDefaultClearDepth;
    QUTFrameBufferSet* mFrameBuffers = nullptr;
    std::uint16_t mFieldMode = 0;
    std::uint32_t mSwitchHold = 0;
    std::uint16_t mRetracesPerFrame = 1;
    std::uint32_t mTicksPerFrame = 0;
    std::uint8_t mAlphaEnabled = 0;
    std::uint16_t mGamma = 3;
    float mFramePhase = 0.0f;
    std::uint32_t mFrameStart = 0;
    std::uint32_t mFrameLength = 0;
    std::uint32_t mRetraceLag = 0;
    std::uint16_t mSingleDrawingIndex = 0;

    static QFWDisplay* sManager;
};
