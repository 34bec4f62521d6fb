// The sample disc's sound through the whole library and the disk audio
// driver: the init data's wave group loads at initialisation, the library's
// own hook starts the sound-effect sequence, and the throw (2054) and the
// Onion's sound (4123) play the bank's instrument over the wave archive's
// tone, each on its own effect track; the ship's hum (0x3043) plays it at
// the pitch of its own sound record, which its track takes from its slot
// when it starts the note. Game frames and output requests are
// run by hand, one after the other, so the capture does not depend on the
// clock.
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include "QSystem/QAudio/QASDriver.h"
#include "pc_port/bramlow_stubs/audio/pc_audio_output.h"
#include "tests/src/QSystem/QAudio/audio_interface_fixture.h"
#include "tests/support/assets_tree.h"
#include "tests/support/audio_capture.h"
#include "tests/support/child_process.h"
#include "tests/support/sample_disc_sound.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr uint32_t kThrow = 2054;
constexpr uint32_t kOnionSound = 4123;
constexpr int kThrowFrame = 20;
constexpr int kOnionFrame = 80;
constexpr int kHumFrame = 140;
constexpr int kFrames = 200;
// The host plays the DSP's 32028.5 samples a second at 32000.
constexpr double kHeardHz = zbtest::kSampleToneHz * 32000.0 / 32028.5;

struct Drain {
    std::mutex mutex;
    std::condition_variable cv;
    bool done = false;
};
Drain gSampleDrain;

void sampleDrained(uintptr_t) {
    std::lock_guard<std::mutex> lock(gSampleDrain.mutex);
    gSampleDrain.done = true;
    gSampleDrain.cv.notify_all();
}

void startEffect(QAIBasic& basic, uint32_t id) {
    QAISound* handle = nullptr;
    basic.startSound(id, &handle, nullptr, 0, QAISound::kAllCameras, QAISoundTable::getInfoPointer(id));
}

bool silentAt(const std::vector<int16_t>& cap, size_t frame) { return cap[2 * frame] == 0 && cap[2 * frame + 1] == 0; }

size_t firstSound(const std::vector<int16_t>& cap, size_t from) {
    const size_t total = cap.size() / 2;
    while (from < total && silentAt(cap, from)) ++from;
    return from;
}

// The first frame from `from` on that begins `run` silent frames.
size_t firstSilence(const std::vector<int16_t>& cap, size_t from, size_t run) {
    const size_t total = cap.size() / 2;
    size_t quiet = 0;
    for (; from < total; ++from) {
        quiet = silentAt(cap, from) ? quiet + 1 : 0;
        if (quiet == run) return from + 1 - run;
    }
    return total;
}

TEST(SampleDiscSound, TheThrowTheOnionsSoundAndTheHumPlayTheToneChild) {
    if (!zbtest::is_child()) GTEST_SKIP() << "runs in a child";
    zbtest::AssetsTree tree;
    tree.write("AudioRes/Seqs/Seq.arc", zbtest::sample_sequence_archive());
    tree.write(std::string("AudioRes/Banks/") + zbtest::kSampleWaveArchive, zbtest::sample_wave_archive());
    {
        qaitest::Interface api(qastest::TaskThread::Started);
        QAIGlobalParameter::setParamSeqArchiveName("Seq.arc");
        ASSERT_TRUE(QASTrack::newPool(64));
        // The library's own answer to the tracks' sync codes, as its system
        // set-up installs it: the effect tracks take their slots' values.
        api.basic->setTrackCallback();
        QASAudioThread::startUp();
        QASDriver::setOutputGain(1.0f);
        api.initWith(zbtest::sample_sound_init_data());
        ASSERT_TRUE(QASKernel::sendTask(0, nullptr, sampleDrained));
        {
            std::unique_lock<std::mutex> lock(gSampleDrain.mutex);
            gSampleDrain.cv.wait(lock, [] { return gSampleDrain.done; });
        }
        ASSERT_NE(QAISeManager::seSequenceHandle(), nullptr);

        pc_audio_pause();
        for (int frame = 0; frame < kFrames; ++frame) {
            if (frame == kThrowFrame) startEffect(*api.basic, kThrow);
            if (frame == kOnionFrame) startEffect(*api.basic, kOnionSound);
            if (frame == kHumFrame) startEffect(*api.basic, zbtest::kSampleShipHum);
            api.basic->processFrame();
            QASDriver::serveOutputRequest();
        }
        ASSERT_TRUE(pc_audio_resume());
        for (int i = 0; i < 10000000 && !pc_audio_queue_empty(); ++i) std::this_thread::yield();
        ASSERT_TRUE(pc_audio_queue_empty());
    }
    pc_audio_shutdown();

    QKRHeap::setThreadUsesMalloc(true);
    const std::vector<int16_t> cap = zbtest::read_capture(std::getenv("SDL_DISKAUDIOFILE"));
    const size_t perFrame = QASDriver::kFrames;
    // The device plays silence until the paused requests go out: the throw
    // is the first sound, the Onion's follows the frames between the starts
    // later, after a silence.
    const size_t throwHeard = firstSound(cap, 0);
    ASSERT_LT(throwHeard, cap.size() / 2) << "nothing reached the device";
    // Half a second of tone, measured well inside it.
    const double throwHz = zbtest::zero_crossing_hz(cap, throwHeard + 1000, 10000);
    EXPECT_NEAR(throwHz, kHeardHz, kHeardHz * 0.05) << throwHz;

    const size_t throwEnds = firstSilence(cap, throwHeard, 1000);
    const size_t onionHeard = firstSound(cap, throwEnds);
    ASSERT_LT(onionHeard, cap.size() / 2) << "the Onion's sound did not reach the device";
    const size_t between = (kOnionFrame - kThrowFrame) * perFrame;
    EXPECT_NEAR(double(onionHeard - throwHeard), double(between), 4.0 * perFrame);
    const double onionHz = zbtest::zero_crossing_hz(cap, onionHeard + 1000, 10000);
    EXPECT_NEAR(onionHz, kHeardHz, kHeardHz * 0.05) << onionHz;

    // The hum's record lowers the tone: the note plays at its pitch.
    const size_t humHeard = firstSound(cap, firstSilence(cap, onionHeard, 1000));
    ASSERT_LT(humHeard, cap.size() / 2) << "the ship's hum did not reach the device";
    EXPECT_NEAR(double(humHeard - onionHeard), double((kHumFrame - kOnionFrame) * perFrame), 4.0 * perFrame);
    const double humHz = zbtest::zero_crossing_hz(cap, humHeard + 1000, 10000);
    const double humWanted = kHeardHz * zbtest::kSampleShipHumPitch;
    EXPECT_NEAR(humHz, humWanted, humWanted * 0.05) << humHz;
}

TEST(SampleDiscSound, TheThrowTheOnionsSoundAndTheHumPlayTheTone) {
    zbtest::TempDir tmp;
    zbtest::ChildOptions opt;
    opt.env = {{"SDL_AUDIODRIVER", "disk"},
               {"SDL_DISKAUDIOFILE", (tmp.path() / "sample.raw").string()},
               {"SDL_DISKAUDIODELAY", "0"}};
    const auto r = zbtest::run_self("SampleDiscSound.TheThrowTheOnionsSoundAndTheHumPlayTheToneChild", opt);
    EXPECT_TRUE(r.exited_with(0)) << r.out << r.err;
}

} // namespace
