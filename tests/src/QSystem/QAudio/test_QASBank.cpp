// Banks: reading bank files (and refusing broken ones), instrument and
// percussion lookups, effects and the note start with its drop causes.
#include <map>

#include <gtest/gtest.h>

#include "QSystem/QAudio/QASBank.h"
#include "QSystem/QAudio/QASDriver.h"
#include "QSystem/QKernel/QKRExpHeap.h"
#include "pc_port/bramlow_stubs/audio/pc_audio_stats.h"
#include "tests/src/QSystem/QAudio/audio_system_fixture.h"
#include "tests/support/audio_channel_fixture.h"
#include "tests/support/bank_file_writer.h"
#include "tests/support/child_process.h"

namespace {

// A wave bank whose handles are fixed waves by id.
class FixedWaveBank : public QASWaveBank {
public:
    QASWaveHandle* getWaveHandle(uint32_t id) override {
        auto it = waves.find(id);
        return it == waves.end() ? nullptr : &it->second;
    }
    QASWaveArc* getWaveArc(int) override { return nullptr; }
    std::map<uint32_t, zbtest::FixedWave> waves;
};

// The bank the tests share: number 3, an instrument at program 10 on wave 7 with keys up to 72,
// and percussion set 2 with the single key 40 on wave 9.
zbtest::BankFileLayout sampleBank() {
    zbtest::BankFileLayout layout;
    layout.number = 3;
    zbtest::BankInstrument inst = zbtest::plain_instrument(10, 7, 72);
    inst.volume = 0.5f;
    inst.pitch = 2.0f;
    zbtest::BankEnvelope env;
    env.table = {{0, 0, 32767}, {14, 0, 0}};
    env.release = {{0, 10, 0}, {15, 0, 0}};
    inst.env0 = env;
    inst.env1SharesEnv0 = true;
    inst.sense0 = zbtest::BankSense{0, 1, 64, 0.5f, 2.0f};
    // A width of 0 makes the random effect a constant 1.0, so the tests can expect exact volumes
    // and pitches.
    inst.random0 = zbtest::BankRandom{1, 1.0f, 0.0f};
    layout.instruments.push_back(inst);
    zbtest::BankPercSet set;
    set.number = 2;
    set.per2 = true;
    set.percs.push_back({40, 0.8f, 1.5f, {}, {}, {{127, 9, 1.0f, 1.0f}}});
    set.pans[40] = -127;
    set.releases[40] = 600;
    layout.percSets.push_back(set);
    return layout;
}

// Registers the sample bank at index 1 for each test. The file's bytes stay in a member so that
// tests can register, cut or damage them again.
class Banks : public ::testing::Test {
protected:
    void SetUp() override {
        // The pool and the bank map must exist before a bank is registered or a note started. The
        // wave bank is attached last, as it can only be set on a registered bank, and notes are
        // dropped without one.
        zbtest::make_channel_pool();
        QASBankMgr::init(256);
        // Wave 7 has base key 60 and the output's own rate, so it plays at a ratio of 1. Wave 9
        // has base key 50 and half that rate.
        waves.waves.emplace(7, zbtest::FixedWave(60, 32028.5f));
        waves.waves.emplace(9, zbtest::FixedWave(50, 16014.25f));
        file = zbtest::bank_file(sampleBank());
        ASSERT_TRUE(QASBankMgr::registBankFile(1, file.data(), file.size()));
        static_cast<QASBasicBank*>(QASBankMgr::getBank(1))->waveBank = &waves;
    }
    qastest::AudioKernel kernel;
    FixedWaveBank waves;
    std::vector<uint8_t> file;
};

TEST_F(Banks, TheFileIsReadIntoInstrumentsAndPercussionSets) {
    // The number 3 written in the file and the index 1 it was registered at are separate things;
    // this maps the first to the second.
    EXPECT_EQ(QASBankMgr::getBankIndex(3), 1);
    auto* bank = static_cast<QASBasicBank*>(QASBankMgr::getBank(1));
    ASSERT_NE(bank, nullptr);
    EXPECT_EQ(bank->getType(), 0x42534943u);
    auto* inst = static_cast<QASBasicInst*>(bank->getInst(10));
    ASSERT_NE(inst, nullptr);
    EXPECT_EQ(inst->envCount, 2u);
    EXPECT_EQ(inst->envs[0], inst->envs[1]); // one record, built once
    ASSERT_EQ(inst->envs[0]->table.count, 2u);
    EXPECT_EQ(inst->envs[0]->table.entries[0].value, 32767);
    EXPECT_EQ(inst->envs[0]->release.entries[1].kind, 15);
    EXPECT_EQ(bank->getInst(11), nullptr);
    // Percussion set 2 is reached as program 230.
    QASInst* perc = bank->getInst(230);
    ASSERT_NE(perc, nullptr);
    EXPECT_EQ(perc->getType(), 0x50455243u);
    QASInstParam p;
    // Key 40 is the only one filled. Its file pan of -127 becomes -1.0. Key 41 is empty and key
    // 200 is out of range, and both must return false.
    ASSERT_TRUE(perc->getParam(40, 100, &p));
    EXPECT_EQ(p.waveId, 9u);
    EXPECT_FLOAT_EQ(p.pan, -1.0f);
    EXPECT_EQ(p.release, 600);
    EXPECT_EQ(p.isPercussion, 1);
    EXPECT_FALSE(perc->getParam(41, 100, &p));
    EXPECT_FALSE(perc->getParam(200, 100, &p));
}

TEST_F(Banks, TheSenseEffectSplitsAt64) {
    QASInstSense s;
    s.source = QASInstSense::kVelocity;
    // The factor is 1.0 at the split, falls to low at 0 and rises to high at 127.
    s.split = 64;
    s.low = 0.5f;
    s.high = 2.0f;
    EXPECT_FLOAT_EQ(s.getValue(0, 0), 0.5f);
    EXPECT_FLOAT_EQ(s.getValue(0, 64), 1.0f);
    EXPECT_FLOAT_EQ(s.getValue(0, 127), 2.0f);
    // With no source the velocity is not looked at, and the effect gives low.
    s.source = 0;
    EXPECT_FLOAT_EQ(s.getValue(0, 127), 0.5f);
}

TEST_F(Banks, TheRandomEffectDrawsFromTheSharedGenerator) {
    // The generator is shared with notes and other tests, so it has to be put back to its start
    // for the first draw to be known.
    QASInstRand::resetGenerator();
    QASInstRand r;
    r.floor = 1.0f;
    r.width = 0.5f;
    // The first state is 1013904223; its top 23 bits over 2^23.
    const float u = float(1013904223u >> 9) / 8388608.0f;
    // The draw is spread to about -1 to 1, then scaled by the width and moved by the floor. Here u
    // is about 0.236, which gives about 0.736.
    EXPECT_FLOAT_EQ(r.getValue(0, 0), (2.0f * u - 0.99999988f) * 0.5f + 1.0f);
}

TEST_F(Banks, AnInstrumentNoteAtTheBaseKeyPlaysAtTheWavesRateTimesItsFactors) {
    // The priority 0x0140 holds two values: the low byte 0x40 while the note sounds and the high
    // byte 0x01 once it is released.
    QASChannel* ch = QASBankMgr::noteOn(1, 10, 60, 127, 0x0140, nullptr, nullptr);
    ASSERT_NE(ch, nullptr);
    EXPECT_FLOAT_EQ(ch->getBasePitch(), 2.0f); // rate / output rate × pitch
    EXPECT_FLOAT_EQ(ch->getPitch(), 2.0f);
    EXPECT_EQ(ch->getPriority(), 0x40);
    EXPECT_EQ(ch->getReleasePriority(), 0x01);
    // Velocity 127 through the sense effect: × 2; the instrument's 0.5.
    EXPECT_FLOAT_EQ(ch->getNoteVolume(), 1.0f);
    // Twelve keys above the base key 60 double the pitch, from 2.0 to 4.0. Key 72 is also the
    // highest the instrument covers.
    QASChannel* up = QASBankMgr::noteOn(1, 10, 72, 127, 0x0140, nullptr, nullptr);
    ASSERT_NE(up, nullptr);
    EXPECT_FLOAT_EQ(up->getPitch(), 4.0f);
}

TEST_F(Banks, APercussionNoteIgnoresItsKeyForThePitch) {
    QASChannel* ch = QASBankMgr::noteOn(1, 230, 40, 127, 0x0140, nullptr, nullptr);
    ASSERT_NE(ch, nullptr);
    // The rate ratio 16014.25 / 32028.5 is 0.5, times the percussion's 1.5 is 0.75. Key 40 lies
    // ten below the wave's base key 50, and that must not change the result.
    EXPECT_FLOAT_EQ(ch->getPitch(), 0.5f * 1.5f);
    EXPECT_EQ(ch->getEnvelope(0).getReleaseSetting(), 600);
}

TEST_F(Banks, Program245PlaysTheSourceWithoutWaveDataNumber5) {
    QASChannel* ch = QASBankMgr::noteOn(1, 245, 72, 127, 0x0140, nullptr, nullptr);
    ASSERT_NE(ch, nullptr);
    EXPECT_EQ(ch->getWaveKind(), QASChannel::kNoWaveData);
    // Key 72 is an octave above 60, hence the factor 2. The result is about 1.045.
    EXPECT_FLOAT_EQ(ch->getPitch(), 16736.015625f / 32028.5f * 2.0f);
    QASDsp::TChannel* voice = ch->getSlot()->getVoice();
    // The voice is read only after this update, which carries the slot's settings over to it.
    QASDspVoiceSlot::updateAll();
    EXPECT_EQ(voice->format, 5);
    // No bank is needed for it.
    EXPECT_NE(QASBankMgr::noteOn(77, 240, 60, 100, 0x0140, nullptr, nullptr), nullptr);
}

TEST_F(Banks, BankNumbersOutsideTheMapAreKeptWithoutANumber) {
    zbtest::BankFileLayout layout;
    // 300 is past the 256 numbers of the map. The bank is still kept at its index and only its
    // number is left out, with a line saying so.
    layout.number = 300;
    layout.instruments.push_back(zbtest::plain_instrument(0, 7));
    const auto f = zbtest::bank_file(layout);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(QASBankMgr::registBankFile(2, f.data(), f.size()));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("bank number 300"), std::string::npos);
    layout.number = 0xffff;
    const auto g = zbtest::bank_file(layout);
    EXPECT_TRUE(QASBankMgr::registBankFile(4, g.data(), g.size()));
    EXPECT_NE(QASBankMgr::getBank(4), nullptr);
    EXPECT_EQ(QASBankMgr::getBankIndex(3), 1);
    // Indices run from 0 to 255, so 256 is the first one refused.
    EXPECT_FALSE(QASBankMgr::registBankFile(256, g.data(), g.size()));
    EXPECT_EQ(QASBankMgr::getBank(-1), nullptr);
}

