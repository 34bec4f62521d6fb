// The bank manager: the image's tables copied in host order and bounded by
// the image, a table of more than 255 entries refused, the silent run
// without tables, and the library's banks made from an image.
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "QSystem/QAudio/QAIBasic.h"
#include "QSystem/QAudio/QASBank.h"
#include "QSystem/QAudio/QASWaveBank.h"
#include "ZSSystem/BankMgr.h"
#include "tests/src/QSystem/QAudio/audio_system_fixture.h"
#include "tests/support/bank_file_writer.h"
#include "tests/support/child_process.h"
#include "tests/support/sound_bank_tables.h"
#include "tests/support/wave_system_writer.h"

namespace {

using Entries = std::vector<zbtest::SoundBankEntry>;

// Keeps one live manager per test. A second newInstance panics while a manager exists, so TearDown
// has to delete it before the next SetUp runs. The mgr pointer is only a view; deleteInstance does
// the freeing.
class BankTables : public ::testing::Test {
protected:
    void SetUp() override {
        qastest::processRoot();
        mgr = ZSSystem::BankMgr::newInstance();
    }
    void TearDown() override { ZSSystem::BankMgr::deleteInstance(); }
    ZSSystem::BankMgr* mgr = nullptr;
};

TEST_F(BankTables, TablesAreCopiedInHostOrderUpToTheirClosingWordOrTheImagesEnd) {
    struct Case {
        const char* name;
        std::vector<uint8_t> image;
        uint32_t position;
        // The position the call must return, where the walk through the image goes on. When the
        // image ends before the closing word, the expected value is the image size plus one, so a
        // further read from there finds nothing.
        uint32_t next;
        uint8_t count;
    };
    // Eight bytes of 0xEE put the table at a position other than zero; a reader that ignored the
    // position would take 0xEEEEEEEE for its first word.
    std::vector<uint8_t> lead(8, 0xEE);
    std::vector<uint8_t> two = lead;
    // Two entries of 12 bytes and a closing word of 4 make 28 bytes, so behind the lead the walk
    // must stop at 8 + 28 = 36.
    const std::vector<uint8_t> table = zbtest::soundBankTable({{0x40, 7, 1}, {0x80, 8, 0}});
    two.insert(two.end(), table.begin(), table.end());
    const std::vector<uint8_t> cut = zbtest::soundBankTable({{0x40, 7, 1}, {0x80, 8, 0}}, false);
    std::vector<uint8_t> midEntry = cut;
    // Six bytes are half an entry. The image becomes 24 + 6 = 30 bytes, the expected position 31,
    // and the broken third entry must not be counted.
    midEntry.resize(cut.size() + 6, 0x11);
    const std::vector<Case> cases = {
        {"empty", {0, 0, 0, 0}, 0, 4, 0},
        {"two after a lead", two, 8, 8 + 28, 2},
        {"cut after two entries", cut, 0, uint32_t(cut.size()) + 1, 2},
        {"cut inside the third entry", midEntry, 0, uint32_t(midEntry.size()) + 1, 2},
        {"nothing left at the position", {1, 2}, 0, 3, 0},
    };
    for (const Case& c : cases) {
        // A manager takes its bank table once and panics on a second one, so every case needs a
        // fresh manager.
        ZSSystem::BankMgr::deleteInstance();
        mgr = ZSSystem::BankMgr::newInstance();
        const uint32_t next = ZSSystem::BankMgr::readBankTable(c.image.data(), uint32_t(c.image.size()), c.position);
        EXPECT_EQ(next, c.next) << c.name;
        EXPECT_EQ(mgr->bankCount, c.count) << c.name;
        // Even a table of no entries gets an allocated copy. This check has to stop the test, as
        // the next line reads through the pointer.
        ASSERT_NE(mgr->bankTable, nullptr) << c.name;
        // The index is one past the last entry, so the copy must have room for count + 1 entries.
        // A zero offset there lets a reader walk the copy without the count.
        EXPECT_EQ(mgr->bankTable[c.count].offset, 0u) << c.name << ": the copy is closed";
        if (c.count == 2) {
            // Byte order shows here: 0x40 stored high byte first would read as 0x40000000 on a
            // little-endian host if it were copied raw.
            EXPECT_EQ(mgr->bankTable[0].offset, 0x40u);
            EXPECT_EQ(mgr->bankTable[0].unread, 7u);
            EXPECT_EQ(mgr->bankTable[0].waveBank, 1u);
            EXPECT_EQ(mgr->bankTable[1].offset, 0x80u);
        }
    }
}

TEST_F(BankTables, MoreThan255EntriesAreRefusedWithOneLine) {
    // 256 is the first count that eight bits cannot hold; cut to a byte it would become 0 and look
    // like an empty table.
    const std::vector<uint8_t> table = zbtest::soundBankTable(Entries(256, {0x40}));
    testing::internal::CaptureStdout();
    const uint32_t next = ZSSystem::BankMgr::readWaveBankTable(table.data(), uint32_t(table.size()), 0);
    const std::string out = testing::internal::GetCapturedStdout();
    // 256 * 12 + 4 = 3076 bytes are stepped over although nothing is kept, so a table behind the
    // refused one can still be found.
    EXPECT_EQ(next, table.size()) << "the walk goes on after the table";
    EXPECT_EQ(mgr->waveBankCount, 0);
    EXPECT_EQ(mgr->waveBankTable, nullptr);
    EXPECT_EQ(out, "[PC Port] Audio: wave bank table of 256 entries refused (at most 255)\n");

    // The largest count that is accepted. It goes to the other table of the same manager, which
    // the refusal above has left free.
    const std::vector<uint8_t> most = zbtest::soundBankTable(Entries(255, {0x40}));
    ZSSystem::BankMgr::readBankTable(most.data(), uint32_t(most.size()), 0);
    EXPECT_EQ(mgr->bankCount, 255);
}

TEST_F(BankTables, WithoutATableTheSoundSystemRunsSilentWithOneLine) {
    const std::vector<uint8_t> empty = {0, 0, 0, 0};
    // Only the bank table is read, and it is empty. The wave bank table is not read at all, yet
    // both are reported as 0.
    ZSSystem::BankMgr::readBankTable(empty.data(), 4, 0);
    testing::internal::CaptureStdout();
    ZSSystem::BankMgr::initBanks();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("[PC Port] Audio: BankMgr empty (bnk=0 ws=0) "), std::string::npos) << out;
    EXPECT_NE(out.find("AAF bank tables not ready; continuing silent\n"), std::string::npos) << out;
    // The silent run counts as initialised too, so a second initBanks would panic here just as it
    // does with banks.
    EXPECT_TRUE(mgr->banksInitialised);
}

