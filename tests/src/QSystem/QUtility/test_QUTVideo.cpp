// Video bookkeeping through the host's retrace wait: the blank countdown,
// render-mode changes, the frame buffer shown at each retrace, the retrace
// queue and callbacks, frame-buffer sizes and the graphics FIFO.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "QSystem/QUtility/QUTFrameBufferPrinter.h"
#include "QSystem/QUtility/QUTVideo.h"
#include "pc_port/host/pc_vi.h"
#include "tests/src/QSystem/QUtility/qut_test.h"
#include "tests/support/gx_recorder.h"
#include "tests/support/fakes/pc_port/host/hooks/present.h"

using Fn = gxrec::Fn;

namespace {

// Fields not set here stay zero. By default the EFB and XFB heights are equal, so no line scaling
// enters the buffer size.
pc_render_mode mode(std::uint32_t tv, std::uint16_t width = 608, std::uint16_t efb = 448, std::uint16_t xfb = 448) {
    pc_render_mode m{};
    m.tv_mode = tv;
    m.fb_width = width;
    m.efb_height = efb;
    m.xfb_height = xfb;
    return m;
}

// Both callbacks log into this one vector. The post callback adds 1000, so a single comparison
// shows the order of the calls as well as their counts.
std::vector<std::uint32_t> g_seen;
void userPre(std::uint32_t n) { g_seen.push_back(n); }
void userPost(std::uint32_t n) { g_seen.push_back(1000 + n); }

// Runs each test on fake retraces, with the recorder and the callback log cleared first. The frame
// buffer set and the video outlive a test body, so TearDown destroys both, the set before the
// video.
class Video : public ::testing::Test {
protected:
    void SetUp() override {
        quttest::useFakeRetraces();
        gxrec::reset();
        g_seen.clear();
    }
    void TearDown() override {
        QUTFrameBufferSet::destroy();
        QUTVideo::destroy();
    }
};

// The countdown starts at 4 for a new mode and loses one per retrace: create waits for two,
// leaving 2, and the first two waits below use those up.
TEST_F(Video, FirstModeBlanksForTwoRetracesAfterWaitingTwo) {
    const pc_render_mode m = mode(0);
    QUTVideo* video = QUTVideo::create(&m);
    EXPECT_EQ(pc_vi_get_retrace_count(), 2u); // waited for two retraces
    EXPECT_EQ(video->getRetraceCountAtStart(), 2u);
    EXPECT_EQ(video->getRenderMode(), &m);
    EXPECT_NE(gxrec::find(Fn::GXSetDrawDoneCallback), nullptr);
    EXPECT_TRUE(video->isBlanking());
    EXPECT_EQ(video->getBlankCountdown(), 2u);

    QUTFrameBufferSet* set = QUTFrameBufferSet::create(nullptr, 2);
    set->setDrawnIndex(1);
    pc_vi_wait_retrace();
    EXPECT_TRUE(video->isBlanking()); // still blank: no buffer shown
    EXPECT_EQ(set->getShownIndex(), -1);
    pc_vi_wait_retrace();
    EXPECT_FALSE(video->isBlanking());
    // The countdown reaches zero in this retrace, yet it still shows nothing; buffer 1 only
    // appears at the next one.
    EXPECT_EQ(set->getShownIndex(), -1);
    pc_vi_wait_retrace(); // now the drawn buffer is shown
    EXPECT_EQ(set->getShownIndex(), 1);
    EXPECT_EQ(QUTVideo::getShownFrameBuffer(), set->getBuffer(1));
    EXPECT_EQ(pc_vi_get_current_frame_buffer(), reinterpret_cast<std::uintptr_t>(set->getBuffer(1)));
}

// The mode named same shares tv_mode 0 with a and differs only in size, so it takes effect without
// blanking. The one named other changes tv_mode to 2 and so brings back the two-retrace wait.
TEST_F(Video, OnlyANewTvModeStartsTheCountdown) {
    const pc_render_mode a = mode(0), same = mode(0, 640, 480), other = mode(2);
    QUTVideo* video = QUTVideo::create(&a);
    QUTFrameBufferSet::create(nullptr, 2);
    // Use up the 2 left by create, so that later blanking can only come from setRenderMode.
    pc_vi_wait_retrace();
    pc_vi_wait_retrace();
    ASSERT_FALSE(video->isBlanking());
    const std::uint32_t before = pc_vi_get_retrace_count();
    video->setRenderMode(&same);
    EXPECT_FALSE(video->isBlanking());
    EXPECT_EQ(pc_vi_get_retrace_count(), before);                // no wait
    EXPECT_EQ(zbtest::fake::host::present().logical_width, 640); // handed to the video layer
    video->setRenderMode(&other);
    EXPECT_EQ(pc_vi_get_retrace_count(), before + 2);
    EXPECT_TRUE(video->isBlanking());
    EXPECT_EQ(video->getBlankCountdown(), 2u); // 4, less the two waited
}

TEST_F(Video, DoubleBufferingHonoursTheSkipSwitch) {
    const pc_render_mode m = mode(0);
    QUTVideo::create(&m);
    QUTFrameBufferSet* set = QUTFrameBufferSet::create(nullptr, 2);
    QUTFrameBufferPrinter* printer = QUTFrameBufferPrinter::create();
    pc_vi_wait_retrace();
    pc_vi_wait_retrace();
    set->setDrawnIndex(0);
    pc_vi_wait_retrace();
    EXPECT_EQ(set->getShownIndex(), 0);
    set->setDrawnIndex(1);
    // Buffer 1 is drawn, but the switch holds it back: 0 stays shown until the switch is cleared
    // and another retrace passes.
    QUTVideo::setSkipSwitch();
    pc_vi_wait_retrace();
    EXPECT_EQ(set->getShownIndex(), 0);
    // The printer follows the buffer being shown, at the mode's size.
    EXPECT_EQ(printer->getFrameBuffer(), set->getBuffer(0));
    EXPECT_EQ(printer->getWidth(), 608);
    EXPECT_EQ(printer->getHeight(), 448);
    QUTVideo::clearSkipSwitch();
    pc_vi_wait_retrace();
    EXPECT_EQ(set->getShownIndex(), 1);
    set->resetIndices();
    pc_vi_wait_retrace();
    EXPECT_EQ(QUTVideo::getShownFrameBuffer(), nullptr);
    QUTFrameBufferPrinter::destroy();
}

TEST_F(Video, SingleBufferingCopiesTheDrawnFrame) {
    const pc_render_mode m = mode(0);
    QUTVideo::create(&m);
    QUTFrameBufferSet* set = QUTFrameBufferSet::create(nullptr, 1);
    pc_vi_wait_retrace();
    pc_vi_wait_retrace();
    // Drop the calls recorded during creation and blanking, so the copy counts below cover only
    // this sequence.
    gxrec::reset();
    set->setDrawnIndex(0);
    pc_vi_wait_retrace(); // copy state 99: only a flush
    EXPECT_EQ(gxrec::count(Fn::GXCopyDisplay), 0u);
    // State 0 lets the next retrace copy into buffer 0; the state then becomes 2 and that buffer
    // counts as shown.
    set->setCopyState(0);
    pc_vi_wait_retrace();
    ASSERT_EQ(gxrec::count(Fn::GXCopyDisplay), 1u);
    EXPECT_EQ(gxrec::find(Fn::GXCopyDisplay)->p, set->getBuffer(0));
    EXPECT_EQ(gxrec::find(Fn::GXCopyDisplay)->i[0], 1);
    EXPECT_EQ(set->getCopyState(), 2);
    EXPECT_EQ(set->getShownIndex(), 0);
    // Draw done (never called by the host) hands the drawn buffer on.
    QUTVideo::setSkipSwitch();
    // drawDone takes state 1 back to 0, the state from which the retrace above copied, and also
    // clears the skip switch.
    set->setCopyState(1);
    QUTVideo::drawDone();
    EXPECT_FALSE(QUTVideo::getSkipSwitch());
    EXPECT_EQ(set->getCopyState(), 0);
}

TEST_F(Video, CallbacksAndTheRetraceQueue) {
    const pc_render_mode m = mode(0);
    QUTVideo* video = QUTVideo::create(&m);
    EXPECT_EQ(video->setPreRetraceCallback(userPre), nullptr);
    EXPECT_EQ(video->setPostRetraceCallback(userPost), nullptr);
    pc_vi_wait_retrace();
    // create used retraces 1 and 2, so this is number 3: the pre callback logs 3, then the post
    // callback logs 1000 + 3.
    EXPECT_EQ(g_seen, (std::vector<std::uint32_t>{3, 1003}));
    pc_os_message message = nullptr;
    ASSERT_EQ(pc_os_receive_message(video->getMessageQueue(), &message, 0), 1);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(message), 3u);
    // The read above emptied the queue. Retrace 4 fills the slot and 5 finds it full, so the next
    // read gives 4 and the one after it returns 0 for nothing waiting.
    pc_vi_wait_retrace();
    pc_vi_wait_retrace(); // the one slot keeps the older count
    ASSERT_EQ(pc_os_receive_message(video->getMessageQueue(), &message, 0), 1);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(message), 4u);
    EXPECT_EQ(pc_os_receive_message(video->getMessageQueue(), &message, 0), 0);
    EXPECT_EQ(video->setPreRetraceCallback(nullptr), userPre);
    // Destroying the video puts back the callbacks it found.
    QUTVideo::destroy();
    // Each setter returns the callback it replaces, so null here shows that the video left none of
    // its own installed.
    EXPECT_EQ(pc_vi_set_pre_retrace_callback(nullptr), nullptr);
    EXPECT_EQ(pc_vi_set_post_retrace_callback(nullptr), nullptr);
}

