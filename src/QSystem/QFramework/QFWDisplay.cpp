/*
 * Paces the program's frames and walks the frame buffers through drawing, copying and showing.
 * frameBegin() waits for the deadline, measures the last frame, steps the buffers and sets the
 * pixel format; the scene is drawn after it, renderEnd() puts the overlays on top, and frameEnd()
 * closes the timing and counts retraces. The calls have to come in that order, because performance
 * records begun in one are ended in a later one. Deadlines, retrace counts, the clock and the
 * armed alarms sit in g_shared and carry over from one display to the next.
 */
#include "QSystem/QFramework/QFWDisplay.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <new>

#include "QSystem/QKernel/QKRHeap.h"
#include "QSystem/QKernel/QKRLog.h"
#include "QSystem/QUtility/QUTAssertMessage.h"
#include "QSystem/QUtility/QUTConsole.h"
#include "QSystem/QUtility/QUTDebugTextQueue.h"
#include "QSystem/QUtility/QUTFader.h"
#include "QSystem/QUtility/QUTFrameBufferPrinter.h"
#include "QSystem/QUtility/QUTPerfBars.h"
#include "QSystem/QUtility/QUTVideo.h"
#include "QSystem/QUtility/hooks/Q2D.h"
#include "pc_port/bramlow_stubs/os/os_interrupt.h"
#include "pc_port/bramlow_stubs/os/os_queue.h"
#include "pc_port/bramlow_stubs/os/os_report.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "pc_port/bramlow_stubs/os/play_clock.h"
#include "pc_port/bramlow_stubs/pc_mtx.h"
#include "pc_port/host/hooks/vr_controls.h"

QFWDisplay* QFWDisplay::sManager = nullptr;

namespace {

constexpr double kTicksPerMicro = 40.5;
constexpr int kRetraceSleepsMax = 100;
constexpr std::uint32_t kRetraceSleepMicros = 1000;
constexpr std::uint32_t kClearTextureFormat = 0x16;

// Bytes 0..31 alternate 0x00 and 0xFF, 32..63 are 0xFF: every texel of the
// 4 x 4 image reads 0x00FFFFFF in the console's tiled layout.
struct ClearingImage {
    alignas(32) std::uint8_t bytes[64];
    constexpr ClearingImage() : bytes{} {
        for (int i = 0; i < 32; ++i) bytes[i] = i % 2 ? 0xFF : 0x00;
        for (int i = 32; i < 64; ++i) bytes[i] = 0xFF;
    }
};

// An armed draw-done alarm, on the waiting frame's stack.
struct DrawDoneAlarm {
    pc_os_alarm_record alarm{};
    // Leads from the shared alarm list back to this object, which is how shutdownForReset() finds
    // the alarm to cancel.
    QSUPtrLink link{this};
};

// clock_nanosleep() returns its error code and, when a signal cuts it short, writes the time still
// to go into left, so the loop sleeps just the rest. 1500000 microseconds split into 1 second and
// 500000000 nanoseconds.
void sleepMicrosReal(std::uint32_t micros) {
    timespec left{time_t(micros / 1000000), long(micros % 1000000) * 1000};
    while (clock_nanosleep(CLOCK_MONOTONIC, 0, &left, &left) == EINTR) {}
}

std::uint64_t nowReal() { return pc_os_get_time(); }

// Process-wide: they outlive every display.
struct DisplayShared {
    ClearingImage image;
    GXTexObj clearingTexture{};
    QSUPtrList alarms;
    // The flags beside the counts and deadlines mark the first use, since 0 is itself a valid
    // count or time.
    bool frameEndCountSeen = false;
    std::uint32_t frameEndCount = 0;
    bool timeDeadlineSet = false;
    std::uint64_t timeDeadline = 0;
    bool retraceTargetSet = false;
    std::uint32_t retraceTarget = 0;
    QFWDisplayClock clock{nowReal, sleepMicrosReal};
};
DisplayShared g_shared;

const pc_render_mode* renderMode() {
    const QUTVideo* video = QUTVideo::getManager();
    return video ? video->getRenderMode() : nullptr;
}
std::uint16_t frameWidth() {
    const pc_render_mode* m = renderMode();
    return m ? m->fb_width : 0;
}
std::uint16_t efbHeight() {
    const pc_render_mode* m = renderMode();
    return m ? m->efb_height : 0;
}

// Without performance bars the caller gets a static dummy record, so begin() and end() need no
// check. The index has to stay below kTimeRecords, the length of the dummy array.
QUTPerfBars::TimeRecord* record(int i) {
    QUTPerfBars* bars = QUTPerfBars::getManager();
    static QUTPerfBars::TimeRecord unused[QUTPerfBars::kTimeRecords];
    return bars ? &bars->getRecord(i) : &unused[i];
}

void drainRetraceQueue(pc_os_message_queue_record* queue) {
    while (pc_os_receive_message(queue, nullptr, 0)) {}
}

// A message at or past the target ends the wait; older ones are skipped.
// With nothing queued it sleeps 1 ms at a time, at most 100 times.
void awaitRetrace(pc_os_message_queue_record* queue, std::uint32_t target) {
    for (int sleeps = 0;;) {
        pc_os_message m = nullptr;
        while (pc_os_receive_message(queue, &m, 0)) {
            // The message pointer carries a retrace count, not an address. With target 10 and
            // messages 8, 9 and 10 queued, the first two are dropped and the third ends the wait.
            if (std::uint32_t(reinterpret_cast<std::uintptr_t>(m)) >= target) return;
        }
        // Gives up after about a tenth of a second, so a video layer that posts no retraces slows
        // the frame but does not hang it.
        if (sleeps++ >= kRetraceSleepsMax) return;
        g_shared.clock.sleepMicros(kRetraceSleepMicros);
    }
}

[[noreturn]] void unimplemented(const char* signature) { QKRUnimplemented(signature); }

} // namespace