// The system heap gives the bank's blocks: a bank registered again at the
// same index takes no more of it than the first did, and a refused file
// keeps the old bank and gives back what it had taken.
TEST_F(Banks, ABankRegisteredAgainFreesTheOldOneAndARefusedFileKeepsIt) {
    // Used only as an address to compare with. The bank behind it is gone after the next
    // registration, so it must not be read.
    QASBank* first = QASBankMgr::getBank(1);
    // Measured with one bank in place. Each later registration must give back as much as it takes,
    // so the free size may fall by one block head at most.
    const uint32_t freeWithOne = kernel.heap->getTotalFreeSize();
    // A freed run of blocks may lie apart from the free space after it: one
    // block head's worth is the most that may stay behind.
    constexpr uint32_t kOneBlockHead = 64;
    for (int again = 0; again < 3; ++again) {
        const uint32_t usedBefore = QASBankFileParser::getUsedTotal();
        ASSERT_TRUE(QASBankMgr::registBankFile(1, file.data(), file.size()));
        // Shows that a bank takes more than 640 bytes, so one that was not freed could not hide
        // within the 64 allowed below.
        ASSERT_GT(QASBankFileParser::getUsedTotal() - usedBefore, 10 * kOneBlockHead) << "a bank takes far more";
        EXPECT_GE(kernel.heap->getTotalFreeSize() + kOneBlockHead, freeWithOne) << "registered again " << again + 1;
    }
    EXPECT_NE(QASBankMgr::getBank(1), nullptr);
    EXPECT_NE(QASBankMgr::getBank(1), first);

    QASBank* kept = QASBankMgr::getBank(1);
    // Too small for the sample bank, so building it fails for want of room although the file
    // itself is good.
    auto* small = QKRExpHeap::create(4096, kernel.heap, false);
    QASBankFileParser::setHeap(small);
    const uint32_t smallFree = small->getTotalFreeSize();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(QASBankMgr::registBankFile(1, file.data(), file.size()));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("no room for the bank"), std::string::npos);
    EXPECT_EQ(small->getTotalFreeSize(), smallFree) << "the blocks of the bank it could not finish are given back";
    EXPECT_EQ(QASBankMgr::getBank(1), kept);
    // The parser must let go of the small heap before it is destroyed, or the next bank would be
    // built in a dead heap.
    QASBankFileParser::setHeap(nullptr);
    small->destroy();
}