TEST_F(Video, FrameBufferSizesAndCounts) {
    EXPECT_EQ(QUTFrameBufferSet::getBufferSize(), 0u); // no video yet
    // For tall, 600 rounds up to 38 * 16 = 608, and at two bytes a pixel 608 * 538 gives 654208
    // bytes.
    const pc_render_mode plain = mode(0), tall = mode(0, 600, 448, 538);
    QUTVideo* video = QUTVideo::create(&plain);
    EXPECT_EQ(QUTFrameBufferSet::getBufferSize(), 608u * 448 * 2);
    video->setRenderMode(&tall);
    // Width rounded to 16; lines scaled by 538 / 448 and rounded up.
    EXPECT_EQ(QUTFrameBufferSet::getBufferSize(), 608u * 538 * 2);

    for (int count : {1, 2, 3}) {
        QUTFrameBufferSet* set = QUTFrameBufferSet::create(nullptr, count);
        // A second create returns the existing set and ignores the new count, which is why each
        // pass has to destroy its set before the next.
        EXPECT_EQ(QUTFrameBufferSet::create(nullptr, 3), set); // once
        EXPECT_EQ(set->getBufferingMode(), count);
        EXPECT_EQ(set->getCopyState(), 99);
        EXPECT_EQ(set->getDrawingIndex(), -1);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(set->getBuffer(i) != nullptr, i < count) << count << " " << i;
            EXPECT_EQ(set->ownsBuffer(i), i < count) << count << " " << i;
            if (set->getBuffer(i)) {
                EXPECT_EQ(reinterpret_cast<std::uintptr_t>(set->getBuffer(i)) % 32, 0u);
            }
        }
        QUTFrameBufferSet::destroy();
        EXPECT_EQ(QUTFrameBufferSet::getManager(), nullptr);
    }
}

