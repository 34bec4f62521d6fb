// The sequence data requests the sound layer answers for the audio library:
// each sequence's own buffer, loaded or still to be read, the read's end, the
// release, and a sound that no sequence owns. Then the whole sound system
// built from the sample disc: the root scene loads its effect sequence with
// its waves and the sequence starts itself from that buffer, a game scene's
// music plays from the buffer its scene loaded, and a sequence started by id
// alone is let go with one line.
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "QSystem/QAudio/QAISeManager.h"
#include "QSystem/QAudio/QAISeqManager.h"
#include "QSystem/QKernel/QKRExpHeap.h"
#include "ZSGame/ZibSceneMgr.h"
#include "ZSM/SoundSingletons.h"
#include "ZSSystem/Director.h"
#include "ZSSystem/Scene.h"
#include "ZSSystem/Seq.h"
#include "ZSSystem/SysIF.h"
#include "hooks/sound.h"
#include "pc_port/bramlow_stubs/os/os_thread.h"
#include "tests/src/QSystem/QAudio/audio_interface_fixture.h"
#include "tests/support/assets_tree.h"
#include "tests/support/audio_init_data_writer.h"
#include "tests/support/child_process.h"
#include "tests/support/rarc_writer.h"
#include "tests/support/sample_disc_sound.h"

namespace {

using Request = ZSSystem::SeqHeap::Request;

constexpr const char* kSeqRequestUnownedLine = "[PC Port] SeqHeap::requestCallback: sequence id=0x";

std::string seqRequestPanicAt(int line) {
    return "Z2Assert in \"src/plugProjectFenmoreU/ZSSeq\" on line " + std::to_string(line);
}

// The library's interface over an archive of two sequences (entries 0 and
// 1, the second of 100 bytes), without a sound system.
class SeqRequests : public zbtest::AssetsTreeTest {
protected:
    static constexpr uint32_t kEntry = 1;
    static constexpr uint32_t kEntrySize = 100;

    void SetUp() override {
        ZSSystem::SeqHeap::resetRequestLogForTests();
        zbtest::RarcWriter w("Seqs");
        w.root().file("a.bms", std::vector<uint8_t>(40, 0x11));
        w.root().file("b.bms", std::vector<uint8_t>(kEntrySize, 0x22));
        tree.write("AudioRes/Seqs/QaiSeqs.arc", w.build());
        QAIBasic::setInitFinishedHook([] {});
        api.initWith(zbtest::InitDataWriter().bytes());
        ASSERT_NE(api.basic->getSequenceArchive(), nullptr);
    }

    static uint8_t* ask(Request command, QAISequence* sound, uint32_t* mustLoad) {
        return ZSSystem::SeqHeap::requestCallback(command, kEntry, sound, mustLoad);
    }

    qaitest::Root api;
};

// A music sequence whose loads and arrivals are counted.
class SeqRequestBgm : public ZSSystem::BgmSeq {
public:
    SeqRequestBgm() : BgmSeq("b.bms", QAISoundInfo{}) {}
    void onDataLoaded() override { ++arrivals; }
    int arrivals = 0;
};

TEST_F(SeqRequests, ASequencesOwnBufferIsGivenAndItsDataIsReadOnlyWhileNotIn) {
    SeqRequestBgm seq;
    seq.init();
    ASSERT_NE(seq.heap, nullptr);
    ZSSystem::SeqSound sound;
    sound.sequence = &seq;

    uint32_t mustLoad = 7;
    EXPECT_EQ(ask(Request::kRequestBuffer, &sound, &mustLoad), seq.heap->buffer);
    EXPECT_EQ(mustLoad, 1u) << "nothing is in the buffer yet";

    ZSSystem::LoadCounter loads;
    seq.loadSeqAsync(&loads);
    EXPECT_EQ(loads.count(), 0);
    EXPECT_EQ(seq.heap->loadedSize, kEntrySize);
    EXPECT_EQ(seq.heap->buffer[kEntrySize - 1], 0x22);
    EXPECT_EQ(seq.heap->loads, nullptr) << "the finished load forgets its counter";
    EXPECT_EQ(ask(Request::kRequestBuffer, &sound, &mustLoad), seq.heap->buffer);
    EXPECT_EQ(mustLoad, 0u) << "the scene's load brought the data in";
    EXPECT_EQ(seq.arrivals, 1);

    EXPECT_EQ(ask(Request::kRequestReleased, &sound, nullptr), nullptr);
    EXPECT_EQ(sound.sequence, nullptr);
}

TEST_F(SeqRequests, TheLibrarysOwnReadIntoTheBufferCountsAsTheArrival) {
    for (Request command : {Request::kRequestLoaded, Request::kRequestLoadedAlt}) {
        SeqRequestBgm seq;
        seq.init();
        ZSSystem::SeqSound sound;
        sound.sequence = &seq;
        EXPECT_EQ(ask(command, &sound, nullptr), nullptr);
        EXPECT_EQ(seq.heap->loadedSize, kEntrySize) << int(command);
        EXPECT_EQ(seq.arrivals, 1) << int(command);
    }
}

TEST_F(SeqRequests, ASoundNoSequenceOwnsGetsNoBufferAndOneLine) {
    ZSSystem::SeqSound unowned;
    unowned.id = 0x80000001u;
    QAISequence libraryOwn; // made by the library itself: no owner part
    libraryOwn.id = 0x80000002u;
    testing::internal::CaptureStderr();
    uint32_t mustLoad = 7;
    EXPECT_EQ(ask(Request::kRequestBuffer, &unowned, &mustLoad), nullptr);
    EXPECT_EQ(mustLoad, 0u);
    EXPECT_EQ(ask(Request::kRequestBuffer, &libraryOwn, &mustLoad), nullptr);
    EXPECT_EQ(ask(Request::kRequestReleased, &libraryOwn, nullptr), nullptr);
    EXPECT_EQ(ask(Request(9), &unowned, &mustLoad), nullptr) << "an unknown request is answered empty";
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "[PC Port] SeqHeap::requestCallback: sequence id=0x80000001 offset=1 has no SeqBase; ignored\n")
        << "once per run";
}

