/*
 * Chooses at the retraces which frame buffer is shown, and manages the memory of the frame buffers
 * and the graphics FIFO. The QUTVideo constructor hooks three static callbacks into the video and
 * graphics layers: preRetrace times the retrace, counts down the blanking and switches or copies
 * buffers, postRetrace posts the count to a queue, and drawDone finishes a single-buffered copy.
 * They reach their objects through the static manager pointers and accept null there. The video
 * manager must have its mode before the frame buffers are created, since their size is worked out
 * from it.
 */
#include "QSystem/QUtility/QUTVideo.h"

#include <cstdint>
#include <new>

#include "QSystem/QKernel/QKRHeap.h"
#include "QSystem/QUtility/QUTFrameBufferPrinter.h"
#include "pc_port/bramlow_stubs/os/os_stubs.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "pc_port/gx/gx.h"

QUTVideo* QUTVideo::sManager = nullptr;
std::uint32_t QUTVideo::sRetraceTime = 0;
std::uint32_t QUTVideo::sRetraceInterval = 670000;
void* QUTVideo::sShownFrameBuffer = nullptr;
std::uint8_t QUTVideo::sSkipSwitch = 0;

QUTFrameBufferSet* QUTFrameBufferSet::sManager = nullptr;
QUTGraphFifo* QUTGraphFifo::sCurrent = nullptr;
std::uint8_t QUTGraphFifo::sCreated = 0;

namespace {

constexpr std::uint32_t kFirstBlanking = 2;
constexpr std::uint32_t kModeChangeBlanking = 4;

// The mask works only when the step is a power of two: 1000 rounded to 32 gives 1031 & ~31 = 1024.
std::uint32_t roundUp(std::uint32_t v, std::uint32_t to) { return (v + to - 1) & ~(to - 1); }

} // namespace

// ------------------------------------------------------------------- video

QUTVideo* QUTVideo::create(const pc_render_mode* mode) {
    if (!sManager) sManager = new QUTVideo(mode);
    return sManager;
}

void QUTVideo::destroy() {
    delete sManager;
    sManager = nullptr;
}

void QUTVideo::blankAndFlush() {
    pc_vi_set_black(true);
    pc_vi_flush();
}

// Hands the mode to the video layer; while the picture is blanked, two
// retraces pass before the caller goes on.
void QUTVideo::applyMode(const pc_render_mode* mode) {
    // Only the pointer is kept, and preRetrace reads through it at later retraces, so the mode has
    // to stay alive until another one replaces it.
    mRenderMode = mode;
    pc_vi_configure(mode);
    pc_vi_flush();
    if (mBlankActive) {
        pc_vi_wait_retrace();
        pc_vi_wait_retrace();
    }
}

QUTVideo::QUTVideo(const pc_render_mode* mode) {
    VIInit();
    mBlankActive = 1;
    mBlankCountdown = kFirstBlanking; // no mode was shown before
    applyMode(mode);
    blankAndFlush();
    mWord0 = 0;
    mRetraceCountAtStart = pc_vi_get_retrace_count();
    mWord2 = 1;
    mWord3 = 0;
    sRetraceInterval = 670000;
    sRetraceTime = pc_os_get_tick();
    // From here on a retrace can arrive before create() has stored sManager; preRetrace then just
    // blanks and postRetrace returns.
    mPreviousPre = pc_vi_set_pre_retrace_callback(preRetrace);
    mPreviousPost = pc_vi_set_post_retrace_callback(postRetrace);
    mUserPre = mUserPost = nullptr;
    pc_os_init_message_queue(&mQueue, mQueueBuffer, 1);
    GXSetDrawDoneCallback(drawDone);
}

QUTVideo::~QUTVideo() {
    pc_vi_set_pre_retrace_callback(mPreviousPre);
    pc_vi_set_post_retrace_callback(mPreviousPost);
    if (sManager == this) sManager = nullptr;
}

