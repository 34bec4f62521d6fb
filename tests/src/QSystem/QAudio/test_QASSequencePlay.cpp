// End to end through the disk audio driver: a sequence on a root track plays
// a 16-bit PCM wave of base key 60 through a bank instrument at key 60 and
// then at key 72; the device carries the wave's frequency, then twice it.
#include <cstdlib>
#include <mutex>
#include <condition_variable>
#include <thread>

#include <gtest/gtest.h>

#include "QSystem/QAudio/QASBank.h"
#include "QSystem/QAudio/QASTrack.h"
#include "pc_port/bramlow_stubs/audio/pc_audio_output.h"
#include "tests/src/QSystem/QAudio/audio_system_fixture.h"
#include "tests/support/assets_tree.h"
#include "tests/support/audio_capture.h"
#include "tests/support/bank_file_writer.h"
#include "tests/support/child_process.h"
#include "tests/support/seq_builder.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wave_system_writer.h"

namespace {

constexpr double kSeqToneHz = 500.0;
// At 500 Hz and 32,000 samples a second a period is 64 samples, so the wave holds exactly 500
// periods and its end joins its start without a click.
constexpr uint32_t kSeqToneSamples = 32000; // whole periods: the loop is seamless
// 120 beats a minute times 48 ticks a beat is 5760 ticks a minute, or 96 a second.
constexpr uint16_t kNoteTicks = 96;         // one second at tempo 120, timebase 48
constexpr int kSeqRequests = 140;           // 2.45 s of output

struct SeqLoad {
    std::mutex mutex;
    std::condition_variable cv;
    bool done = false;
};
SeqLoad gSeqLoad;

void seqWaveLoaded(uintptr_t) {
    std::lock_guard<std::mutex> lock(gSeqLoad.mutex);
    gSeqLoad.done = true;
    gSeqLoad.cv.notify_all();
}

// Program 0 of bank 0: wave 5 over every key, with a short release.
std::vector<uint8_t> toneBank() {
    zbtest::BankFileLayout layout;
    layout.number = 0;
    zbtest::BankInstrument inst = zbtest::plain_instrument(0, 5);
    zbtest::BankEnvelope env;
    // The level jumps to full and holds, so the tone stays steady while a note sounds. The release
    // of 3 units is about two envelope updates, so the first note hardly runs into the second.
    env.table = {{0, 0, 32767}, {14, 0, 0}};
    env.release = {{0, 3, 0}, {15, 0, 0}};
    inst.env0 = env;
    layout.instruments.push_back(inst);
    return zbtest::bank_file(layout);
}

std::vector<uint8_t> twoNotes() {
    zbtest::SeqBuilder s;
    // The instrument register has to be loaded before the notes, which pick their program from it.
    s.loadReg(QASTrack::kRegInstrument, 0x0000); // bank 0, program 0
    s.note(60, 127, 100, kNoteTicks).note(72, 127, 100, kNoteTicks).end();
    return s.data();
}

TEST(QASSequencePlay, KeysSixtyThenSeventyTwoThroughTheDiskDriverChild) {
    // The disk driver is chosen through environment variables, so the last test of this file
    // starts this one in a child process that has them set; run directly, it skips.
    if (!zbtest::is_child()) GTEST_SKIP() << "runs in a child";
    zbtest::AssetsTree tree;
    tree.write("Banks/seq.aw", zbtest::pcm16_tone(kSeqToneSamples, kSeqToneHz, 32000.0, 12000));
    zbtest::WaveRecord tone;
    tone.id = 5;
    tone.format = 3;
    tone.baseKey = 60;
    // A size in bytes, two for each 16-bit sample.
    tone.size = kSeqToneSamples * 2;
    tone.sampleCount = kSeqToneSamples;
    // Key 72 reads the wave at twice the speed and would reach its end after half a second; the
    // loop keeps the second note sounding for its whole length.
    tone.loopFlag = 1;
    tone.loopStart = 0;
    tone.loopEnd = kSeqToneSamples;
    const auto ws = zbtest::wave_system_file({{"seq.aw", {tone}}});
    const auto bank = toneBank();
    const auto seq = twoNotes();
    {
        qastest::AudioKernel kernel(qastest::TaskThread::Started);
        QASWaveBankMgr::init(1);
        ASSERT_TRUE(QASWaveBankMgr::registWaveBankWS(0, ws.data(), ws.size()));
        ASSERT_TRUE(QASWaveBankMgr::loadWave(0, 0, nullptr));
        // The wave is loaded on the task thread. This task is queued behind the load, so when it
        // runs the wave is in auxiliary RAM and the sequence can start.
        ASSERT_TRUE(QASKernel::sendTask(0, nullptr, seqWaveLoaded));
        {
            std::unique_lock<std::mutex> lock(gSeqLoad.mutex);
            gSeqLoad.cv.wait(lock, [] { return gSeqLoad.done; });
        }
        QASAudioThread::startUp();
        QASDriver::setOutputGain(1.0f);
        ASSERT_TRUE(QASTrack::newPool(8));
        QASBankMgr::init(256);
        ASSERT_TRUE(QASBankMgr::registBankFile(0, bank.data(), bank.size()));
        ASSERT_TRUE(QASBankMgr::assignWaveBank(0, 0));
        auto* root = new QASTrack();
        ASSERT_TRUE(root->setSeqData(seq.data(), seq.size()));
        ASSERT_TRUE(root->startSeq());

        // Blocks are queued while the device is paused and then played in one run, so no silence
        // from the device splits the notes in the capture.
        pc_audio_pause();
        for (int i = 0; i < kSeqRequests; ++i) QASDriver::serveOutputRequest();
        ASSERT_TRUE(pc_audio_resume());
        for (int i = 0; i < 10000000 && !pc_audio_queue_empty(); ++i) std::this_thread::yield();
        ASSERT_TRUE(pc_audio_queue_empty());
        root->stopSeq();
        // Stopping a running track only marks it; the sub-frame end callback completes the stop.
        // It must run before the delete, or the driver would still call into the track.
        QASDriver::runSubframeEndCallbacks();
        delete root;
    }
    pc_audio_shutdown();

    QKRHeap::setThreadUsesMalloc(true);
    const std::vector<int16_t> cap = zbtest::read_capture(std::getenv("SDL_DISKAUDIOFILE"));
    const size_t total = cap.size() / 2;
    size_t first = 0;
    while (first < total && cap[2 * first] == 0 && cap[2 * first + 1] == 0) ++first;
    ASSERT_LT(first, total) << "the notes reached the device";
    // The first note sounds for one second, the second from then on; each
    // is measured well inside its second.
    const size_t second = 32000;
    // Samples are interleaved in pairs, so positions count frames. The window covers frames 3000
    // to 29000 of the first second, which keeps the note's start and the change of key out of the
    // measurement; the second window does the same one second later.
    const double low = zbtest::zero_crossing_hz(cap, first + 3000, second - 6000);
    const double high = zbtest::zero_crossing_hz(cap, first + second + 3000, second - 6000);
    EXPECT_NEAR(low, kSeqToneHz, kSeqToneHz * 0.02) << low;
    EXPECT_NEAR(high, 2 * kSeqToneHz, 2 * kSeqToneHz * 0.02) << high;
}

TEST(QASSequencePlay, KeysSixtyThenSeventyTwoThroughTheDiskDriver) {
    zbtest::TempDir tmp;
    zbtest::ChildOptions opt;
    opt.env = {{"SDL_AUDIODRIVER", "disk"},
               {"SDL_DISKAUDIOFILE", (tmp.path() / "seq.raw").string()},
               {"SDL_DISKAUDIODELAY", "0"}};
    // The name must match the child test above exactly, since it selects the test that the new
    // process runs.
    const auto r = zbtest::run_self("QASSequencePlay.KeysSixtyThenSeventyTwoThroughTheDiskDriverChild", opt);
    EXPECT_TRUE(r.exited_with(0)) << r.out << r.err;
}

} // namespace
