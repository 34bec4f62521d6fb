// The audio thread's frame: the two rings of blocks, rendering over the
// host's software DSP, the message queue; and the output settings.
#include <condition_variable>
#include <mutex>
#include <vector>

#include <gtest/gtest.h>

#include "QSystem/QAudio/QASMem.h"
#include "pc_port/bramlow_stubs/os/os_interrupt.h"
#include "pc_port/bramlow_stubs/os/os_thread.h"
#include "pc_port/bramlow_stubs/audio/pc_audio_output.h"
#include "pc_port/platform/platform.h"
#include "tests/src/QSystem/QAudio/audio_system_fixture.h"
#include "tests/support/fakes/include/QSystem/QAudio/hooks/vr_audio.h"

namespace {

// The host's output opens SDL's audio, which under X keeps one desktop-bus
// block for the life of the process; the platform layer names it for the
// leak checker.
const bool gBusBlockNamed = (pcplat::keep_gl_libraries_mapped(), true);

using Slot = QASDspVoiceSlot;
constexpr uint32_t kN = QASDriver::kFrames;

// A voice that plays a constant level from its first update on.
int32_t constantVoice(uint32_t event, QASDsp::TChannel* v, void*) {
    if (event == Slot::kUpdate) {
        v->setConstantMode(1);
        v->constant_value = 8000;
        v->setDspPan(0x7fff, 64, 0, 0);
        v->syncDspVolume();
    }
    return 0;
}

bool silent(const int16_t* block) {
    for (uint32_t i = 0; i < 2 * kN; ++i)
        if (block[i]) return false;
    return true;
}

class AudioFrame : public ::testing::Test {
protected:
    void SetUp() override { QASAudioThread::startUp(); }
    qastest::AudioKernel kernel;
};

TEST_F(AudioFrame, TwoSilentBlocksThenTheFirstFrameExactlyAsInterleaved) {
    Slot* s = Slot::acquireWaiting(10, constantVoice, nullptr);
    ASSERT_NE(s, nullptr);
    s->requestStart();
    std::vector<std::vector<int16_t>> pushed;
    for (int i = 0; i < 3; ++i) {
        const int index = QASDriver::getOutputIndex();
        QASDriver::serveOutputRequest();
        const int16_t* block = QASDriver::getOutputBlock(index);
        pushed.emplace_back(block, block + 2 * kN);
    }
    EXPECT_TRUE(silent(pushed[0].data()));
    EXPECT_TRUE(silent(pushed[1].data()));
    EXPECT_FALSE(silent(pushed[2].data()));
    std::vector<int16_t> expected(2 * kN);
    const int16_t* dsp = QASDriver::getDspBlock(QASDriver::getDspReadIndex());
    QASMem::interleave(dsp + kN, dsp, expected.data(), kN);
    EXPECT_EQ(pushed[2], expected);
}

TEST_F(AudioFrame, AFullRingRendersNothing) {
    // At start the ring holds two cleared blocks the output has not taken.
    QASDriver::runDspFrame();
    EXPECT_EQ(QASDriver::getDspWriteIndex(), 2);
    QASDriver::serveOutputRequest(); // the output takes one: the frame renders
    EXPECT_EQ(QASDriver::getDspWriteIndex(), 0);
    EXPECT_EQ(QASDriver::getOutputIndex(), 1);
}

// A request is its block's fill and DSP frame, then the block's hand-over
// to the cache with interrupts off: one take of the lock more than the same
// fill and frame run by hand, and the lock let go again.
TEST_F(AudioFrame, EachOutputRequestHandsItsBlockOverWithInterruptsOff) {
    std::vector<int16_t> out(2 * kN);
    for (int request = 0; request < 3; ++request) {
        const uint32_t start = pc_os_interrupt_lock_takes();
        QASDriver::fillOutputBlock(out.data(), kN);
        QASDriver::runDspFrame();
        const uint32_t byHand = pc_os_interrupt_lock_takes() - start;
        const int written = QASDriver::getDspWriteIndex();
        const uint32_t before = pc_os_interrupt_lock_takes();
        QASDriver::serveOutputRequest();
        ASSERT_NE(QASDriver::getDspWriteIndex(), written) << request; // the request rendered a frame too
        EXPECT_EQ(pc_os_interrupt_lock_takes() - before, byHand + 1) << request;
        EXPECT_FALSE(pc_os_holds_interrupt_lock()) << request;
    }
}

TEST_F(AudioFrame, AnEmptyRingRepeatsEachPlanesLastSample) {
    int16_t* block = QASDriver::getDspBlock(1);
    block[kN - 1] = 5;      // right plane's last sample
    block[2 * kN - 1] = -7; // left plane's last sample
    std::vector<int16_t> out(2 * kN);
    QASDriver::fillOutputBlock(out.data(), kN);
    QASDriver::fillOutputBlock(out.data(), kN); // no frame in between
    for (uint32_t k = 0; k < kN; ++k) {
        ASSERT_EQ(out[2 * k], -7) << k;
        ASSERT_EQ(out[2 * k + 1], 5) << k;
    }
}

TEST(QASAudioThread, AStopIsReceivedBeforeWaitingOutputRequests) {
    qastest::AudioKernel kernel;
    QASAudioThread* t = QASAudioThread::construct(2);
    QASAudioThread::outputRequestCallback();
    QASAudioThread::outputRequestCallback();
    QASAudioThread::stop();
    pc_os_message first = nullptr;
    ASSERT_TRUE(pc_os_receive_message(t->getMessageQueue(), &first, 0));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(first), uintptr_t(QASAudioThread::kStop));
    EXPECT_FALSE(QASAudioThread::handleMessage(reinterpret_cast<uintptr_t>(first)));
}