void QUTVideo::setRenderMode(const pc_render_mode* mode) {
    // Compared before applyMode replaces the old mode. Only a different tv_mode starts a new
    // blanking.
    if (mRenderMode && mode && mode->tv_mode != mRenderMode->tv_mode) {
        mBlankActive = 1;
        mBlankCountdown = kModeChangeBlanking;
    }
    applyMode(mode);
}

QUTVideo::Callback QUTVideo::setPreRetraceCallback(Callback fn) {
    Callback old = mUserPre;
    mUserPre = fn;
    return old;
}

QUTVideo::Callback QUTVideo::setPostRetraceCallback(Callback fn) {
    Callback old = mUserPost;
    mUserPost = fn;
    return old;
}

void QUTVideo::preRetrace(std::uint32_t count) {
    QUTVideo* video = sManager;
    if (video && video->mUserPre) video->mUserPre(count);
    const std::uint32_t tick = pc_os_get_tick();
    // The unsigned difference stays right when the tick wraps: from 0xFFFFFFF0 to 0x10 it is 32.
    // The first interval counts from the constructor.
    sRetraceInterval = tick - sRetraceTime;
    sRetraceTime = tick;

    QUTFrameBufferSet* set = QUTFrameBufferSet::getManager();
    if (!set || !video) {
        blankAndFlush();
        return;
    }
    const pc_render_mode* mode = video->mRenderMode;
    QUTFrameBufferPrinter* printer = QUTFrameBufferPrinter::getManager();
    // The printer gets the buffer shown up to now; the switch below may pick another one for the
    // coming picture.
    if (sShownFrameBuffer && printer && mode)
        printer->setFrameBuffer(sShownFrameBuffer, mode->fb_width, mode->efb_height);

    if (video->mBlankActive) {
        // A countdown of 2 blanks two retraces: the first leaves 1 and stays active, the second
        // leaves 0 and ends the blanking, and the third can show a picture. Without a frame buffer
        // set the countdown stands still.
        const std::uint32_t old = video->mBlankCountdown;
        video->mBlankCountdown = old ? old - 1 : 0;
        video->mBlankActive = old > 1 ? 1 : 0;
        blankAndFlush();
        return;
    }
    switch (set->getBufferingMode()) {
    case QUTFrameBufferSet::kDouble:
    case QUTFrameBufferSet::kTriple: {
        // While the flag is set the shown buffer stays; drawDone clears it.
        if (sSkipSwitch) break;
        set->setShownIndex(set->getDrawnIndex());
        void* shown = set->getBuffer(set->getShownIndex());
        if (set->getShownIndex() >= 0) {
            pc_vi_set_next_frame_buffer(reinterpret_cast<std::uintptr_t>(shown));
            pc_vi_flush();
            pc_vi_set_black(false);
            sShownFrameBuffer = shown;
        } else {
            sShownFrameBuffer = nullptr;
        }
        break;
    }
    case QUTFrameBufferSet::kSingle: {
        // A copy starts only in state 0 and sets state 2, so that one still under way is not
        // started again. drawDone brings state 1 back to 0 and hands the buffer to the video
        // layer.
        if (set->getCopyState() != 0) {
            pc_vi_flush();
            break;
        }
        if (set->getDrawnIndex() < 0) break;
        set->setShownIndex(set->getDrawnIndex());
        void* shown = set->getBuffer(set->getShownIndex());
        GXCopyDisplay(shown, 1);
        GXFlush();
        set->setCopyState(2);
        sShownFrameBuffer = shown;
        pc_vi_set_black(false);
        pc_vi_flush();
        break;
    }
    default: break;
    }
}

void QUTVideo::postRetrace(std::uint32_t count) {
    QUTVideo* video = sManager;
    if (!video) return;
    if (video->mUserPost) video->mUserPost(count);
    // The count itself travels as the message pointer, so no storage has to outlive this call. A
    // reader must cast it back and not follow it.
    pc_os_send_message(&video->mQueue, reinterpret_cast<pc_os_message>(std::uintptr_t(count)), 0);
}