TEST_F(SeqRequests, RequestsThatBreakTheirRulesStopTheProgram) {
    struct Case {
        const char* what;
        std::function<void()> ask;
        int line;
    };
    const std::vector<Case> cases = {
        {"data wanted without a sound", [] { ask(Request::kRequestBuffer, nullptr, nullptr); }, 190},
        {"a buffer smaller than the entry",
         [] {
             SeqRequestBgm seq;
             seq.init();
             seq.heap->bufferSize = kEntrySize / 2;
             ZSSystem::SeqSound sound;
             sound.sequence = &seq;
             uint32_t mustLoad = 0;
             ask(Request::kRequestBuffer, &sound, &mustLoad);
         },
         201},
        {"data loaded without a sound", [] { ask(Request::kRequestLoaded, nullptr, nullptr); }, 220},
        {"data loaded for a sound no sequence owns",
         [] {
             ZSSystem::SeqSound sound;
             ask(Request::kRequestLoaded, &sound, nullptr);
         },
         222},
        {"a release without a sound", [] { ask(Request::kRequestReleased, nullptr, nullptr); }, 233},
    };
    for (const Case& c : cases) {
        const zbtest::ChildResult r = zbtest::run_forked([&] {
            c.ask();
            return 0;
        });
        EXPECT_FALSE(r.exited_with(0)) << c.what;
        EXPECT_NE((r.out + r.err).find(seqRequestPanicAt(c.line)), std::string::npos) << c.what << "\n" << r.err;
    }
}

TEST_F(SeqRequests, WithoutASoundSystemTheLoadedEffectSequenceOnlyWaits) {
    ZSSystem::SeSeq effects("a.bms", QAISoundInfo{});
    effects.init();
    effects.loadSeqAsync(nullptr);
    EXPECT_EQ(effects.heap->loadedSize, 40u);
    EXPECT_EQ(QAISeManager::seSequenceHandle(), nullptr) << "nothing could play it";
}

TEST_F(SeqRequests, AStartClaimsTheSoundAndItsNextSetUpGivesItBack) {
    SeqRequestBgm seq;
    ZSSystem::SeqSound sound;
    sound.sequence = &seq;
    sound.setup(nullptr, nullptr, 0x80000001u, 0, 0, nullptr);
    EXPECT_EQ(sound.sequence, nullptr) << "a new start belongs to nobody until its sequence claims it";
    ZSSystem::StreamSound stream;
    stream.sequence = &seq;
    stream.setup(nullptr, nullptr, 0xC0011011u, 0, 0, nullptr);
    EXPECT_EQ(stream.sequence, nullptr);
}

// ------------------------------------------------- the whole sound system

// The sample disc's sound files.
void writeSampleSoundFiles(const zbtest::AssetsTree& tree) {
    for (const auto& [path, bytes] : zbtest::sample_sound_files()) tree.write(path, bytes);
    tree.write("AudioRes/Seqs/Seq.arc", zbtest::sample_sequence_archive());
    tree.write(std::string("AudioRes/Banks/") + zbtest::kSampleWaveArchive, zbtest::sample_wave_archive());
}