struct RequestLog {
    std::mutex mutex;
    std::condition_variable cv;
    int served = 0;
};
RequestLog gRequests;

int32_t noteServed(void*) {
    std::lock_guard<std::mutex> lock(gRequests.mutex);
    ++gRequests.served;
    gRequests.cv.notify_all();
    return 0;
}

TEST(QASAudioThread, TheThreadAnswersOutputRequestsAfterItsStartUp) {
    qastest::AudioKernel kernel;
    gRequests.served = 0;
    ASSERT_TRUE(QASDriver::registerOutputCallback(noteServed, nullptr));
    // The output opens on this thread, as the game's first frame opens it.
    pc_audio_ensure_started();
    QASAudioThread::create(2);
    for (int i = 0; i < 3; ++i) QASAudioThread::outputRequestCallback();
    std::unique_lock<std::mutex> lock(gRequests.mutex);
    gRequests.cv.wait(lock, [] { return gRequests.served == 3; });
    EXPECT_TRUE(QASDriver::rejectCallback(noteServed, nullptr));
}

// The shutdown fade asks for the stop from the audio thread's own callback.
// With its queue full a waiting post there could never be received: the
// loop must end all the same.
struct SelfStop {
    std::mutex mutex;
    std::condition_variable cv;
    bool asked = false;
};
SelfStop gSelfStop;

int32_t fillTheQueueThenStop(void*) {
    QASAudioThread* t = QASAudioThread::get();
    while (
        pc_os_send_message(t->getMessageQueue(), reinterpret_cast<pc_os_message>(QASAudioThread::kOutputRequest), 0)) {}
    QASAudioThread::stop();
    std::lock_guard<std::mutex> lock(gSelfStop.mutex);
    gSelfStop.asked = true;
    gSelfStop.cv.notify_all();
    return -1;
}

TEST(QASAudioThread, AStopAskedOnItsOwnThreadWithAFullQueueEndsTheLoop) {
    qastest::AudioKernel kernel;
    gSelfStop.asked = false;
    ASSERT_TRUE(QASDriver::registerOutputCallback(fillTheQueueThenStop, nullptr));
    pc_audio_ensure_started();
    QASAudioThread* t = QASAudioThread::create(2);
    QASAudioThread::outputRequestCallback();
    {
        std::unique_lock<std::mutex> lock(gSelfStop.mutex);
        gSelfStop.cv.wait(lock, [] { return gSelfStop.asked; });
    }
    while (!pc_os_is_thread_terminated(t->getThreadRecord())) pc_os_yield_thread();
    SUCCEED();
}

// ---------------------------------------------------------------- settings

TEST(QASDriverSettings, StoredMonoReadsAsStereoWhileThreeDSoundIsLive) {
    auto& live = zbtest::fake::QAudio::spatial_live();
    QASDriver::resetForTests();
    EXPECT_EQ(QASDriver::getOutputMode(), QASDriver::kStereo);
    QASDriver::setOutputMode(QASDriver::kMono);
    live.live = true;
    EXPECT_EQ(QASDriver::getOutputMode(), QASDriver::kStereo);
    live.live = false;
    EXPECT_EQ(QASDriver::getOutputMode(), QASDriver::kMono);
    QASDriver::setOutputMode(QASDriver::kSurround);
    EXPECT_EQ(QASDriver::getOutputMode(), QASDriver::kSurround);
}

TEST(QASDriverSettings, LevelsAreFactorsTimesSixteenThreeEightyThreeAndAHalf) {
    QASDriver::resetForTests();
    EXPECT_EQ(QASDriver::getMixLevel(), 12000);
    struct Case {
        float factor;
        uint16_t level;
    };
    for (const Case c : {Case{0.5f, 8191}, Case{1.0f, 16383}, Case{2.0f, 32767}, Case{0.0f, 0}}) {
        QASDriver::setMixLevel(c.factor);
        EXPECT_EQ(QASDriver::getMixLevel(), c.level) << c.factor;
    }
    QASDriver::setLevels(0.9f, 0.5f, 3.9f);
    EXPECT_EQ(QASDriver::getDspPanLevel(), 8191);
    EXPECT_FLOAT_EQ(QASDriver::getOutputGain(), 3.9f);
    EXPECT_NEAR(QASDriver::getDspPanLevelFactor(), 0.49997f, 1e-4);
}

int16_t gHookBlock[2 * kN];
int16_t* hookBlock(uint32_t) { return gHookBlock; }
int16_t* noHook(uint32_t) { return nullptr; }

TEST(QASDriverSettings, MixModesAddSaturated) {
    std::vector<int16_t> out(2 * kN, 0);
    gHookBlock[0] = 32767;
    QASDriver::mixMonoWide(out.data(), kN, hookBlock);
    EXPECT_EQ(out[0], 32767);
    EXPECT_EQ(out[1], -32767);
    out[0] = 0;
    out[1] = -1;
    QASDriver::mixMonoWide(out.data(), kN, hookBlock);
    EXPECT_EQ(out[1], -32768);

    std::vector<int16_t> plane(2 * kN, 0);
    gHookBlock[0] = 3;       // right plane
    gHookBlock[kN + 0] = -4; // left plane, at 560 whatever the count
    QASDriver::mixDspBlock(plane.data(), 10, hookBlock);
    EXPECT_EQ(plane[0], -4);
    EXPECT_EQ(plane[1], 3);

    const std::vector<int16_t> before = plane;
    QASDriver::mixStereo(plane.data(), kN, noHook);
    QASDriver::mixMono(plane.data(), kN, noHook);
    EXPECT_EQ(plane, before);
}

} // namespace