// ------------------------------------------------------------------ clock

QFWDisplayClock QFWDisplay::defaultClock() { return QFWDisplayClock{nowReal, sleepMicrosReal}; }

// The clock is copied, so the caller's object may go away afterwards. Null brings the default
// back, and a function left null is filled in, which lets the wait code call both without a check.
void QFWDisplay::setClock(const QFWDisplayClock* clock) {
    g_shared.clock = clock ? *clock : defaultClock();
    if (!g_shared.clock.now) g_shared.clock.now = nowReal;
    if (!g_shared.clock.sleepMicros) g_shared.clock.sleepMicros = sleepMicrosReal;
}

// Makes the next wait and the next frameEnd() start from the present moment; otherwise a new
// display goes on from the deadlines of the last one.
void QFWDisplay::resetPacing() {
    g_shared.frameEndCountSeen = false;
    g_shared.frameEndCount = 0;
    g_shared.timeDeadlineSet = false;
    g_shared.timeDeadline = 0;
    g_shared.retraceTargetSet = false;
    g_shared.retraceTarget = 0;
}

std::uint32_t QFWDisplay::getAlarmCount() { return g_shared.alarms.getNumLinks(); }

// ---------------------------------------------------------- manager forms

QFWDisplay* QFWDisplay::createManager(const pc_render_mode* mode, QKRHeap* heap, std::uint32_t bufferCount,
                                      bool alphaEnabled) {
    // The mode reaches the video manager even if the display exists already; the other arguments
    // count only for the call that makes the display.
    if (mode) {
        if (QUTVideo* video = QUTVideo::getManager()) video->setRenderMode(mode);
    }
    if (sManager) return sManager;
    auto* display = new (heap, 0) QFWDisplay(heap, bufferCount, alphaEnabled);
    sManager = display;
    return display;
}

QFWDisplay* QFWDisplay::createManager(const pc_render_mode*, void*, bool) {
    unimplemented("static QFWDisplay* QFWDisplay::createManager(const _GXRenderModeObj*, void*, bool)");
}

QFWDisplay* QFWDisplay::createManager(const pc_render_mode*, void*, void*, bool) {
    unimplemented("static QFWDisplay* QFWDisplay::createManager(const _GXRenderModeObj*, void*, void*, bool)");
}

QFWDisplay* QFWDisplay::createManager(const pc_render_mode*, void*, void*, void*, bool) {
    unimplemented("static QFWDisplay* QFWDisplay::createManager(const _GXRenderModeObj*, void*, void*, void*, bool)");
}

void QFWDisplay::destroyManager() {
    delete sManager;
    sManager = nullptr;
}