TEST_F(Banks, TruncatedFilesAreRefusedWithALine) {
    // Tries each length from the empty file up to 1100 and then every seventh, which keeps the run
    // short. The full length is never reached, so a refusal is always right.
    for (size_t n = 0; n < file.size(); n += (n < 1100 ? 1 : 7)) {
        // Copied to its exact size, so a read past the cut leaves the buffer instead of finding
        // the rest of the good file.
        std::vector<uint8_t> cut(file.begin(), file.begin() + long(n));
        testing::internal::CaptureStderr();
        EXPECT_EQ(QASBankFileParser::createBasicBank(cut.data(), cut.size()), nullptr) << n;
        EXPECT_NE(testing::internal::GetCapturedStderr().find("[qaudio] bank file refused"), std::string::npos) << n;
    }
    const std::vector<uint8_t> cut(file.begin(), file.begin() + 40);
    testing::internal::CaptureStderr();
    EXPECT_EQ(QASBankFileParser::createBasicBank(cut.data(), cut.size(), "/AudioRes/ZSound.aaf"), nullptr);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("[qaudio] bank file in /AudioRes/ZSound.aaf refused: "),
              std::string::npos)
        << "the file the bank came from is named";
}

TEST_F(Banks, CorruptOffsetsAndEndlessTablesAreRefused) {
    struct Case {
        const char* what;
        size_t at;
        uint32_t value;
    };
    // Adding 4 to the offset -4 wraps to 0 in 32 bits, so an end check that sums that way would
    // let it through. The last case points inside the file, but its record runs past the end.
    const Case cases[] = {
        {"an instrument past the end", zbtest::kBankInstList + 4 * 10, 0x7ffffff0},
        {"a percussion set past the end", zbtest::kBankPercList + 4 * 2, uint32_t(-4)},
        {"a header offset into the last bytes", zbtest::kBankInstList, 0},
    };
    for (const Case& c : cases) {
        auto broken = file;
        // Zero stands for an offset 20 bytes before the end, which is known only once the file is
        // built.
        const uint32_t value = c.value ? c.value : uint32_t(broken.size() - 20);
        // Offsets in the file are stored high byte first.
        broken[c.at] = uint8_t(value >> 24);
        broken[c.at + 1] = uint8_t(value >> 16);
        broken[c.at + 2] = uint8_t(value >> 8);
        broken[c.at + 3] = uint8_t(value);
        testing::internal::CaptureStderr();
        EXPECT_EQ(QASBankFileParser::createBasicBank(broken.data(), broken.size()), nullptr) << c.what;
        testing::internal::GetCapturedStderr();
    }
    // An envelope table whose rows never end.
    zbtest::BankFileLayout layout;
    zbtest::BankInstrument inst = zbtest::plain_instrument(0, 7);
    zbtest::BankEnvelope env;
    env.table = {{0, 0, 100}, {0, 10, 0}};
    inst.env0 = env;
    layout.instruments.push_back(inst);
    auto endless = zbtest::bank_file(layout);
    // The table is the first record after the header: make its kinds small
    // up to the end of the file.
    for (size_t at = zbtest::kBankHeaderBytes; at + 6 <= endless.size(); at += 6) endless[at] = endless[at + 1] = 0;
    testing::internal::CaptureStderr();
    EXPECT_EQ(QASBankFileParser::createBasicBank(endless.data(), endless.size()), nullptr);
    testing::internal::GetCapturedStderr();
}