// Each act runs in a forked child, because the panic ends the process. The number in a case is the
// one the panic text prints, so it has to follow the assertion when that moves.
TEST(BankManagerAsserts, SecondsAndMissingPartsPanicWithTheirLines) {
    struct Case {
        const char* name;
        std::function<void()> act;
        int line;
    };
    const std::vector<Case> cases = {
        {"a second manager",
         [] {
             ZSSystem::BankMgr::newInstance();
             ZSSystem::BankMgr::newInstance();
         },
         14},
        {"the hooks twice",
         [] {
             ZSSystem::BankMgr* mgr = ZSSystem::BankMgr::newInstance();
             mgr->installHooks();
             mgr->installHooks();
         },
         119},
        {"a bank table without an image",
         [] {
             ZSSystem::BankMgr::newInstance();
             ZSSystem::BankMgr::readBankTable(nullptr, 0, 0);
         },
         56},
        {"the bank table twice",
         [] {
             qastest::processRoot();
             ZSSystem::BankMgr::newInstance();
             static const uint8_t empty[4] = {};
             ZSSystem::BankMgr::readBankTable(empty, 4, 0);
             ZSSystem::BankMgr::readBankTable(empty, 4, 0);
         },
         57},
        {"the wave bank table twice",
         [] {
             qastest::processRoot();
             ZSSystem::BankMgr::newInstance();
             static const uint8_t empty[4] = {};
             ZSSystem::BankMgr::readWaveBankTable(empty, 4, 0);
             ZSSystem::BankMgr::readWaveBankTable(empty, 4, 0);
         },
         90},
        {"the banks made twice",
         [] {
             ZSSystem::BankMgr::newInstance();
             // Without tables the first call takes the silent path and returns; the second one
             // meets the flag it has set.
             ZSSystem::BankMgr::initBanks();
             ZSSystem::BankMgr::initBanks();
         },
         132},
    };
    for (const Case& c : cases) {
        // The child returns 0 only if the act comes back, so any other ending shows that it was
        // stopped. A manager made in the child disappears with it and cannot disturb the next
        // case.
        const zbtest::ChildResult r = zbtest::run_forked([&] {
            c.act();
            return 0;
        });
        const std::string want = "Z2Assert in \"src/plugProjectFenmoreU/ZSBnkMgr\" on line " + std::to_string(c.line);
        EXPECT_FALSE(r.exited_with(0)) << c.name;
        EXPECT_NE((r.out + r.err).find(want), std::string::npos) << c.name << "\n" << r.err;
    }
}