void QFWDisplay::shutdownForReset() {
    // The alarms live on the stacks of waiting frames, so they are cancelled but neither freed nor
    // unlinked here.
    for (QSUPtrLink* link = g_shared.alarms.getFirstLink(); link; link = link->getNext())
        pc_os_cancel_alarm(&static_cast<DrawDoneAlarm*>(link->getObjectPtr())->alarm);
    // ~QFWDisplay() runs its two frame waits only if a video manager exists, so the place of this
    // call before destroyManager() matters.
    QUTVideo::destroy();
    pc_vi_set_black(true);
    pc_vi_flush();
    pc_vi_wait_retrace();
    if (sManager) sManager->mFader = nullptr;
    destroyManager();
}

QFWDisplay::QFWDisplay(QKRHeap* heap, std::uint32_t bufferCount, bool alphaEnabled)
    : mAlphaEnabled(alphaEnabled ? 1 : 0), mFrameStart(pc_os_get_tick()) {
    initClearingTexture();
    QUTPerfBars::create()->reset();
    mFrameBuffers = QUTFrameBufferSet::create(heap, int(bufferCount));
}

QFWDisplay::~QFWDisplay() {
    if (QUTVideo::getManager()) {
        waitForFrame();
        waitForFrame();
    }
    QUTPerfBars::destroy();
    QUTFrameBufferSet::destroy();
    mFrameBuffers = nullptr;
    if (sManager == this) sManager = nullptr;
}

void QFWDisplay::initClearingTexture() {
    GXInitTexObj(&g_shared.clearingTexture, g_shared.image.bytes, 4, 4, kClearTextureFormat, 1, 1, 0);
    GXInitTexObjFilter(&g_shared.clearingTexture, 0, 0);
}

// ------------------------------------------------------------- frame wait

void QFWDisplay::waitFrames(int n) {
    for (int i = 0; i < n; ++i) waitForFrame();
}

// An unpaced run (its play clock goes by frames) waits for no deadline: its
// game time goes by frames, and a frame drawn sooner only ends the run sooner.
void QFWDisplay::waitForFrame() {
    // With mTicksPerFrame at 0 the retraces set the pace, and that branch runs whatever the play
    // clock goes by; an unpaced run leaves out the time branch only.
    if (!mTicksPerFrame)
        waitByRetraces();
    else if (!pc_os_play_clock_by_frames())
        waitByTime();
}

// The next deadline counts from the wake-up, so a late frame does not make
// the next one shorter.
void QFWDisplay::waitByTime() {
    const QFWDisplayClock& clock = g_shared.clock;
    std::uint64_t now = clock.now();
    // The first call takes the present as its deadline, so it returns without sleeping and just
    // starts the rhythm.
    if (!g_shared.timeDeadlineSet) {
        g_shared.timeDeadline = now;
        g_shared.timeDeadlineSet = true;
    }
    while (now < g_shared.timeDeadline) {
        // Rounding down keeps the sleep from being asked too long: 675000 ticks give 16666
        // microseconds and leave 27 ticks. Such a rest, below one microsecond, is spent reading
        // the clock again.
        const auto micros = std::uint32_t(double(g_shared.timeDeadline - now) / kTicksPerMicro);
        if (micros) clock.sleepMicros(micros);
        now = clock.now();
    }
    // With a deadline of 1000, a wake-up at 1300 and 675000 ticks per frame, the next deadline is
    // 676300, not 676000.
    g_shared.timeDeadline = now + mTicksPerFrame;
}

void QFWDisplay::waitByRetraces() {
    const std::uint32_t perFrame = mRetracesPerFrame ? mRetracesPerFrame : 1;
    if (!g_shared.retraceTargetSet) {
        g_shared.retraceTarget = pc_vi_get_retrace_count();
        g_shared.retraceTargetSet = true;
    }
    if (QUTVideo* video = QUTVideo::getManager()) {
        // In the headset the retrace wait paces the frame already.
        if (bw_play_vr_on())
            drainRetraceQueue(video->getMessageQueue());
        else
            awaitRetrace(video->getMessageQueue(), g_shared.retraceTarget);
    }
    // Counts from the retrace reached, not from the old target: at count 103 with 2 per frame the
    // next target is 105, even if the old one was 101.
    g_shared.retraceTarget = pc_vi_get_retrace_count() + perFrame;
}

// ------------------------------------------------------------ frame begin