TEST(QASBankDrops, EachMissingStepIsCountedChild) {
    // The drop counts need a setting in the environment, so this body runs only in the process the
    // test below starts.
    if (!zbtest::is_child()) GTEST_SKIP() << "runs in a child";
    qastest::AudioKernel kernel;
    zbtest::make_channel_pool();
    QASBankMgr::init(256);
    const auto file = zbtest::bank_file(sampleBank());
    ASSERT_TRUE(QASBankMgr::registBankFile(1, file.data(), file.size()));
    struct Case {
        int bank, program, key;
        uint32_t cause;
    };
    // Each case gets one step further into the note start before it fails. No wave bank is
    // attached yet, so even the valid program and key of the last one are dropped.
    const Case cases[] = {
        {9, 10, 60, 5}, // no bank at the index
        {1, 11, 60, 6}, // no instrument
        {1, 10, 90, 7}, // a key above every region
        {1, 10, 60, 8}, // the bank has no wave bank
    };
    for (const Case& c : cases) {
        // Counters are compared with their values before the note, as they add up over the cases.
        // Each drop raises its own cause by one and counter 4 by one as well.
        const uint32_t before = pc_audio_drop_total(c.cause);
        const uint32_t notes = pc_audio_drop_total(4);
        EXPECT_EQ(QASBankMgr::noteOn(c.bank, c.program, c.key, 100, 0x0140, nullptr, nullptr), nullptr);
        EXPECT_EQ(pc_audio_drop_total(c.cause), before + 1) << c.cause;
        EXPECT_EQ(pc_audio_drop_total(4), notes + 1);
    }
    FixedWaveBank waves;
    // The wave bank is there now but empty, so the lookup of wave 7 gives null and the note is
    // dropped one step later, as cause 9.
    static_cast<QASBasicBank*>(QASBankMgr::getBank(1))->waveBank = &waves;
    const uint32_t before = pc_audio_drop_total(9);
    EXPECT_EQ(QASBankMgr::noteOn(1, 10, 60, 100, 0x0140, nullptr, nullptr), nullptr);
    EXPECT_EQ(pc_audio_drop_total(9), before + 1);
}

TEST(QASBankDrops, EachMissingStepIsCounted) {
    zbtest::ChildOptions opt;
    // Turns the counting on for the child alone.
    opt.env = {{"ZIBBET_AUDIO_DROPS", "1"}};
    // The child is picked by this text, so renaming the test above means changing it here too.
    const auto r = zbtest::run_self("QASBankDrops.EachMissingStepIsCountedChild", opt);
    EXPECT_TRUE(r.exited_with(0)) << r.out << r.err;
}

} // namespace
