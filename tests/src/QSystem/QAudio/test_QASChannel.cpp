// Channels: the mix by output mode, pan and effect send, DSP pan mode,
// glides, key pitch, the pool's limit and the life on a voice slot.
#include <cmath>
#include <cstdlib>

#include <gtest/gtest.h>

#include "QSystem/QAudio/QASDriver.h"
#include "QSystem/QMath/QMath.h"
#include "pc_port/bramlow_stubs/audio/pc_audio_stats.h"
#include "tests/src/QSystem/QAudio/audio_system_fixture.h"
#include "tests/support/audio_channel_fixture.h"
#include "tests/support/child_process.h"

namespace {

// The kernel member is built before SetUp makes the pool and destroyed after TearDown. The output
// mode is static driver state, so it is set back to stereo after each test; otherwise the mono
// test would change the mix in tests run after it.
class Channels : public ::testing::Test {
protected:
    void SetUp() override {
        zbtest::make_channel_pool();
        QASDriver::setOutputMode(QASDriver::kStereo);
    }
    void TearDown() override { QASDriver::setOutputMode(QASDriver::kStereo); }
    qastest::AudioKernel kernel;
};

// The level of entries 0 and 1 at the centre: the mix level times V times
// the table's sine of a quarter turn's half.
int16_t centreLevel(float v) {
    // The angle comes to about 256 of the 2048 steps that the mask keeps, an eighth of a turn,
    // whose sine is about 0.7071.
    const float s = QMath::sSinCosTable.sinAt(int(1.5707964f * 0.5f * 325.9493f) & 0x7ff);
    // The cast truncates and the tests compare for equality, so a change in how the mix rounds
    // shows up here. With a mix level of 12000 and V at 0.5 the result is about 4242.
    return int16_t(float(QASDriver::getMixLevel()) * v * s);
}

TEST_F(Channels, StereoCentreSendsBothMainEntriesAndNoEffect) {
    auto* ch = new QASChannel(nullptr, nullptr);
    ASSERT_NE(ch, nullptr);
    ch->setNoteVolume(0.5f);
    QASDsp::TChannel voice{};
    int16_t v[QASChannel::kMixEntries];
    ch->calcMix(&voice, v, QASChannel::EnvelopeSums{});
    EXPECT_EQ(v[0], centreLevel(0.5f));
    EXPECT_EQ(v[1], centreLevel(0.5f));
    EXPECT_NEAR(v[0], QASDriver::getMixLevel() * 0.5f * std::sqrt(0.5f), 8.0f);
    EXPECT_EQ(v[2], 0);
    EXPECT_EQ(v[3], 0);
    EXPECT_EQ(v[4], 0);
    delete ch;
}

TEST_F(Channels, MonoOutputForcesTheCentreWhateverThePan) {
    auto* ch = new QASChannel(nullptr, nullptr);
    ch->setTrackValues(1.0f, 1.0f, 0.0f, 0.0f, 0.0f);
    ch->setInstrumentValues(0.0f, 0.0f, 0.0f);
    QASDsp::TChannel voice{};
    int16_t stereo[QASChannel::kMixEntries], mono[QASChannel::kMixEntries];
    ch->calcMix(&voice, stereo, QASChannel::EnvelopeSums{});
    // Shows that these values really move the pan off the centre; without it the mono checks below
    // could pass on a channel that was central anyway.
    EXPECT_GT(stereo[0], stereo[1]); // left of centre in stereo
    QASDriver::setOutputMode(QASDriver::kMono);
    ch->calcMix(&voice, mono, QASChannel::EnvelopeSums{});
    EXPECT_EQ(mono[0], centreLevel(1.0f));
    EXPECT_EQ(mono[1], centreLevel(1.0f));
    delete ch;
}

TEST_F(Channels, MixWordFFFFSwitchesTheVoiceToDspPanMode) {
    auto* ch = new QASChannel(nullptr, nullptr);
    ch->setMixConfig(0, QASChannel::kDspPanMode);
    QASDsp::TChannel voice{};
    // Ones beforehand, so the zeros below prove that calcMix writes the entries in this mode and
    // does not just leave them alone.
    int16_t v[QASChannel::kMixEntries] = {1, 1, 1, 1, 1, 1};
    ch->calcMix(&voice, v, QASChannel::EnvelopeSums{});
    for (int16_t x : v) EXPECT_EQ(x, 0);
    EXPECT_EQ(voice.vol_pan_mode, 1);
    EXPECT_EQ(voice.target_volume, QASDriver::getDspPanLevel());
    // 63.75 truncates to 63 in the high byte.
    EXPECT_EQ(voice.vol_pan >> 8, 63); // the centre, 0.5 × 127.5
    delete ch;
}

TEST_F(Channels, AFourStepGlideMovesEvenlyToItsTarget) {
    auto* ch = new QASChannel(nullptr, nullptr);
    ch->setWave(nullptr, 0, QASChannel::kNoWaveData);
    ch->setBasePitch(1.0f);
    ch->setPitch(1.0f);
    ch->setKeyPitch(72, 4);
    // The glide is linear in the ratio: with no wave data key 72 is 12 above key 60, so the target
    // is 2.0 and each step adds (2.0 - 1.0) / 4 = 0.25.
    const float expected[] = {1.25f, 1.5f, 1.75f, 2.0f};
    for (float e : expected) {
        ch->glideStep();
        EXPECT_FLOAT_EQ(ch->getPitch(), e);
    }
    ch->glideStep();
    EXPECT_FLOAT_EQ(ch->getPitch(), 2.0f);
    delete ch;
}

TEST_F(Channels, TwelveKeysAboveTheBaseKeyDoubleThePitch) {
    zbtest::FixedWave wave(64);
    auto* ch = new QASChannel(nullptr, nullptr);
    ch->setWave(&wave, wave.getWavePtr(), QASChannel::kWaveOfBank);
    ch->setBasePitch(0.75f);
    ch->setKeyPitch(64, 0);
    EXPECT_FLOAT_EQ(ch->getPitch(), 0.75f);
    ch->setKeyPitch(76, 0);
    EXPECT_FLOAT_EQ(ch->getPitch(), 1.5f);
    // Keys are limited after the base-key shift.
    ch->setKeyPitch(200, 0);
    // The key becomes 200 - 64 + 60 = 196 and is cut to 127. Limiting it before the shift would
    // give 123 and a lower pitch.
    EXPECT_FLOAT_EQ(ch->getPitch(), 0.75f * QASDriver::keyPitch(127));
    EXPECT_FLOAT_EQ(QASDriver::keyPitch(127), std::exp2(67.0f / 12.0f));
    // A negative key counts as key 0, which is 60 below the key of ratio 1: 2 to the power of
    // -60/12 is 1/32.
    EXPECT_FLOAT_EQ(QASDriver::keyPitch(-5), 0.03125f);
    delete ch;
}

TEST_F(Channels, ThePitchWordIsClampedBeforeItIsStored) {
    // A ratio of 16 is 65536 in the voice's unit: its low 16 bits would be 0.
    EXPECT_EQ(QASChannel::pitchWord(16.0f), QASDsp::TChannel::kPitchMax);
    EXPECT_EQ(QASChannel::pitchWord(1.0f), 4096u);
    // Converting NaN or a negative float such as -1 to an unsigned integer is undefined in C++,
    // and NaN fails ordered comparisons, so both must be turned into 0 before the conversion.
    EXPECT_EQ(QASChannel::pitchWord(std::nanf("")), 0u);
    EXPECT_EQ(QASChannel::pitchWord(-1.0f), 0u);
}

TEST_F(Channels, ReleaseOnlyActsOnAPlayingChannel) {
    const QASEnvelope::Entry rows[] = {{0, 0, 32767}, {14, 0, 0}};
    QASEnvelope::Data d;
    d.table = {rows, 2};
    auto* ch = new QASChannel(nullptr, nullptr);
    ch->setEnvelope(0, &d);
    ch->release(100);
    EXPECT_EQ(ch->getState(), QASChannel::kCreated);
    EXPECT_EQ(ch->getEnvelope(0).getState(), QASEnvelope::kHolding);
    ASSERT_TRUE(ch->playWaiting());
    ch->release(100);
    EXPECT_EQ(ch->getState(), QASChannel::kReleased);
    EXPECT_EQ(ch->getEnvelope(0).getReleaseSetting(), 100);
    EXPECT_EQ(ch->getSlot()->getPriority(), ch->getReleasePriority());
    ch->release(200); // released already: nothing changes
    EXPECT_EQ(ch->getEnvelope(0).getReleaseSetting(), 100);
    delete ch;
}

struct Events {
    int started = 0, updates = 0, destroyed = 0;
};
// The owner is the pointer handed to the QASChannel constructor. kDestroyed is reported through it
// as well, so the Events object has to outlive the channel.
int32_t countEvents(uint32_t event, QASChannel*, QASDsp::TChannel*, void* owner) {
    auto* e = static_cast<Events*>(owner);
    if (event == QASChannel::kStarted) ++e->started;
    if (event == QASChannel::kUpdate) ++e->updates;
    if (event == QASChannel::kDestroyed) ++e->destroyed;
    return 0;
}

TEST_F(Channels, AChannelPlaysOnItsSlotAndEndsWithItsVolumeEnvelope) {
    zbtest::FixedWave wave(60, 16014.25f);
    const QASEnvelope::Entry rows[] = {{0, 0, 32767}, {0, 6, 32767}, {15, 0, 0}};
    QASEnvelope::Data d;
    d.table = {rows, 3};
    Events events;
    auto* ch = new QASChannel(countEvents, &events);
    ch->setWave(&wave, wave.getWavePtr(), QASChannel::kWaveOfBank);
    ch->setBasePitch(0.5f);
    ch->setPitch(0.5f);
    ch->setEnvelope(0, &d);
    // The count is of free channels: taken here with this one in use, it is one higher once the
    // channel is gone.
    const uint32_t before = QASChannelPool::channels().count;
    ASSERT_TRUE(ch->playWaiting());
    QASDspVoiceSlot* slot = ch->getSlot();
    QASDsp::TChannel* voice = slot->getVoice();
    QASDspVoiceSlot::updateAll();
    EXPECT_EQ(events.started, 1);
    EXPECT_EQ(voice->pitch, 2048);
    EXPECT_EQ(voice->base, wave.getWavePtr());
    // The limit of 20 makes a channel that never ends fail the test instead of hanging it. The
    // channel destroys itself, so no delete follows; one would free it twice.
    for (int i = 0; i < 20 && events.destroyed == 0; ++i) QASDspVoiceSlot::updateAll();
    EXPECT_EQ(events.destroyed, 1);
    EXPECT_GE(events.updates, 5);
    EXPECT_EQ(QASChannelPool::channels().count, before + 1);
}

TEST_F(Channels, AnUnloadedWaveEndsTheChannelAtItsNextUpdate) {
    zbtest::FixedWave wave;
    Events events;
    auto* ch = new QASChannel(countEvents, &events);
    ch->setWave(&wave, wave.getWavePtr(), QASChannel::kWaveOfBank);
    ASSERT_TRUE(ch->playWaiting());
    QASDspVoiceSlot::updateAll();
    wave.unload();
    QASDspVoiceSlot::updateAll();
    EXPECT_EQ(events.destroyed, 1);
}

TEST(QASChannelPool, The73rdChannelIsNotMadeAndCountedChild) {
    if (!zbtest::is_child()) GTEST_SKIP() << "runs in a child";
    qastest::AudioKernel kernel;
    zbtest::make_channel_pool();
    QASChannel* made[QASChannelPool::kChannelCount];
    for (QASChannel*& c : made) {
        c = new QASChannel(nullptr, nullptr);
        ASSERT_NE(c, nullptr);
    }
    const uint32_t before = pc_audio_drop_total(12);
    // QASChannel's new yields null when the pool is used up, so callers must test the pointer.
    EXPECT_EQ(new QASChannel(nullptr, nullptr), nullptr);
    EXPECT_EQ(pc_audio_drop_total(12), before + 1);
    delete made[0];
    QASChannel* again = new QASChannel(nullptr, nullptr);
    EXPECT_NE(again, nullptr);
}

TEST(QASChannelPool, The73rdChannelIsNotMadeAndCounted) {
    zbtest::ChildOptions opt;
    opt.env = {{"ZIBBET_AUDIO_DROPS", "1"}};
    // The name must match the child test above exactly. That test skips itself in a normal run, so
    // filling the pool and leaving it full stays in the child process.
    const auto r = zbtest::run_self("QASChannelPool.The73rdChannelIsNotMadeAndCountedChild", opt);
    EXPECT_TRUE(r.exited_with(0)) << r.out << r.err;
}

} // namespace
