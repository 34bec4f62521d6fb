// The sound-system object without a published instance and before its
// scenes: nothing starts, the frame waits for the ready flag and the volumes
// are only stored.
#include <gtest/gtest.h>

#include "QSystem/QAudio/QAIBasic.h"
#include "QSystem/QAudio/QAISeManager.h"
#include "QSystem/QAudio/QASBank.h"
#include "ZSGame/SeMgr.h"
#include "ZSM/ObjMgr.h"
#include "ZSSystem/BankMgr.h"
#include "ZSSystem/Scene.h"
#include "ZSSystem/SysIF.h"
#include "hooks/sound.h"
#include "tests/src/QSystem/QAudio/audio_system_fixture.h"
#include "tests/src/plugProjectFenmoreU/recording_sound.h"
#include "tests/src/plugProjectFenmoreU/sound_system_child.h"
#include "tests/support/child_process.h"
#include "tests/support/sample_disc_sound.h"

namespace {

class NoSoundSystem : public ::testing::Test {
protected:
    void SetUp() override {
        ZSSystem::SysIF::resetForTests();
        ZSSystem::resetLiveScenesForTests();
    }
    void TearDown() override {
        ZSSystem::SysIF::resetForTests();
        QAIBasic::resetForTests();
        ZSSystem::resetLiveScenesForTests();
    }
};

TEST_F(NoSoundSystem, EveryEntryPointDoesNothingOrAnswersNull) {
    EXPECT_EQ(ZSSystem::SysIF::get(), nullptr);
    EXPECT_EQ(ZSSystem::SysIF::playSystemSe(0x1000, 0), nullptr);
    QAISound* handle = QAISeManager::anyHandle();
    ZSSystem::SysIF::startSystemSe(0x1000, &handle, 0);
    EXPECT_EQ(handle, QAISeManager::anyHandle()) << "the caller's slot is left alone";
    EXPECT_FALSE(zs_sound_system_exists());
    zs_sound_frame();
    zs_stop_all_sound();
    zs_set_bgm_volume(0.25f);
    zs_set_se_volume(0.25f);
    zs_delete_current_scene();
    EXPECT_TRUE(zs_sound_reset_done());
    EXPECT_EQ(zs_music_volume(), 1.0f);
}

// A held sound's stop ends it at once and empties its holder, so that the
// sound no longer writes to it; an empty handle stops nothing.
TEST(HeldSystemSound, TheStopEndsItAtOnceAndLetsTheHandleGo) {
    zbtest::sound::RecordingSound sound;
    void* handle = &sound;
    sound.holder = reinterpret_cast<QAISound**>(&handle);
    zs_stop_held_se(&handle);
    EXPECT_EQ(sound.stops, (std::vector<uint32_t>{0}));
    EXPECT_EQ(handle, nullptr);
    EXPECT_EQ(sound.holder, nullptr);
    zs_stop_held_se(&handle);
    EXPECT_EQ(sound.stops.size(), 1u);
}

TEST_F(NoSoundSystem, TheFrameWaitsForTheReadyFlag) {
    ZSSystem::SysIF sys; // no scene manager: a frame would stop the program
    const uint32_t frames = sys.getFrameCounter();
    sys.exec();
    EXPECT_EQ(sys.getFrameCounter(), frames);
    EXPECT_FALSE(sys.isReady());
}

TEST_F(NoSoundSystem, VolumesBeforeAChildOrAnEffectSequenceAreOnlyStored) {
    ZSSystem::SysIF sys;
    EXPECT_EQ(sys.seVolume, 1.0f);
    EXPECT_EQ(sys.bgmVolume, 1.0f);
    ZSSystem::SceneMgr mgr;
    ZSSystem::Scene root(ZSSystem::Scene::kNoWaveScene);
    mgr.root = &root;
    ZSSystem::sceneMgr = &mgr;
    sys.setBgmVolume(0.5f);
    sys.setSeVolume(0.25f);
    EXPECT_EQ(sys.bgmVolume, 0.5f);
    EXPECT_EQ(sys.seVolume, 0.25f);
    ZSSystem::sceneMgr = nullptr;
    sys.setBgmVolume(0.75f); // no scene manager: stored all the same
    EXPECT_EQ(sys.bgmVolume, 0.75f);
}

} // namespace

namespace {

// The sample disc's sound data: one bank over one wave system.
TEST(SoundSystemBanks, TheBankManagerMakesTheSoundDatasBanksAsTheSystemIsBuilt) {
    const zbtest::ChildResult r = zbtest::run_forked([] {
        std::vector<uint8_t> data = zbtest::sample_sound_init_data();
        if (!zbtest::sound::constructSoundSystem(data)) return 2;
        const ZSSystem::BankMgr* mgr = ZSSystem::BankMgr::getInstance();
        if (!mgr || !mgr->hooksInstalled || !mgr->banksInitialised) return 3;
        if (mgr->bankCount != 1 || mgr->waveBankCount != 1) return 4;
        return QASBankMgr::getBank(0) ? 0 : 5;
    });
    EXPECT_TRUE(r.exited_with(0)) << r.out << r.err;
}

// A message window's voice plays through the sound-effect manager as a
// system sound of its family, into the manager's voice handle.
TEST(MessageVoices, AWindowsVoiceStartsAsASystemSoundOfItsFamily) {
    const zbtest::ChildResult r = zbtest::run_forked([] {
        // Category 1 up to the chatter family's last voice (6253, index 0x6D).
        zbtest::SoundInfoTable table;
        zbtest::SoundInfoRecord record;
        record.priority = 60;
        record.volume = 100;
        table.slots[1].assign(0x6E, record);
        std::vector<uint8_t> data = zbtest::InitDataWriter()
                                        .infoTable(table)
                                        .categoryTables(zbtest::category_tables({{{1, 1}, {4, 4}}}))
                                        .bytes();
        ZSSystem::SysIF* sys = zbtest::sound::constructSoundSystem(data);
        if (!sys) return 2;
        sys->publish();
        ZSGame::SeMgr::create();
        zs_play_message_voice(ZSGame::SeMgr::kVoiceChatter, false);
        QAISound* voice = ZSGame::seMgr->voiceHandle;
        if (!voice) return 3;
        return voice->id >= 6239 && voice->id <= 6253 ? 0 : 4;
    });
    EXPECT_TRUE(r.exited_with(0)) << r.out << r.err;
}

} // namespace

namespace {

// The creature sound object manager is made without any sound system (a
// silent run needs it as much) and forgotten again; a second one while the
// first lives stops the program.
TEST(CreatureSoundManager, IsMadeWithoutASoundSystemOnceAndForgottenAgain) {
    ASSERT_EQ(ZSM::objMgr, nullptr);
    zs_create_obj_mgr();
    EXPECT_NE(ZSM::objMgr, nullptr);
    const zbtest::ChildResult twice = zbtest::run_forked([] {
        zs_create_obj_mgr();
        return 0;
    });
    EXPECT_FALSE(twice.exited_with(0));
    EXPECT_NE((twice.out + twice.err).find("in \"include/ZSSystem/ZSCommon\" on line 118"), std::string::npos)
        << twice.err;
    zs_delete_obj_mgr();
    EXPECT_EQ(ZSM::objMgr, nullptr);
    zs_delete_obj_mgr();
    EXPECT_EQ(ZSM::objMgr, nullptr) << "nothing to forget";
}

} // namespace