void QFWDisplay::frameBegin() {
    // Record 4 runs from one frameBegin() to the next, record 0 covers the wait, and record 1 goes
    // on until frameEnd().
    record(4)->end();
    record(4)->begin();
    record(0)->begin();
    waitForFrame();
    const std::uint32_t now = pc_os_get_tick();
    // Both ticks are read just after a wait, so the length includes the waiting. Unsigned
    // subtraction stays right when the tick wraps: 0x10 - 0xFFFFFFF0 is 0x20.
    mFrameLength = now - mFrameStart;
    mFrameStart = now;
    mRetraceLag = now - QUTVideo::getRetraceTime();
    record(0)->end();
    record(1)->begin();

    switch (mFrameBuffers ? mFrameBuffers->getBufferingMode() : 0) {
    case QUTFrameBufferSet::kDouble: doubleBufferStep(); break;
    case QUTFrameBufferSet::kSingle: singleBufferStep(); break;
    default: break; // three buffers are never asked for
    }
    // Data in memory may have changed since the last frame, and the graphics caches could go on
    // serving the old textures and vertices.
    GXInvalidateAllTextures();
    GXInvalidateVertexCache();

    const pc_render_mode* mode = renderMode();
    // Antialiasing decides first, since the console's hardware does it in the 16-bit format only;
    // mAlphaEnabled then has no say in the format.
    const std::uint32_t format = mode && mode->aa ? GX_PF_RGB565_Z16 : mAlphaEnabled ? GX_PF_RGBA6_Z24 : GX_PF_RGB8_Z24;
    GXSetPixelFormat(format, GX_ZC_LINEAR);
    GXSetDither(format != GX_PF_RGB8_Z24 ? 1 : 0);
}

// Copies the finished picture into the buffer being drawn and turns to the other one. Starting
// with shown and drawn equal and drawing at -1, the first call only sets drawing to 0; the next
// copies into buffer 0, sets drawn to 0 and drawing to 1.
void QFWDisplay::doubleBufferStep() {
    QUTFrameBufferSet& set = *mFrameBuffers;
    // The picture handed on last is not shown yet: draw over it again.
    if (set.getShownIndex() != set.getDrawnIndex()) {
        // No display copy is made on this path, so the old picture is cleared by drawing a quad
        // over it.
        clearFrame(mClearColor);
        if (set.getDrawingIndex() < 0) set.setDrawingIndex(0);
        return;
    }
    if (set.getDrawingIndex() < 0) {
        set.setDrawnIndex(set.getDrawingIndex());
        set.setDrawingIndex(0);
        return;
    }
    const std::int16_t drawing = set.getDrawingIndex();
    prepareDisplayCopy();
    GXCopyDisplay(set.getBuffer(drawing), 1);
    // With the switch held, the printer keeps its old buffer, and drawOverlays() steps the assert
    // message in place of the other branch.
    if (mSwitchHold) {
        QUTVideo::setSkipSwitch();
    } else {
        set.setDrawnIndex(drawing);
        GXFlush();
        QUTVideo::clearSkipSwitch();
        if (QUTFrameBufferPrinter* printer = QUTFrameBufferPrinter::getManager())
            printer->setFrameBuffer(set.getBuffer(drawing), frameWidth(), efbHeight());
        QUTAssertMessage::frameStep();
    }
    set.setDrawnIndex(drawing);
    set.setDrawingIndex(std::int16_t(drawing ^ 1));
}

void QFWDisplay::singleBufferStep() {
    QUTFrameBufferSet& set = *mFrameBuffers;
    // A copy state of 2 spares the picture one clear, as the state goes to 1 straight after.
    if (set.getCopyState() != 2) clearFrame(mClearColor);
    set.setCopyState(1);
    set.setDrawingIndex(std::int16_t(mSingleDrawingIndex));
}