void QUTVideo::drawDone() {
    sSkipSwitch = 0;
    QUTFrameBufferSet* set = QUTFrameBufferSet::getManager();
    if (!set || set->getBufferingMode() != QUTFrameBufferSet::kSingle || set->getCopyState() != 1) return;
    set->setCopyState(0);
    pc_vi_set_next_frame_buffer(reinterpret_cast<std::uintptr_t>(set->getBuffer(set->getDrawnIndex())));
}

// ----------------------------------------------------------- frame buffers

std::uint32_t QUTFrameBufferSet::getBufferSize() {
    const QUTVideo* video = QUTVideo::getManager();
    const pc_render_mode* mode = video ? video->getRenderMode() : nullptr;
    if (!mode) return 0;
    // Rows are a multiple of 16 pixels and a pixel takes 2 bytes: a width of 640 with 480 lines
    // needs 614400 bytes.
    const std::uint32_t stride = roundUp(mode->fb_width, 16);
    const std::uint32_t lines =
        GXGetXfbLineCount(mode->efb_height, GXGetYScaleFactor(mode->efb_height, mode->xfb_height));
    return stride * lines * 2;
}

QUTFrameBufferSet* QUTFrameBufferSet::create(QKRHeap* heap, int count) {
    // A second call returns the existing set and ignores both arguments.
    if (sManager) return sManager;
    if (!heap) heap = QKRHeap::getSystemHeap();
    auto* set = new (heap, 0) QUTFrameBufferSet();
    set->mMode = count;
    const std::uint32_t size = getBufferSize();
    // A count below 2 gives one buffer, and one above 3 gives three.
    const int buffers = count >= 3 ? 3 : count > 1 ? 2 : 1;
    for (int i = 0; i < buffers; ++i) {
        set->mBuffers[i] = ::operator new(size, heap, 32);
        set->mOwned[i] = set->mBuffers[i] ? 1 : 0;
    }
    sManager = set;
    return set;
}

QUTFrameBufferSet::~QUTFrameBufferSet() {
    for (int i = 0; i < 3; ++i) {
        // The flag marks buffers that create() allocated; a pointer without it is dropped but not
        // freed.
        if (mOwned[i]) ::operator delete(mBuffers[i]);
        mBuffers[i] = nullptr;
        mOwned[i] = 0;
    }
}

void QUTFrameBufferSet::destroy() {
    delete sManager;
    sManager = nullptr;
}

// -------------------------------------------------------------------- FIFO

QUTGraphFifo::QUTGraphFifo(std::uint32_t size) {
    mSize = roundUp(size, 32);
    QKRHeap* heap = QKRHeap::getSystemHeap();
    // The destructor leaves sCreated set, so GXInit runs for the first FIFO only and later ones
    // take the other branch.
    if (!sCreated) {
        mBlock = ::operator new(std::size_t(mSize) + 160, heap, 32);
        const auto at = reinterpret_cast<std::uintptr_t>(mBlock);
        // Rounding up moves the start by at most 31 bytes, which the extra 160 cover.
        mBuffer = reinterpret_cast<void*>((at + 31) & ~std::uintptr_t(31));
        mFifo = GXInit(mBuffer, mSize);
        sCreated = 1;
        sCurrent = this;
        return;
    }
    mBlock = ::operator new(std::size_t(mSize) + 128, heap, 32);
    mFifo = mBlock;
    // The FIFO object takes the first 128 bytes and its buffer the rest: a size of 1000 becomes
    // 1024, in a block of 1152.
    mBuffer = static_cast<std::uint8_t*>(mBlock) + 128;
    GXInitFifoBase(static_cast<GXFifoObj*>(mFifo), mBuffer, mSize);
}

QUTGraphFifo::~QUTGraphFifo() {
    // Feeding stops by itself on the host; wait (briefly) for the command
    // processor to report idle.
    for (int tries = 0; tries < 1000; ++tries) {
        std::uint8_t overHigh = 0, underLow = 0, readIdle = 0, commandIdle = 0, breakpoint = 0;
        GXGetGpuStatus(&overHigh, &underLow, &readIdle, &commandIdle, &breakpoint);
        if (commandIdle) break;
    }
    if (sCurrent == this) sCurrent = nullptr;
    ::operator delete(mBlock);
}