// Sizes go up to a multiple of 32, not to a power of two: 1000 becomes 1024, while 460800 is
// already 14400 * 32 and stays. The first FIFO goes through GXInit and becomes current; the second
// goes through GXInitFifoBase and leaves the current one alone.
TEST(QUTGraphFifo, SizesRoundUpAndTheFirstIsCurrent) {
    gxrec::reset();
    auto* first = new QUTGraphFifo(1000);
    EXPECT_EQ(first->getSize(), 1024u);
    EXPECT_TRUE(QUTGraphFifo::wasCreated());
    EXPECT_EQ(QUTGraphFifo::getCurrent(), first);
    const gxrec::Call* init = gxrec::find(Fn::GXInit);
    ASSERT_NE(init, nullptr);
    EXPECT_EQ(init->p, first->getBuffer());
    EXPECT_EQ(init->i[0], 1024);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(first->getBuffer()) % 32, 0u);

    auto* second = new QUTGraphFifo(460800);
    EXPECT_EQ(second->getSize(), 460800u);
    EXPECT_EQ(QUTGraphFifo::getCurrent(), first);
    const gxrec::Call* base = gxrec::find(Fn::GXInitFifoBase);
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->p, second->getFifoObject());
    EXPECT_EQ(base->i[0], reinterpret_cast<std::int64_t>(second->getBuffer()));
    EXPECT_EQ(static_cast<std::uint8_t*>(second->getBuffer()) - static_cast<std::uint8_t*>(second->getFifoObject()),
              128);
    // The current FIFO is deleted last, and after that none is current.
    delete second;
    delete first;
    EXPECT_EQ(QUTGraphFifo::getCurrent(), nullptr);
    EXPECT_GE(gxrec::count(Fn::GXGetGpuStatus), 2u);
}

} // namespace