// The graphics layer and the video layer of this host do nothing with the
// copy settings; they are handed on all the same.
void QFWDisplay::prepareDisplayCopy() {
    GXSetCopyClear(mClearColor, mClearDepth);
    // On the console a clearing copy resets depth and alpha only while writes to them are on.
    GXSetZMode(1, GX_CMP_LEQUAL, 1);
    if (mAlphaEnabled) GXSetAlphaUpdate(1);
    const pc_render_mode* mode = renderMode();
    if (!mode) return;
    GXSetDisplayCopySource(0, 0, mode->fb_width, mode->efb_height);
    const float scale = GXGetYScaleFactor(mode->efb_height, mode->xfb_height);
    GXSetDisplayCopyDestination(mode->fb_width, std::uint16_t(GXGetXfbLineCount(mode->efb_height, scale)));
    GXSetDisplayCopyYScale(scale);
    GXSetCopyFilter(mode->aa, mode->sample_pattern, 1, mode->vfilter);
    GXSetCopyGamma(mGamma);
    GXSetDisplayCopyFieldMode(std::uint8_t(mFieldMode));
    pc_vi_flush();
}

// ------------------------------------------------------------- render end

void QFWDisplay::orthoPort() const { Q2DSetOrthoPort(0, 0, frameWidth(), efbHeight(), -1.0f, 1.0f); }

void QFWDisplay::drawOverlays() {
    // The port is set again before each overlay, as the one before may leave other matrices
    // behind. Later overlays draw over earlier ones, so text and bars stay visible above the
    // fader.
    orthoPort();
    if (mFader) mFader->control();
    orthoPort();
    if (QUTDebugTextQueue* texts = QUTDebugTextQueue::getManager()) texts->flush();
    orthoPort();
    if (QUTConsoleRegistry* consoles = QUTConsoleRegistry::getManager()) consoles->draw();
    orthoPort();
    if (QUTPerfBars* bars = QUTPerfBars::getManager()) bars->draw();
    const int mode = mFrameBuffers ? mFrameBuffers->getBufferingMode() : 0;
    if (mSwitchHold || mode == QUTFrameBufferSet::kSingle) QUTAssertMessage::frameStep();
}

std::uint32_t QFWDisplay::renderEnd() {
    drawOverlays();
    // With a single buffer the wait for the graphics work falls here, and frameEnd() leaves it
    // out. A negative drawing index means there is nothing to copy.
    if (mFrameBuffers && mFrameBuffers->getBufferingMode() == QUTFrameBufferSet::kSingle &&
        mFrameBuffers->getDrawingIndex() >= 0) {
        prepareDisplayCopy();
        drawDoneWait();
        mFrameBuffers->setDrawnIndex(mFrameBuffers->getDrawingIndex());
    }
    record(2)->begin();
    return computeFramePhase(mFrameLength, QUTVideo::getRetraceInterval(), mRetraceLag, &mFramePhase);
}

// Without a retrace interval or a frame length there is no phase to find:
// the search for a multiple would never end and the phase would divide by 0.
std::uint32_t QFWDisplay::computeFramePhase(std::uint32_t frameLength, std::uint32_t interval, std::uint32_t lag,
                                            float* phase) {
    if (interval == 0 || frameLength == 0) {
        if (phase) *phase = 0.0f;
        return 0;
    }
    // Finds the time from two frame lengths on to the next multiple of the interval, less the lag.
    // A frame of 600000, an interval of 675000 and a lag of 100000 give 1350000 - 1200000 - 100000
    // = 50000 and a phase of about 0.083.
    const std::int64_t twoFrames = 2 * std::int64_t(frameLength);
    std::int64_t multiple = (twoFrames + interval - 1) / interval * interval;
    if (multiple < interval) multiple = interval;
    std::int64_t x = multiple - twoFrames - std::int64_t(lag);
    // With a lag of 200000 in the same example x is -50000 and moves on one interval to 625000.
    // The phase would be 1.04 and is cut to 1; the returned ticks are not cut.
    if (x < 0) x += interval;
    float p = float(x) / float(frameLength);
    if (phase) *phase = p > 1.0f ? 1.0f : p;
    return std::uint32_t(x);
}

// -------------------------------------------------------------- frame end

void QFWDisplay::frameEnd() {
    record(2)->end();
    record(3)->begin();
    const int mode = mFrameBuffers ? mFrameBuffers->getBufferingMode() : 0;
    if (mode == QUTFrameBufferSet::kDouble || mode == QUTFrameBufferSet::kTriple) drawDoneWait();
    record(3)->end();
    record(1)->end();

    const std::uint32_t count = pc_vi_get_retrace_count();
    // The first call compares the count with itself and reports 0; later, counts of 100 and then
    // 102 report 2.
    if (!g_shared.frameEndCountSeen) {
        g_shared.frameEndCount = count;
        g_shared.frameEndCountSeen = true;
    }
    if (QUTPerfBars* bars = QUTPerfBars::getManager()) bars->setStatusCount(count - g_shared.frameEndCount);
    g_shared.frameEndCount = count;
}