QAISeqSlot* slotOf(const ZSSystem::SeqBase& seq) {
    auto* sound = dynamic_cast<QAISequence*>(const_cast<ZSSystem::SeqBase&>(seq).sound());
    return sound ? sound->slotRecord : nullptr;
}

// The sound system built on this thread as the loader thread builds it; the
// sound frames then run here as on the main thread, beside the library's
// audio and task threads.
int runSoundSystemFromSampleDisc() {
    // The game's main thread, as the directors check it.
    pc_os_main_thread_record.priority = ZSSystem::kMainThreadPriority;
    zbtest::AssetsTree tree;
    writeSampleSoundFiles(tree);
    QKRExpHeap* heap = QKRExpHeap::create(40u << 20, qastest::processRoot(), false);
    if (!heap) return 10;
    heap->becomeCurrentHeap();
    static std::vector<uint8_t> init = zbtest::sample_sound_init_data();
    if (!zs_create_sound_system(heap, init.data(), uint32_t(init.size()), "/AudioRes/ZSound.aaf")) return 11;
    zs_load_current_scene_resources(); // the system's second load job
    ZSSystem::SysIF* sys = ZSSystem::SysIF::get();
    ZSGame::ZibSceneMgr* mgr = ZSGame::ZibSceneMgr::get();
    if (!sys || !mgr || !mgr->root) return 12;

    // The root's effect sequence: loaded with the root's waves, started as
    // its data arrived, into the library's one effect-sequence handle.
    auto* effects = dynamic_cast<ZSSystem::SeSeq*>(mgr->root->seqMgr.getFirstSeq());
    if (!effects || !effects->heap || effects->heap->loadedSize == 0) return 13;
    auto* sound = dynamic_cast<ZSSystem::SeqSound*>(QAISeManager::seSequenceHandle());
    if (!sound || sound->sequence != effects) return 14;
    if (sound->info != &effects->info) return 24; // the scene's start, not the library's own

    if (QAISeManager::seSequenceSlot() != sound->slotRecord) return 15;
    sys->exec();
    if (sound->state < QAISeqManager::kSetUp) return 16;
    if (sound->slotRecord->buffer != effects->heap->buffer) return 17;

    // A game scene's music plays from the buffer its scene loaded (the
    // stage's boss music fader first, which a scene of play takes).
    ZSM::BossBgmFader::mgr = new ZSM::BossBgmFader::Mgr;
    ZSGame::ZibSceneMgr::createScene(ZSGame::ZibSceneMgr::kTutorial);
    ZSSystem::SeqBase* music = mgr->root->child ? mgr->root->child->seqMgr.getFirstSeq() : nullptr;
    if (!music || !music->heap || music->heap->loadedSize == 0) return 18;
    music->startSeq();
    sys->exec();
    QAISeqSlot* slot = slotOf(*music);
    if (!slot || slot->buffer != music->heap->buffer) return 19;
    if (QAISeqManager::getClaimCounter() != 0) return 20; // no sequence took an auto buffer

    // A sequence that no scene made is let go at its data request.
    QAISound* loose = nullptr;
    const uint32_t looseId = 0x80000003u;
    const QAISoundInfo* listed = QAISoundTable::getInfoPointer(looseId);
    if (!listed) return 23;
    static QAISoundInfo looseInfo = *listed;
    looseInfo.seqHandleSlot = 3; // a slot nothing plays in
    sys->startSound(looseId, &loose, nullptr, 0, QAISound::kAllCameras, &looseInfo);
    if (!loose) return 21;
    sys->exec();
    if (loose) return 22;
    std::printf("sound system ran\n");
    return 0;
}

// In a fresh run of the program: the loose sequence's line comes once a run,
// and an earlier case of this one may have had it. The run ends without the
// process's exit handlers: the library's audio thread still runs, and the
// mixer's state it works on is one of the static objects they destroy.
TEST(SeqRequestsOnTheSampleDisc, TheScenesLoadTheSequencesAndTheRootsEffectSequenceStartsItself) {
    if (zbtest::is_child()) {
        const int code = runSoundSystemFromSampleDisc();
        std::fflush(nullptr);
        std::_Exit(code);
    }
    const zbtest::ChildResult r = zbtest::run_this_case();
    EXPECT_TRUE(r.exited_with(0)) << r.status << "\n" << r.out << r.err;
    EXPECT_NE(r.out.find("sound system ran"), std::string::npos) << r.out;
    EXPECT_NE(r.err.find(std::string(kSeqRequestUnownedLine) + "80000003"), std::string::npos) << r.err;
}

} // namespace
