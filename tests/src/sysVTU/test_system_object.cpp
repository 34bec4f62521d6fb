#include <cstdint>
#include <cstdio>
#include <string>

#include "FrameTiming.h"
#include "Game/PlayData/MemoryCard.h"
#include "QSystem/QAudio/QASDriver.h"
#include "pc_port/bramlow_stubs/os/os_thread.h"
#include "QSystem/QKernel/QKRExpHeap.h"
#include "DvdStatus.h"
#include "QSystem/QUtility/QUTFader.h"
#include "ResetManager.h"
#include "System.h"
#include "Z2QME/Mgr.h"
#include "ZSGame/ZibSceneMgr.h"
#include "ZSSystem/Scene.h"
#include "ZSSystem/Seq.h"
#include "hooks/sound.h"
#include "tests/src/sysVTU/system_child.h"
#include "tests/support/assets_tree.h"
#include "tests/support/message_files.h"
#include "tests/support/movie_list_text.h"
#include "tests/support/child_process.h"
#include "tests/support/sample_disc_sound.h"

using heaptest::inChild;
using heaptest::makeRoot;

namespace {

// The system object on a bare root heap: no framework, so no halt screen and
// no video.
System* bareSystem() {
    makeRoot(8u << 20);
    return new System();
}

// What the sound system reads beside its init data: the music and conductor
// lists, the conductor and key archives and the streams.
void writeSoundSystemFiles(zbtest::AssetsTree& tree) {
    for (const auto& [path, bytes] : zbtest::sample_sound_files())
        tree.write(path, std::string(bytes.begin(), bytes.end()));
}

TEST(SystemObject, ConstructionBuildsHeapLoaderAndResetManager) {
    auto r = inChild([] {
        System* s = bareSystem();
        HCHECK(sys == s);
        HCHECK(s->systemHeap != nullptr && s->dvdThread != nullptr && s->resetManager != nullptr);
        HCHECK(s->gameFlow != nullptr);
        HCHECK(s->frameScale == 1.0f && s->language == 0 && s->titleFlags == 0);
        // The heap current before the constructor is current again.
        HCHECK(QKRHeap::getCurrentHeap() == QKRHeap::getRootHeap());
        HCHECK_EQ(s->getPendingLoadCount(), 0);
        s->destroyDvdThread();
        HCHECK(s->dvdThread == nullptr);
        s->startLoadJob1(); // nothing to send it to
        HCHECK(s->isLoadJobDone(&s->loadCommand));
        HCHECK_EQ(s->getPendingLoadCount(), 0);
    });
    EXPECT_CHILD_OK(r);
}

// The sections hold their updates and the fade-in's clock while the watcher
// shows its disc screen: the system answers what the watcher says.
TEST(SystemObject, ADiscErrorIsTheWatchersScreen) {
    auto r = inChild([] {
        System* s = bareSystem();
        HCHECK(s->dvdStatus != nullptr);
        HCHECK(!s->isDiscError());
        QUTFader screen(0, 0, 640, 480, GXColor{0, 0, 0, 255});
        s->dvdStatus->fader = &screen;
        HCHECK(s->isDiscError());
        s->dvdStatus->fader = nullptr;
        HCHECK(!s->isDiscError());
        DvdStatus* watcher = s->dvdStatus;
        s->dvdStatus = nullptr; // before the watcher is made
        HCHECK(!s->isDiscError());
        s->dvdStatus = watcher;
    });
    EXPECT_CHILD_OK(r);
}

TEST(SystemObject, HeapSwitchPairs) {
    auto r = inChild([] {
        System* s = bareSystem();
        QKRHeap* before = QKRHeap::getCurrentHeap();
        s->pushCurrentHeap(s->systemHeap);
        HCHECK(QKRHeap::getCurrentHeap() == s->systemHeap);
        s->popCurrentHeap();
        HCHECK(QKRHeap::getCurrentHeap() == before);
        HCHECK(s->savedHeap == nullptr);
    });
    EXPECT_CHILD_OK(r);

    struct Case {
        const char* name;
        void (*misuse)(System*);
        const char* message;
    };
    const Case cases[] = {
        {"push twice",
         [](System* s) {
             s->pushCurrentHeap(s->systemHeap);
             s->pushCurrentHeap(s->systemHeap);
         },
         "pushCurrentHeap: a heap is already saved"},
        {"pop alone", [](System* s) { s->popCurrentHeap(); }, "popCurrentHeap: no heap saved"},
    };
    for (const Case& c : cases) {
        auto bad = inChild([&] { c.misuse(bareSystem()); });
        EXPECT_TRUE(bad.aborted()) << c.name << bad.err;
        EXPECT_NE(bad.err.find(c.message), std::string::npos) << c.name << bad.err;
    }
}

// The watchdog counts retraces since the frame began and fires on the one
// past the limit; at 0 it never does.
TEST(SystemObject, RetraceWatchdog) {
    auto off = inChild([] {
        System* s = bareSystem();
        s->setCpuLockCount(0);
        for (int i = 0; i < 100; i++) System::retraceWatchdog(i);
        HCHECK_EQ(s->retraceCount.load(), 100u);
        s->beginFrame();
        HCHECK_EQ(s->retraceCount.load(), 0u);
    });
    EXPECT_CHILD_OK(off);

    // The firing case runs in a fresh process with the report switch on.
    auto fired = systest::runReporting("SystemObject.WatchdogFiresAfterItsLimit");
    EXPECT_TRUE(fired.aborted()) << fired.out << fired.err;
    EXPECT_NE(fired.out.find("five retraces passed\ncpuLockCount 5 retraceCount 6\n"), std::string::npos) << fired.out;
    EXPECT_NE(fired.err.find("OSPanic system/retrace:0: CPU LOCKED!"), std::string::npos) << fired.err;
}

TEST(SystemObject, WatchdogFiresAfterItsLimit) {
    if (!zbtest::is_child()) GTEST_SKIP() << "run by SystemObject.RetraceWatchdog";
    System* s = bareSystem();
    s->setCpuLockCount(5);
    for (int i = 1; i <= 5; i++) System::retraceWatchdog(i);
    std::printf("five retraces passed\n");
    std::fflush(stdout);
    System::retraceWatchdog(6);
}

TEST(SystemObject, RenderModes) {
    auto plain = inChild([] {
        systest::useFakeFrameClocks();
        systest::startSystem();
        HCHECK_EQ(System::getRenderModeIndex(), 0);
        const pc_render_mode* m = System::getRenderMode();
        HCHECK(m->tv_mode == 0 && m->fb_width == 608 && m->efb_height == 448 && m->xfb_mode == 1);
        HCHECK(m->vi_x_origin == 27 && m->vi_width == 666 && m->vfilter[2] == 12);
        HCHECK(m->sample_pattern[11][1] == 6 && m->field_rendering == 0);
        const pc_render_mode* pal = System::getRenderModeRow(2);
        HCHECK(pal->tv_mode == 4 && pal->xfb_height == 538 && pal->vi_x_origin == 25 && pal->vi_width == 670);
        HCHECK(System::getRenderModeRow(1)->vfilter[3] == 22 && System::getRenderModeRow(1)->xfb_mode == 0);
        sys->setRenderMode(2);
        HCHECK_EQ(System::getRenderModeIndex(), 2);
        sys->setRenderMode(2); // the same mode leaves the video alone
        HCHECK_EQ(System::getRenderModeIndex(), 2);
    });
    EXPECT_CHILD_OK(plain);

    auto saved = inChild([] {
        System::storeSavedVideoMode(System::kSavedVideoModeMagic, 3);
        systest::useFakeFrameClocks();
        systest::startSystem();
        HCHECK_EQ(System::getRenderModeIndex(), 3);
        HCHECK_EQ(System::getRenderMode()->tv_mode, 20u);
    });
    EXPECT_CHILD_OK(saved);

    auto unknown = inChild([] {
        systest::useFakeFrameClocks();
        systest::startSystem();
        sys->setRenderMode(4);
    });
    EXPECT_TRUE(unknown.aborted()) << unknown.err;
    EXPECT_NE(unknown.err.find("unknown renderMode:4 \n"), std::string::npos) << unknown.err;
}

// A reset the game has not permitted yet is dropped; once permitted, the
// picture fades for a quarter second and the process ends with status 0.
TEST(SystemObject, ResetFadesThenExits) {
    auto dropped = inChild([] {
        System* s = bareSystem();
        s->requestReset(true);
        HCHECK_EQ(s->resetManager->flags, ResetManager::kRequested | ResetManager::kNoVideoMode);
        s->resetManager->update();
        HCHECK_EQ(s->resetManager->flags, 0u);
        HCHECK(!s->isResetting());
    });
    EXPECT_CHILD_OK(dropped);

    auto reset = inChild([] {
        System* s = bareSystem();
        s->enableReset();
        s->requestReset(false);
        s->resetManager->update();
        HCHECK(s->isResetting());
        for (int frame = 1; frame < 40; frame++) {
            std::printf("fade frame %d alpha %d\n", frame, s->resetManager->coverAlpha());
            std::fflush(stdout);
            s->resetManager->update();
        }
        std::printf("still running\n");
    });
    EXPECT_TRUE(reset.exited_with(0)) << reset.out << reset.err;
    EXPECT_EQ(reset.out.find("still running"), std::string::npos);
    EXPECT_NE(reset.out.find("fade frame 15 alpha 238\nfade frame 16 alpha 255\n"), std::string::npos) << reset.out;
    EXPECT_EQ(reset.out.find("fade frame 17 "), std::string::npos) << reset.out;
}

// With a sound system the permitted reset waits for its fade to shut the
// output, at 60 and at 120 frames a second (where half the frames pass
// without an audio sub-frame), and the process then ends with status 0. The
// audio thread is stopped first and its sub-frames run by hand, seven for
// each 60th of a second, so that no step waits on the clock.
TEST(SystemObject, AResetWaitsForTheSoundSystemsFade) {
    for (const int rate : {60, 120}) {
        zbtest::AssetsTree tree;
        zbtest::message_files::writeEnglishFiles(tree);
        tree.write("AudioRes/ZSound.aaf", zbtest::sample_sound_init_data());
        tree.write("AudioRes/Seqs/Seq.arc", zbtest::sample_sequence_archive());
        tree.write(std::string("AudioRes/Banks/") + zbtest::kSampleWaveArchive, zbtest::sample_wave_archive());
        writeSoundSystemFiles(tree);
        auto r = inChild([rate] {
            systest::useFakeFrameClocks();
            System* s = systest::startSystem();
            s->startLoadJob1();
            while (!s->isLoadJobDone(&s->loadCommand)) {}
            HCHECK(zs_sound_system_exists());
            QASAudioThread::stop();
            if (QKRThread* audio = QASAudioThread::get())
                while (!pc_os_is_thread_terminated(audio->getThreadRecord())) pc_os_yield_thread();
            s->enableReset();
            s->requestReset(false);
            for (int frame = 1; frame < 400; frame++) {
                const bool tick = rate == 60 || frame % 2 == 0;
                frame_timing::setForTest(1.0f, tick);
                ++gameFrameCounter;
                s->endRender();
                if (tick)
                    for (uint32_t i = 0; i < QASDriver::kSubframes; ++i) QASDriver::runSubframeCallbacks();
                std::printf("frame %d waiting %d ticks %d\n", frame, zs_sound_reset_done() ? 0 : 1,
                            s->resetManager->audioWaitFrames);
                std::fflush(stdout);
                s->resetManager->update();
            }
            std::printf("still running\n");
        });
        EXPECT_TRUE(r.exited_with(0)) << rate << ": " << r.out << r.err;
        EXPECT_EQ(r.out.find("still running"), std::string::npos) << rate;
        EXPECT_NE(r.out.find("waiting 1 ticks 0\n"), std::string::npos) << rate << ": " << r.out;
        // The wait is counted in ticks: at 120 Hz every other frame.
        const std::string counted = rate == 60 ? "frame 4 waiting 1 ticks 2\n" : "frame 6 waiting 1 ticks 2\n";
        EXPECT_NE(r.out.find(counted), std::string::npos) << rate << ": " << r.out;
        EXPECT_NE(r.out.find("[PC Port] Audio: ZSM/QAI sound system created\n"), std::string::npos) << r.out;
    }
}

// While the card is being written the fade does not start and the card
// message comes every frame; once the write ends the fade runs its quarter
// second. The messages are reports: the frames run in a fresh process with
// the report switch on.
TEST(SystemObject, ResetWaitsForTheCardWrite) {
    auto r = systest::runReporting("SystemObject.ResetFramesDuringACardWrite");
    EXPECT_TRUE(r.exited_with(0)) << r.out << r.err;
    const std::string wait = "\tメモリーカード書き込み終了待ち\n";
    std::string expected;
    for (int frame = 1; frame <= 4; frame++) expected += "writing frame " + std::to_string(frame) + " alpha 0\n" + wait;
    expected += "written\n";
    EXPECT_NE(r.out.find(expected), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("fade frame 15 alpha 238\nfade frame 16 alpha 255\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("still running"), std::string::npos) << r.out;
    // No card message once the write is over.
    EXPECT_EQ(r.out.find(wait, r.out.find("written\n")), std::string::npos) << r.out;
}

TEST(SystemObject, ResetFramesDuringACardWrite) {
    if (!zbtest::is_child()) GTEST_SKIP() << "run by SystemObject.ResetWaitsForTheCardWrite";
    System* s = bareSystem();
    s->enableReset();
    s->cardMgr->flags |= Game::MemoryCard::Mgr::kFlagWriting;
    s->requestReset(false);
    s->resetManager->update(); // the request is taken
    for (int frame = 1; frame <= 4; frame++) {
        std::printf("writing frame %d alpha %d\n", frame, s->resetManager->coverAlpha());
        std::fflush(stdout);
        s->resetManager->update();
    }
    s->cardMgr->flags &= std::uint8_t(~Game::MemoryCard::Mgr::kFlagWriting);
    std::printf("written\n");
    for (int frame = 1; frame < 40; frame++) {
        std::printf("fade frame %d alpha %d\n", frame, s->resetManager->coverAlpha());
        std::fflush(stdout);
        s->resetManager->update();
    }
    std::printf("still running\n");
}

// Load job 1 says whether the game has sound, and why not: no sound archive,
// an archive that is there but empty, the archive with ZIBBET_NO_AUDIO set,
// or the archive without a sound system to take it.
TEST(SystemObject, LoadJobAudioLines) {
    const std::string missing =
        "[PC Port] Audio: assets/AudioRes/ZSound.aaf missing — sound system deferred (silent)\n";
    const std::string skipped = "[PC Port] Audio: sound system skipped (ZIBBET_NO_AUDIO)\n";
    auto runJobs = [] {
        systest::useFakeFrameClocks();
        System* s = systest::startSystem();
        s->startLoadJob1();
        while (!s->isLoadJobDone(&s->loadCommand)) {}
        s->startLoadJob2();
        while (!s->isLoadJobDone(&s->loadCommand)) {}
        HCHECK(QKRHeap::getCurrentHeap() == QKRHeap::getRootHeap());
    };
    {
        zbtest::AssetsTree tree;
        zbtest::message_files::writeEnglishFiles(tree);
        tree.mkdir("AudioRes");
        auto r = inChild(runJobs);
        EXPECT_CHILD_OK(r);
        EXPECT_NE(r.out.find(missing), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("[PC Port] Audio: loadSoundResource skipped (no sound system)\n"), std::string::npos);
    }
    {
        zbtest::AssetsTree tree;
        zbtest::message_files::writeEnglishFiles(tree);
        tree.write("AudioRes/ZSound.aaf", zbtest::sample_sound_init_data());
        zbtest::ChildOptions opt;
        opt.env["ZIBBET_NO_AUDIO"] = "1";
        auto r = inChild(runJobs, opt);
        EXPECT_CHILD_OK(r);
        EXPECT_NE(r.out.find(skipped), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find(missing), std::string::npos) << r.out;
    }
    const struct {
        size_t bytes;
        const char* line;
    } present[] = {
        {0,
         "[PC Port] Audio: assets/AudioRes/ZSound.aaf refused: the file is empty — sound system deferred (silent)\n"},
        // The end word alone: no sound table for the musics to start from.
        {64,
         "[PC Port] Audio: assets/AudioRes/ZSound.aaf refused: it holds no sound table or no stream name table — "
         "sound system deferred (silent)\n"},
        // Cut inside its command list.
        {2,
         "[PC Port] Audio: assets/AudioRes/ZSound.aaf refused: command list ends without its end command — "
         "sound system deferred (silent)\n"},
    };
    for (const auto& c : present) {
        zbtest::AssetsTree tree;
        zbtest::message_files::writeEnglishFiles(tree);
        tree.write("AudioRes/ZSound.aaf", std::string(c.bytes, '\0'));
        auto r = inChild(runJobs);
        EXPECT_CHILD_OK(r);
        EXPECT_NE(r.out.find(c.line), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("missing"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("[PC Port] Audio: loadSoundResource skipped (no sound system)\n"), std::string::npos);
    }
    // Init data of an empty sound table and stream name table builds the
    // sound system: nothing to play, but its frame and its reset run.
    {
        zbtest::AssetsTree tree;
        zbtest::message_files::writeEnglishFiles(tree);
        tree.write("AudioRes/ZSound.aaf",
                   zbtest::InitDataWriter().infoTable(zbtest::SoundInfoTable{}).blockCommand(5, {0, 0, 0, 0}).bytes());
        tree.write("AudioRes/Seqs/Seq.arc", zbtest::sample_sequence_archive());
        writeSoundSystemFiles(tree);
        auto r = inChild(runJobs);
        EXPECT_CHILD_OK(r);
        EXPECT_NE(r.out.find("[PC Port] Audio: ZSM/QAI sound system created\n"), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("loadSoundResource skipped"), std::string::npos) << r.out;
    }
}

namespace {

// The bytes of sequence data the global scene holds.
std::uint32_t globalSceneSeqBytes() {
    const ZSGame::ZibSceneMgr* mgr = ZSGame::ZibSceneMgr::get();
    HCHECK(mgr && mgr->root);
    std::uint32_t bytes = 0;
    for (std::uint32_t i = 0; const ZSSystem::SeqBase* seq = mgr->root->seqMgr.getSeq(i); ++i)
        if (seq->heap) bytes += seq->heap->loadedSize;
    return bytes;
}

} // namespace

// The sample disc's init data builds the sound system with its effect line
// in job 1; job 2 loads the global scene's sequences. A system sound then
// starts through it.
TEST(SystemObject, LoadJob1BuildsTheSoundSystemFromTheSampleDisc) {
    auto runJobs = [] {
        systest::useFakeFrameClocks();
        System* s = systest::startSystem();
        s->startLoadJob1();
        while (!s->isLoadJobDone(&s->loadCommand)) {}
        HCHECK(zs_sound_system_exists());
        HCHECK(globalSceneSeqBytes() == 0);
        s->startLoadJob2();
        while (!s->isLoadJobDone(&s->loadCommand)) {}
        HCHECK(globalSceneSeqBytes() > 0);
        HCHECK(QKRHeap::getCurrentHeap() == QKRHeap::getRootHeap());
        zs_play_system_se(4123);
        zs_sound_frame();
        std::printf("system sound asked\n");
    };
    zbtest::AssetsTree tree;
    zbtest::message_files::writeEnglishFiles(tree);
    tree.write("AudioRes/ZSound.aaf", zbtest::sample_sound_init_data());
    tree.write("AudioRes/Seqs/Seq.arc", zbtest::sample_sequence_archive());
    tree.write("user/Dorrit/movie/demos.txt", zbtest::movieListText({})); // job 2 reads it
    writeSoundSystemFiles(tree);
    auto r = inChild(runJobs);
    EXPECT_CHILD_OK(r);
    EXPECT_NE(r.out.find("[PC Port] Audio: DSP FX lines ready (1 scenes)\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("[PC Port] Audio: ZSM/QAI sound system created\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("system sound asked"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("failed"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("loadSoundResource skipped"), std::string::npos) << r.out;
}

// Load job 2 makes the message manager from the disc's files; without the
// message archive the start-up stops, naming the file.
TEST(SystemObject, LoadJob2MakesTheMessageManager) {
    auto runJobs = [] {
        systest::useFakeFrameClocks();
        System* s = systest::startSystem();
        s->startLoadJob2();
        while (!s->isLoadJobDone(&s->loadCommand)) {}
        HCHECK(Z2QME::mgr != nullptr && Z2QME::mgr->ready == 1 && Z2QME::mgr->reference != nullptr);
        std::printf("manager made\n");
    };
    {
        zbtest::AssetsTree tree;
        zbtest::message_files::writeEnglishFiles(tree);
        auto r = inChild(runJobs);
        EXPECT_CHILD_OK(r);
        EXPECT_NE(r.out.find("manager made"), std::string::npos) << r.out;
    }
    {
        zbtest::AssetsTree tree;
        tree.write(zbtest::message_files::englishFiles()[1].first, zbtest::message_files::englishFiles()[1].second);
        auto r = inChild(runJobs);
        EXPECT_FALSE(r.exited_with(0));
        EXPECT_NE((r.out + r.err).find("/message/mesRes_eng.szs"), std::string::npos) << r.out << r.err;
        EXPECT_EQ(r.out.find("manager made"), std::string::npos);
    }
}

} // namespace