// Half a second for the graphics work before the hang handler would speak;
// the host's translator needs no waiting, and its alarms never fire.
void QFWDisplay::drawDoneWait() {
    // The alarm is on this stack frame, so it has to leave the shared list before the return;
    // otherwise shutdownForReset() would walk into dead memory. Interrupts are off during both
    // list changes so that interrupt code meets no half-made link.
    DrawDoneAlarm armed;
    int level = pc_os_disable_interrupts();
    pc_os_create_alarm(&armed.alarm);
    g_shared.alarms.append(&armed.link);
    pc_os_restore_interrupts(level);
    // A quarter of the bus clock is one second of ticks: at 162000000 that is 40500000, and half
    // of it is 20250000.
    pc_os_set_alarm(&armed.alarm, pc_os_get_time() + std::uint64_t(pc_os_bus_clock / 4) / 2, hangHandler);
    GXFlush();
    level = pc_os_disable_interrupts();
    pc_os_cancel_alarm(&armed.alarm);
    g_shared.alarms.remove(&armed.link);
    pc_os_restore_interrupts(level);
}

namespace {

// The first match wins, so the order of the tests counts. The report prints the flags in parameter
// order: 001110 passes the first three tests and ends as an illegal instruction, while 111111
// reaches the waiting-for-input answer.
const char* hangVerdict(bool r, bool c, bool a, bool b, bool d, bool e) {
    if (!b && d) return "GP hang due to XF stall bug.\n";
    if (!a && b && d) return "GP hang due to unterminated primitive.\n";
    if (!a && b && !d) return "GP is in unknown state.\n";
    if (!c && a && b && d) return "GP hang due to illegal instruction.\n";
    if (c && r && a && b && d && e) return "GP appears to be not hung (waiting for input).\n";
    return "GP is in unknown state.\n";
}

} // namespace

void QFWDisplay::hangHandler(pc_os_alarm_record*, void*) {
    std::uint32_t first[4], second[4];
    GXGetFifoCounters(&first[0], &first[1], &first[2], &first[3]);
    GXGetFifoCounters(&second[0], &second[1], &second[2], &second[3]);
    std::uint8_t overHigh = 0, underLow = 0, readIdle = 0, commandIdle = 0, breakpoint = 0;
    GXGetGpuStatus(&overHigh, &underLow, &readIdle, &commandIdle, &breakpoint);
    // The flags have opposite senses: a and b are true when their counter stood still between the
    // two readings, d and e when theirs moved.
    const bool a = first[1] == second[1];
    const bool b = first[0] == second[0];
    const bool d = first[3] != second[3];
    const bool e = first[2] != second[2];
    const bool r = readIdle != 0, c = commandIdle != 0;
    pc_os_report("GP status %d%d%d%d%d%d --> ", r, c, a, b, d, e);
    pc_os_report("%s", hangVerdict(r, c, a, b, d, e));
    GXWriteFifoU8(0x61);
    GXWriteFifoU32(0x5800000F);
}

// ---------------------------------------------------------------- clearing

void QFWDisplay::clearFrame(GXColor color) { clearRectangle(0, 0, frameWidth(), efbHeight(), color); }

