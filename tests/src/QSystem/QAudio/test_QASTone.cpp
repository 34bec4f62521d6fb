// End to end through the disk audio driver: a 16-bit PCM tone in a wave
// archive, loaded into auxiliary RAM by the task thread and started on voice
// 0 through a voice slot, comes out of the device after the two silent
// blocks, at its own frequency.
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include "tests/src/QSystem/QAudio/audio_system_fixture.h"
#include "pc_port/bramlow_stubs/audio/pc_audio_output.h"
#include "tests/support/assets_tree.h"
#include "tests/support/audio_capture.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wave_system_writer.h"

namespace {

constexpr double kToneHz = 1000.0;
constexpr uint32_t kToneSamples = 32000; // one second at 32,000 Hz
constexpr int kRequests = 40;            // 0.7 s of output

struct ToneDrain {
    std::mutex mutex;
    std::condition_variable cv;
    bool done = false;
};
ToneDrain gToneDrain;

void toneLoaded(uintptr_t) {
    std::lock_guard<std::mutex> lock(gToneDrain.mutex);
    gToneDrain.done = true;
    gToneDrain.cv.notify_all();
}

struct ToneVoice {
    const QASWaveHandle* handle;
};

// Voice 0 plays the wave at its rate, full scale on the main buses.
int32_t toneVoice(uint32_t event, QASDsp::TChannel* v, void* owner) {
    if (event != QASDspVoiceSlot::kStarted) return 0;
    const QASWaveHandle* h = static_cast<ToneVoice*>(owner)->handle;
    const QASWaveInfo& info = *h->getWaveInfo();
    v->setWave(info, h->getWavePtr(), 0);
    v->setPitch(uint32_t(std::lround(4096.0 * info.sampleRate / QASDriver::getOutputRate())));
    v->setMixBus(0, 1);
    v->setMixBus(1, 2);
    v->setMixVolumeNow(0, 0x7fff);
    v->setMixVolumeNow(1, 0x7fff);
    return 0;
}

TEST(QASTone, ToneOnVoiceZeroThroughTheDiskDriverChild) {
    if (!zbtest::is_child()) GTEST_SKIP() << "runs in a child";
    zbtest::AssetsTree tree;
    tree.write("Banks/tone.aw", zbtest::pcm16_tone(kToneSamples, kToneHz, 32000.0, 12000));
    zbtest::WaveRecord tone;
    tone.id = 5;
    tone.format = 3;
    tone.size = kToneSamples * 2;
    tone.sampleCount = kToneSamples;
    const auto ws = zbtest::wave_system_file({{"tone.aw", {tone}}});
    {
        qastest::AudioKernel kernel(qastest::TaskThread::Started);
        QASWaveBankMgr::init(1);
        ASSERT_TRUE(QASWaveBankMgr::registWaveBankWS(0, ws.data(), ws.size()));
        ASSERT_TRUE(QASWaveBankMgr::loadWave(0, 0, nullptr));
        ASSERT_TRUE(QASKernel::sendTask(0, nullptr, toneLoaded));
        {
            std::unique_lock<std::mutex> lock(gToneDrain.mutex);
            gToneDrain.cv.wait(lock, [] { return gToneDrain.done; });
        }
        ToneVoice owner{QASWaveBankMgr::getWaveBank(0)->getWaveHandle(5)};
        ASSERT_NE(owner.handle->getWavePtr(), 0u);

        QASAudioThread::startUp();
        QASDriver::setOutputGain(1.0f);
        QASDspVoiceSlot* slot = QASDspVoiceSlot::acquireWaiting(10, toneVoice, &owner);
        ASSERT_EQ(slot, QASDspVoiceSlot::getSlot(0));
        slot->requestStart();
        // The disk device writes as fast as it can, silence while it has
        // nothing: it waits until every block is queued, then takes them in
        // one run.
        pc_audio_pause();
        for (int i = 0; i < kRequests; ++i) QASDriver::serveOutputRequest();
        ASSERT_TRUE(pc_audio_resume());
        for (int i = 0; i < 10000000 && !pc_audio_queue_empty(); ++i) std::this_thread::yield();
        ASSERT_TRUE(pc_audio_queue_empty());
    }
    pc_audio_shutdown();

    // The capture may be large (the device writes silence as fast as it
    // can while it has nothing): it goes to the host's heap, not the
    // process's in-house one.
    QKRHeap::setThreadUsesMalloc(true);
    // The capture: the device's silence, the pushed blocks in one run (the
    // tone still sounds in the last one), the device's silence again.
    const std::vector<int16_t> cap = zbtest::read_capture(std::getenv("SDL_DISKAUDIOFILE"));
    auto loud = [&](size_t f) { return cap[2 * f] != 0 || cap[2 * f + 1] != 0; };
    const size_t total = cap.size() / 2;
    size_t first = 0;
    while (first < total && !loud(first)) ++first;
    ASSERT_LT(first, total) << "the tone reached the device";
    size_t end = total;
    while (end > first && !loud(end - 1)) --end;
    const size_t pushed = size_t(kRequests) * QASDriver::kFrames;
    ASSERT_GE(end, pushed);
    const size_t lead = first - (end - pushed);
    // Two silent blocks, then the voice from the first frame's first
    // sub-frame update on.
    EXPECT_GE(lead, 2 * size_t(QASDriver::kFrames));
    EXPECT_LE(lead, 2 * size_t(QASDriver::kFrames) + 2 * QASDriver::kSubframeSamples);
    const size_t frames = end - first;
    const double hz = zbtest::zero_crossing_hz(cap, first, frames);
    EXPECT_NEAR(hz, kToneHz, kToneHz * 0.02) << hz;
}

TEST(QASTone, ToneOnVoiceZeroThroughTheDiskDriver) {
    zbtest::TempDir tmp;
    zbtest::ChildOptions opt;
    opt.env = {{"SDL_AUDIODRIVER", "disk"},
               {"SDL_DISKAUDIOFILE", (tmp.path() / "tone.raw").string()},
               {"SDL_DISKAUDIODELAY", "0"}};
    const auto r = zbtest::run_self("QASTone.ToneOnVoiceZeroThroughTheDiskDriverChild", opt);
    EXPECT_TRUE(r.exited_with(0)) << r.out << r.err;
}

} // namespace