// An image with its two tables in front of one wave system and one bank
// (bank 0 plays from wave bank 0; bank 1 lies beyond the image).
std::vector<uint8_t> bnkMgrTestImage() {
    zbtest::WaveRecord wave;
    wave.size = 64;
    wave.sampleCount = 32;
    const std::vector<uint8_t> waves = zbtest::wave_system_file({zbtest::WaveGroupLayout{"grp.aw", {wave}}});
    zbtest::BankFileLayout layout;
    const std::vector<uint8_t> bank = zbtest::bank_file(layout);
    // The first table takes 2 * 12 + 4 = 28 bytes and the second 12 + 4 = 16, together 44. The
    // offsets in the entries depend on this sum, so it must be changed along with the tables
    // below.
    const uint32_t tables = 2 * 12 + 4 + 12 + 4;
    // Rounded up to a multiple of 32: (44 + 31) / 32 is 2, so the wave system starts at 64. The
    // bank's place is rounded in the same way.
    const uint32_t waveAt = (tables + 31) / 32 * 32;
    const uint32_t bankAt = uint32_t((waveAt + waves.size() + 31) / 32 * 32);
    zbtest::BeWriter w;
    zbtest::writeSoundBankTable(w, {{bankAt, 0, 0}, {0x7FFFFFF0, 0, 0}});
    zbtest::writeSoundBankTable(w, {{waveAt}});
    std::vector<uint8_t> image = w.data();
    // Zeros fill the gap from 44 to 64, so that the wave system lands exactly where its entry
    // points.
    image.resize(waveAt, 0);
    image.insert(image.end(), waves.begin(), waves.end());
    image.resize(bankAt, 0);
    image.insert(image.end(), bank.begin(), bank.end());
    return image;
}

// The library's wave bank 0 and bank 0 are made, and the bank plays from
// the wave bank its entry names. An entry beyond the image makes nothing.
TEST(BankManagerImage, TheLibrarysBanksAreMadeFromTheImage) {
    qastest::AudioKernel kernel;
    ZSSystem::BankMgr* mgr = ZSSystem::BankMgr::newInstance();
    const std::vector<uint8_t> image = bnkMgrTestImage();
    // The returned position feeds the next read: 0 gives 28, where the wave bank table starts, and
    // that one ends at 28 + 16 = 44.
    const uint32_t afterBanks = ZSSystem::BankMgr::readBankTable(image.data(), uint32_t(image.size()), 0);
    EXPECT_EQ(afterBanks, 28u);
    EXPECT_EQ(ZSSystem::BankMgr::readWaveBankTable(image.data(), uint32_t(image.size()), afterBanks), 44u);
    testing::internal::CaptureStdout();
    ZSSystem::BankMgr::initBanks();
    const std::string out = testing::internal::GetCapturedStdout();
    // The entry outside the image is reported and skipped; the checks below show that bank 0 is
    // made all the same.
    EXPECT_NE(out.find("[PC Port] Audio: bank 1 lies outside the sound data"), std::string::npos) << out;
    EXPECT_NE(QASWaveBankMgr::getWaveBank(0), nullptr);
    EXPECT_NE(QASBankMgr::getBank(0), nullptr);
    EXPECT_EQ(QASBankMgr::getBank(1), nullptr);
    EXPECT_STREQ(QASWaveBankMgr::getWaveDir(), "/AudioRes/Banks/");
    (void)mgr;
    ZSSystem::BankMgr::deleteInstance();
}

// The switch is read once, so the case runs again in a fresh process.
TEST(BankManagerImage, WithAudioSwitchedOffNoBankIsMadeWithOneLine) {
    // The parent only starts this same test again with the switch in its environment and checks
    // the output. The child passes over this branch and runs the case itself.
    if (!zbtest::is_child()) {
        zbtest::ChildOptions opt;
        opt.env["ZIBBET_AUDIO_DISABLE"] = "1";
        const zbtest::ChildResult r =
            zbtest::run_self("BankManagerImage.WithAudioSwitchedOffNoBankIsMadeWithOneLine", opt);
        EXPECT_TRUE(r.exited_with(0)) << r.out << r.err;
        // The counts 2 and 1 show that the tables were still read; only the making of the banks is
        // skipped. The three escaped bytes are a dash in UTF-8.
        EXPECT_NE(r.out.find("[PC Port] Audio: bank tables skipped (bnk=2 ws=1) \xE2\x80\x94 silent sound system\n"),
                  std::string::npos)
            << r.out;
        return;
    }
    qastest::AudioKernel kernel;
    ZSSystem::BankMgr::newInstance();
    const std::vector<uint8_t> image = bnkMgrTestImage();
    const uint32_t afterBanks = ZSSystem::BankMgr::readBankTable(image.data(), uint32_t(image.size()), 0);
    ZSSystem::BankMgr::readWaveBankTable(image.data(), uint32_t(image.size()), afterBanks);
    ZSSystem::BankMgr::initBanks();
    EXPECT_EQ(QASWaveBankMgr::getWaveBank(0), nullptr);
    EXPECT_EQ(QASBankMgr::getBank(0), nullptr);
    // The wave directory is set even when no bank is made.
    EXPECT_STREQ(QASWaveBankMgr::getWaveDir(), "/AudioRes/Banks/");
    ZSSystem::BankMgr::deleteInstance();
}

} // namespace