// One quad over the area with the clearing texture's depth and the colour
// from a colour register.
void QFWDisplay::clearRectangle(std::uint16_t x, std::uint16_t y, std::uint16_t width, std::uint16_t height,
                                GXColor color) {
    const float w = frameWidth(), h = efbHeight();
    pc_mtx44 projection;
    // The projection spans the whole frame whatever the rectangle is, so corners are given in
    // pixels with y growing downwards.
    pc_mtx44_ortho(projection, 0.0f, h, 0.0f, w, 0.0f, 1.0f);
    GXSetProjection(projection, GX_PROJ_ORTHOGRAPHIC);
    GXSetViewport(0.0f, 0.0f, w, h, 0.0f, 1.0f);
    GXSetScissor(0, 0, std::uint32_t(w), std::uint32_t(h));
    pc_mtx34 identity;
    pc_mtx_identity(identity);
    GXLoadPositionMatrix(identity, GX_PNMTX0);
    GXSetCurrentMatrix(GX_PNMTX0);
    GXClearVertexDesc();
    GXSetVertexDesc(GX_ATTR_POS, GX_SEND_DIRECT);
    GXSetVertexDesc(GX_ATTR_TEX0, GX_SEND_DIRECT);
    GXSetVertexAttrFormat(GX_VTXFMT0, GX_ATTR_POS, GX_POS_XYZ, GX_COMP_F32, 0);
    GXSetVertexAttrFormat(GX_VTXFMT0, GX_ATTR_TEX0, GX_TEX_ST, GX_COMP_F32, 0);
    GXSetColorChannelCount(0);
    GXSetChannelControl(GX_CHAN_COLOR0A0, 0, GX_SRC_REG, GX_SRC_REG, GX_LIGHT_NONE, GX_DF_NONE, GX_AF_NONE);
    GXSetChannelControl(GX_CHAN_COLOR1A1, 0, GX_SRC_REG, GX_SRC_REG, GX_LIGHT_NONE, GX_DF_NONE, GX_AF_NONE);
    GXSetTexCoordGenCount(1);
    GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_SRC_TEX0, GX_IDENTITY_MTX, 0, GX_POSTMTX_IDENTITY);
    GXLoadTexObj(&g_shared.clearingTexture, GX_TEXMAP0);
    GXSetTevStageCount(1);
    GXSetIndStageCount(0);
    GXSetTevDirect(0);
    GXSetTevOrder(0, GX_TEXCOORD0, GX_TEXMAP0, GX_CHAN_NONE);
    GXSetTevColor(GX_TEVREG0, color);
    // With the first three inputs at zero the stage passes on the register colour alone; the
    // texture serves for depth only.
    GXSetTevColorInputs(0, GX_CIN_ZERO, GX_CIN_ZERO, GX_CIN_ZERO, GX_CIN_REG0);
    GXSetTevColorOp(0, GX_TEV_ADD, GX_TEV_BIAS_ZERO, GX_TEV_SCALE_1, 1, GX_TEVREG_PREV);
    GXSetTevAlphaInputs(0, GX_AIN_ZERO, GX_AIN_ZERO, GX_AIN_ZERO, GX_AIN_REG0);
    GXSetTevAlphaOp(0, GX_TEV_ADD, GX_TEV_BIAS_ZERO, GX_TEV_SCALE_1, 1, GX_TEVREG_PREV);
    GXSetAlphaCompare(GX_CMP_ALWAYS, 0, GX_ALPHA_OP_OR, GX_CMP_ALWAYS, 0);
    GXSetZTexture(2, kClearTextureFormat, 0); // replace the drawn depth
    GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_COPY);
    // Writes a constant alpha of 0, so the alpha of the given colour does not reach the frame
    // buffer.
    if (mAlphaEnabled) {
        GXSetAlphaUpdate(1);
        GXSetDstAlpha(1, 0);
    }
    // The test has to pass always, or nearer depths from the last picture would keep their pixels
    // from being cleared.
    GXSetZMode(1, GX_CMP_ALWAYS, 1);
    // The corners below run clockwise on screen, which the hardware takes as the front; in the
    // reverse order the quad would be culled.
    GXSetCullMode(GX_CULL_BACK);

    const float x0 = x, y0 = y, x1 = float(x + width), y1 = float(y + height);
    GXBegin(GX_PRIM_QUADS, GX_VTXFMT0, 4);
    GXPosition3f(x0, y0, 0.0f);
    GXTexCoord2f(0.0f, 0.0f);
    GXPosition3f(x1, y0, 0.0f);
    GXTexCoord2f(1.0f, 0.0f);
    GXPosition3f(x1, y1, 0.0f);
    GXTexCoord2f(1.0f, 1.0f);
    GXPosition3f(x0, y1, 0.0f);
    GXTexCoord2f(0.0f, 1.0f);
    GXEnd();

    // The depth texture and the constant alpha would spoil whatever is drawn next, so both are
    // switched off. The rest of the state stays as set here, and later drawing has to set its own.
    GXSetZTexture(0, kClearTextureFormat, 0);
    if (mAlphaEnabled) GXSetDstAlpha(0, 0);
}
