// The automatic music's conductor over a written ".cnd" file and a buffer
// of sequence data holding the pattern tables, which the root track's ports
// 2 to 5 locate: the module and cycle answers, the phrase choices, the
// checks against the loaded sizes, the arranger and the pause.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "QSystem/QAudio/QAISound.h"
#include "QSystem/QAudio/QASTrack.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/QKernel/QKRExpHeap.h"
#include "ZSAutoBgm/ConductorHeap.h"
#include "ZSAutoBgm/ZSAutoBgm.h"
#include "ZSGame/SeqCallback.h"
#include "ZSGame/SysFactory.h"
#include "ZSM/Director.h"
#include "ZSM/DirectorMgr.h"
#include "ZSSystem/BgmTask.h"
#include "ZSSystem/Scene.h"
#include "ZSSystem/SysIF.h"
#include "tests/src/plugProjectFenmoreU/recording_sound.h"
#include "tests/src/QSystem/QAudio/audio_system_fixture.h"
#include "tests/support/child_process.h"
#include "tests/support/conductor_writer.h"
#include "tests/support/rarc_writer.h"

namespace {

using zbtest::CndFile;
using zbtest::CndModule;
using zbtest::CndTrack;

// The name goes into the manager and, in the load test, into the archive as well. The refusal
// lines the tests compare quote it, so changing it here means changing those expected texts too.
constexpr const char* kConductorFile = "caveconc_00_0.cnd";
// The source name as the assertion text prints it. A test that expects the program to stop looks
// for this name together with a line number in the forked child's output.
constexpr const char* kAutoBgmSource = "src/plugProjectFenmoreU/ZSAutoBgm";

// The library's random fractions, worked out here from the generator's
// rule, so that a test can line up the draw it needs.
struct DrawPredictor {
    // Zero mirrors the state that resetRandomForTests is taken to restore. If the two start apart,
    // every prediction is wrong.
    uint32_t state = 0;
    // Moves the state one step, then puts its top 23 bits into the mantissa of a float between 1
    // and 2 and takes 1 away, which gives a fraction from 0 up to but not including 1. From state
    // 0 the first step gives 1013904223, so about 0.236.
    float next() {
        state = state * 1664525u + 1013904223u;
        return std::bit_cast<float>(0x3F800000u | (state >> 9)) - 1.0f;
    }
};

// Skips draws until the next one gives an index `wanted` below `n`.
void lineUpDraw(int n, int wanted) {
    // The library's generator is rewound first, because the predictor starts from its own
    // beginning too.
    QAISound::resetRandomForTests();
    DrawPredictor p;
    for (int skipped = 0; skipped < 1000; ++skipped) {
        // A copy looks one draw ahead, so the predictor itself stays level with the library. For n
        // = 2 and wanted = 1 the fractions are about 0.236, 0.279 and 0.820, giving indexes 0, 0
        // and 1: two draws are skipped and the third is left for the code under test.
        DrawPredictor ahead = p;
        if (int(ahead.next() * float(n)) == wanted) return;
        p.next();
        // One library draw for each step of the predictor. Dropping either of the two calls puts
        // them out of step.
        QAISound::random();
    }
    // FAIL returns from this helper alone. The calling test runs on, with the failure recorded.
    FAIL() << "no draw of " << wanted << " below " << n;
}

// Lengths are in bars. One index serves both tables, so `tables` = 1 means list 1 of the A phrases
// and list 1 of the B phrases. With `sequential` at 0 the phrases are drawn at random, with 1 they
// are played in order.
CndModule module(uint8_t on, uint8_t off, uint8_t sequential = 0, int16_t tables = 0) {
    CndModule m;
    m.onLength = on;
    m.offLength = off;
    m.sequential = sequential;
    m.tableA = tables;
    m.tableB = tables;
    return m;
}

// `master` is the index of the track whose choices this one copies. The tests leave it at 16 for a
// track that chooses for itself.
CndTrack trackOf(std::vector<CndModule> modules, uint8_t master = 16) {
    CndTrack t;
    t.modules = std::move(modules);
    t.unisonMaster = master;
    return t;
}

// A conductor read from its written file; the sequence data leads with
// some bytes of commands, then the tables: list 0 with two A and two B
// phrases, list 1 with three of each, list 2 with one A phrase and no B.
class ConductorTest : public ::testing::Test {
protected:
    // One test also calls this in the middle of its run to rebuild sequence data it has cut. It
    // does not drop the conductor that `mgr` holds, so such a test has to delete that itself
    // before it reads another file.
    void SetUp() override {
        QAISound::resetRandomForTests();
        // Sixteen filler bytes keep the tables away from offset 0, so an offset that is lost or
        // left at zero does not happen to find a table.
        seq.assign(16, 0x80);
        tables = zbtest::append_pattern_tables(
            seq, {{{1, 0x0101}, {2, 0x0202}}, {{3, 0x0303}, {4, 0x0404}, {5, 0x0505}}, {{6, 0x0606}}},
            {{0x0B01, 0x0B02}, {0x0C01, 0x0C02, 0x0C03}, {}});
        mgr.setName(kConductorFile);
        for (int i = 0; i < 4; ++i) {
            // Each track hangs under the root and carries its index in the low digits of its id.
            // Code sent for tracks[i] is expected to reach the conductor's track i.
            tracks[i].parent = &root;
            tracks[i].trackId = 0x10000000u | uint32_t(i);
        }
    }
    void TearDown() override {
        // The registry is asked by track address, and these tracks die with the fixture. Clearing
        // it keeps a later test from meeting entries of tracks that are gone.
        ZSSystem::resetTrackRegistryForTests();
        QAISound::resetRandomForTests();
    }

    // The bytes stay in a member so that a test can offer the same file again. A manager that
    // already holds a conductor refuses a second read, so a test that needs another file deletes
    // the conductor and clears the pointer first.
    bool read(const CndFile& f) {
        file = zbtest::conductor_file(f);
        const bool ok = mgr.readData(file.data(), uint32_t(file.size()));
        // The conductor is joined to the fixture's arranger by hand, since there is no AutoBgm
        // here to do it. After a refused file the pointer is null and there is nothing to join.
        if (mgr.conductor) mgr.conductor->arranger = &arranger;
        return ok;
    }
    ZSAutoBgm::Conductor& conductor() { return *mgr.conductor; }
    // Built anew on every call, so a test that shortens `seq` has the new size checked at the next
    // code.
    ZSAutoBgm::SeqData data() { return {seq.data(), uint32_t(seq.size())}; }
    uint16_t code(QASTrack& t, uint16_t c) { return conductor().onTrackCode(&t, c, t.trackId, data()); }
    // The root's ports locate the tables; code 300 takes them.
    uint16_t begin(uint32_t tableA, uint32_t tableB) {
        // A port holds 16 bits, so each offset is split into a high and a low half: 0x00FFFFFF
        // becomes 0x00FF in port 2 and 0xFFFF in port 3. The four ports must be written before the
        // code is sent, because the code reads them.
        root.writePort(2, uint16_t(tableA >> 16));
        root.writePort(3, uint16_t(tableA));
        root.writePort(4, uint16_t(tableB >> 16));
        root.writePort(5, uint16_t(tableB));
        return code(root, 0x300);
    }
    uint16_t begin() { return begin(tables.tableA, tables.tableB); }
    // Register pointer 20 of a track holds its running module. It is null until code 800 has
    // started one, so this may be called only after startTrack or a direct code 800.
    ZSAutoBgm::Module& moduleOn(int t) {
        return *static_cast<ZSAutoBgm::Module*>(ZSSystem::getTrackRegPointer(&tracks[t], 20));
    }
    // Codes 600 and 800 for the track: its module's start answer.
    uint16_t startTrack(int t) {
        code(tracks[t], 0x600);
        return code(tracks[t], 0x800);
    }

    std::vector<uint8_t> seq;
    std::vector<uint8_t> file;
    zbtest::PatternTables tables;
    ZSAutoBgm::ConductorMgr mgr{nullptr};
    ZSAutoBgm::MeloArrMgr arranger;
    QASTrack root;
    QASTrack tracks[4];
};

TEST_F(ConductorTest, ReadsItsFileAndStartsTracksAndModulesFromIt) {
    CndFile f;
    f.tempo = 100;
    CndTrack first = trackOf({module(2, 2), module(1, 1, 0, 1)});
    // Half a beat counts 60 and a whole beat 120. The track's wait is therefore 60 + 2 * 120 = 300
    // and its first module's 60 + 4 * 120 = 540, two values far enough apart to show which of them
    // was used.
    first.startBeats = 2;
    first.halfBeat = 1;
    first.name = "melody";
    first.modules[0].port3High = 1;
    first.modules[0].port3Low = 2;
    // 0x01F4 has a high byte of 1 that must be dropped: 0xF4 is 244, which as a signed byte is
    // -12.
    first.modules[0].transpose = 0x01F4; // the low byte, -12
    first.modules[0].startBeats = 4;
    first.modules[0].halfBeat = 1;
    f.tracks = {first, trackOf({module(1, 1)})};
    ASSERT_TRUE(read(f));
    ASSERT_EQ(conductor().trackCount(), 2);
    EXPECT_STREQ(conductor().track(0)->name.value, "melody");
    EXPECT_EQ(conductor().track(0)->moduleCount(), 2);
    // The same bytes that were accepted a moment ago are refused, so the answer comes from the
    // conductor already held and not from the file.
    EXPECT_FALSE(mgr.readData(file.data(), uint32_t(file.size()))) << "a music reads its conductor once";

    EXPECT_EQ(begin(), 2) << "code 300 answers the track count";
    EXPECT_EQ(root.tempo, 100);
    EXPECT_EQ(conductor().patternTableA, tables.tableA);
    EXPECT_EQ(code(tracks[0], 0x600), 60 + 2 * 120) << "half a beat and two beats";
    EXPECT_EQ(code(tracks[0], 0x800), 60 + 4 * 120);
    ZSAutoBgm::Module& m = moduleOn(0);
    EXPECT_EQ(&m, conductor().track(0)->module(0));
    // The high part 1 and the low part 2 share one 16-bit port: 1 * 256 + 2 = 0x0102.
    EXPECT_EQ(tracks[0].readPort(3), 0x0102);
    EXPECT_EQ(tracks[0].transpose, int8_t(-12));
    EXPECT_EQ(m.patternCountA, 2);
    EXPECT_EQ(m.patternCountB, 2);
    EXPECT_EQ(conductor().track(0)->module(1)->patternCountB, 0) << "not located before it starts";
}

// A count of zero is a valid file, and code 300 answers 0 for it. What is not allowed is a code
// from a track the file does not have.
TEST_F(ConductorTest, ATrackCountOfZeroReadsTheHeadAloneAndRefusesTrackCodes) {
    CndFile f;
    ASSERT_TRUE(read(f));
    EXPECT_EQ(file.size(), 20u);
    EXPECT_EQ(begin(), 0);
    for (uint16_t c : {uint16_t(0x600), uint16_t(0x800)}) {
        // The code is expected to stop the program, so it runs in a forked child. The `return 0`
        // is reached only if nothing stopped it, and the check on the exit code then fails.
        const zbtest::ChildResult r = zbtest::run_forked([&] {
            code(tracks[0], c);
            return 0;
        });
        EXPECT_FALSE(r.exited_with(0)) << std::hex << c;
        EXPECT_NE((r.out + r.err).find("in \"" + std::string(kAutoBgmSource) + "\" on line 720"), std::string::npos)
            << r.err;
    }
}

// Both modules last one bar. The first one asks to be left after that bar. The second, being last,
// must go on for twenty bars without asking, although its length is used up just as soon.
TEST_F(ConductorTest, TheLastModuleRepeatsAndIsNeverLeft) {
    CndFile f;
    CndModule shortOne = module(4, 4);
    shortOne.lengthBars = 1;
    CndModule last = module(4, 4, 0, 1);
    last.lengthBars = 1;
    f.tracks = {trackOf({shortOne, last})};
    ASSERT_TRUE(read(f));
    begin();
    startTrack(0);
    conductor().onBeat(true);
    EXPECT_EQ(moduleOn(0).onBar(), ZSAutoBgm::Module::kNextModule) << "one bar counted of one";
    // Code 800 alone moves the track on to its next module. Code 600 belongs to the start of the
    // track and is not sent again.
    code(tracks[0], 0x800);
    EXPECT_EQ(&moduleOn(0), conductor().track(0)->module(1));
    code(tracks[0], 0x800);
    EXPECT_EQ(&moduleOn(0), conductor().track(0)->module(1)) << "the last module starts again";
    for (int bar = 0; bar < 20; ++bar) {
        conductor().onBeat(true);
        EXPECT_NE(moduleOn(0).onBar(), ZSAutoBgm::Module::kNextModule) << bar;
    }
    // One beat call before the loop and twenty inside it, each passing true, make 21 bars.
    // Changing modules does not set the counter back.
    EXPECT_EQ(conductor().barCounter, 21u);
}

// The on cycle is two bars long and the off cycle has none. The rows have to run in order, because
// each onBar call moves the module on. The end answer is 1 only after the second bar, and the
// fifth bar gives the first one's pair again, so the module is back in its on cycle.
TEST_F(ConductorTest, BarsRunTheOnCycleThenSwitchAndAnEmptyOffCycleSwitchesBackAtOnce) {
    CndFile f;
    f.tracks = {trackOf({module(2, 0)})};
    ASSERT_TRUE(read(f));
    begin();
    startTrack(0);
    ZSAutoBgm::Module& m = moduleOn(0);
    struct Bar {
        uint16_t answer;
        uint16_t cycleEnd; // code D00 after the bar
    } bars[] = {{3, 0}, {0, 1}, {2, 0}, {2, 0}, {3, 0}};
    for (const Bar& b : bars) {
        EXPECT_EQ(m.onBar(), b.answer);
        // Asked after onBar on purpose: the current cycle may have changed during that call, and
        // the expected value belongs to the cycle that is current afterwards.
        EXPECT_EQ(m.currentCycle().endAnswer(), b.cycleEnd) << "the on cycle's last bar ends it";
    }
    EXPECT_EQ(uint8_t(m.cycleIndex), ZSAutoBgm::Module::kOn);
}

// Two phrases, the last two choices both 1: a draw of 1 is drawn again
// among the others, so 0 plays.
TEST_F(ConductorTest, ARandomPhraseANeverPlaysAThirdTimeInARow) {
    CndFile f;
    f.tracks = {trackOf({module(4, 4)})};
    ASSERT_TRUE(read(f));
    begin();
    startTrack(0);
    ZSAutoBgm::Module& m = moduleOn(0);
    ZSAutoBgm::OnCycle& on = m.onCycle;
    struct Case {
        const char* name;
        bool repeatedTwice;
        uint16_t played;
    } cases[] = {{"history [1, 1]", true, 0}, {"no history", false, 1}};
    for (const Case& c : cases) {
        // 0xFFFF marks an empty place in the history. The entries and the count are set together,
        // so that the second case does not inherit what the first one played.
        on.history[0] = c.repeatedTwice ? 1 : 0xFFFF;
        on.history[1] = c.repeatedTwice ? 1 : 0xFFFF;
        on.historyCount = c.repeatedTwice ? 2 : 0;
        // Lined up again for each case, since the choice before it has used draws. Both cases
        // therefore begin with a draw of 1, and only the history makes the results differ.
        lineUpDraw(2, 1);
        EXPECT_EQ(on.choosePhrase(&tracks[0]), ZSAutoBgm::CycleBase::kRandomOnPhrase) << c.name;
        EXPECT_EQ(uint16_t(m.lastA), c.played) << c.name;
        // Port 6 gets the phrase's number and port 7 its position. List 0 holds {1, 0x0101} and
        // {2, 0x0202}, so phrase 0 gives 1 and 0x0101, and phrase 1 gives 2 and 0x0202.
        EXPECT_EQ(tracks[0].readPort(6), c.played + 1) << c.name;
        EXPECT_EQ(tracks[0].readPort(7), (c.played + 1) * 0x0101) << c.name;
        // The newest choice stands in the last place of the history.
        EXPECT_EQ(uint16_t(on.history[1]), c.played) << c.name;
    }
}

// List 0 has two B phrases, so two choices answer 2 and the third finds the list used up and
// answers 4. Restarting the order sets the on cycle back to 0x0B01. The off cycle keeps a place of
// its own, which the on cycle's choices do not move.
TEST_F(ConductorTest, InOrderEveryBPhrasePlaysOnceThenFourUntilTheOrderRestarts) {
    CndFile f;
    f.tracks = {trackOf({module(4, 4, 1)})};
    ASSERT_TRUE(read(f));
    begin();
    startTrack(0);
    ZSAutoBgm::Module& m = moduleOn(0);
    ZSAutoBgm::CycleBase& on = m.currentCycle();
    EXPECT_EQ(on.choosePhrase(&tracks[0]), 2);
    EXPECT_EQ(tracks[0].readPort(8), 0x0B01);
    EXPECT_EQ(on.choosePhrase(&tracks[0]), 2);
    EXPECT_EQ(tracks[0].readPort(8), 0x0B02);
    EXPECT_EQ(on.choosePhrase(&tracks[0]), 4) << "the list is used up";
    EXPECT_EQ(uint16_t(m.lastB), 0x0B02) << "nothing written";
    EXPECT_EQ(on.restartOrder(), 0);
    EXPECT_EQ(on.choosePhrase(&tracks[0]), 2);
    EXPECT_EQ(tracks[0].readPort(8), 0x0B01);
    EXPECT_EQ(m.offCycle.choosePhrase(&tracks[0]), 3) << "the off cycle's own order";
}

// An empty B list holds only its terminator: every choice answers 4, as
// when every phrase was played, and nothing is written.
TEST_F(ConductorTest, AnEmptyBListAnswersFourInEveryMode) {
    for (uint8_t sequential : {uint8_t(0), uint8_t(1)}) {
        CndFile f;
        f.tracks = {trackOf({module(4, 4, sequential, 2)})};
        ASSERT_TRUE(read(f));
        begin();
        startTrack(0);
        ZSAutoBgm::Module& m = moduleOn(0);
        // A value that no list contains. If it is still in the port after both choices, neither of
        // them wrote there.
        tracks[0].writePort(8, 0x1234);
        EXPECT_EQ(m.onCycle.choosePhrase(&tracks[0]), 4) << int(sequential);
        EXPECT_EQ(m.offCycle.choosePhrase(&tracks[0]), 4) << int(sequential);
        EXPECT_EQ(tracks[0].readPort(8), 0x1234) << int(sequential);
        EXPECT_EQ(uint16_t(m.lastB), 0xFFFF) << int(sequential);
        // Clears the manager for the next round, which would otherwise have its file refused. The
        // pointer is set to null in the same step, so it never points at the deleted conductor.
        delete std::exchange(mgr.conductor, nullptr);
    }
}

TEST_F(ConductorTest, AUnisonTrackCopiesItsMastersChoices) {
    CndFile f;
    // Track 1 names track 0 as its master but has table 1 in its own module. If it chose for
    // itself, its B phrase would come from 0x0C01 to 0x0C03 and could not equal the master's.
    f.tracks = {trackOf({module(4, 4)}), trackOf({module(4, 4, 0, 1)}, 0)};
    f.tracks[0].halfBeat = 1;
    ASSERT_TRUE(read(f));
    begin();
    startTrack(0);
    EXPECT_EQ(code(tracks[1], 0x600), 60) << "the master's half beat";
    code(tracks[1], 0x800);
    // The master must choose first, because the follower takes over the last choices it finds
    // there.
    moduleOn(0).onCycle.choosePhrase(&tracks[0]);
    moduleOn(1).onCycle.choosePhrase(&tracks[1]);
    EXPECT_EQ(uint16_t(moduleOn(1).lastB), uint16_t(moduleOn(0).lastB));
    EXPECT_EQ(uint16_t(moduleOn(1).lastA), uint16_t(moduleOn(0).lastA));

    CndFile wrong;
    // A track that names itself as its master: code 600 stops the program instead of looking for a
    // leader.
    wrong.tracks = {trackOf({module(4, 4)}, 0)};
    delete std::exchange(mgr.conductor, nullptr);
    ASSERT_TRUE(read(wrong));
    const zbtest::ChildResult r = zbtest::run_forked([&] {
        code(tracks[0], 0x600);
        return 0;
    });
    EXPECT_FALSE(r.exited_with(0));
    EXPECT_NE((r.out + r.err).find("ユニゾンマスタートラック"), std::string::npos) << r.err;
}

// Small squad: the squad tracks' B phrases carry bit 15 when the arranger
// drops them; other tracks and a large squad never do.
TEST_F(ConductorTest, TheArrangerMarksTheSmallSquadsPhrases) {
    CndFile f;
    f.tracks = {trackOf({module(4, 4, 1)}), trackOf({module(4, 4, 1)})};
    ASSERT_TRUE(read(f));
    // With 1.0 as its last argument this arranger drops the phrase whenever it is asked while
    // active, so the expected ports do not depend on a draw.
    ZSAutoBgm::MeloArr_RandomAvoid always("avoid", 1, 0, 1.0f);
    arranger.append(&always);
    // One bit for each track: bit 0 is track 0, so track 1 stays outside the squad.
    arranger.squadTrackMask = 0x0001;
    begin();
    startTrack(0);
    startTrack(1);
    struct Case {
        const char* name;
        uint8_t small;
        uint8_t active;
        int track;
        uint16_t port8;
    } cases[] = {{"small, active, a squad track", 1, 1, 0, 0x8B01},
                 {"another track", 1, 1, 1, 0x0B01},
                 {"a large squad", 0, 1, 0, 0x0B01},
                 {"switched off", 1, 0, 0, 0x0B01}};
    for (const Case& c : cases) {
        arranger.squadSmall = c.small;
        always.active = c.active;
        // Back to the first B phrase before each choice. Every case then has 0x0B01 as its plain
        // value, and a dropped phrase reads 0x0B01 + 0x8000 = 0x8B01.
        moduleOn(c.track).onCycle.restartOrder();
        moduleOn(c.track).onCycle.choosePhrase(&tracks[c.track]);
        EXPECT_EQ(tracks[c.track].readPort(8), c.port8) << c.name;
    }
    // The arranger object is a local of this test and dies before the fixture's list does, so it
    // has to be taken out of the list here.
    arranger.arrangers.remove(&always);
}

// The audio thread asks the arranger at every phrase while the main thread
// switches the squad: no lock, whole answers.
TEST_F(ConductorTest, TheAudioThreadAsksTheArrangerWhileTheSquadChanges) {
    ZSAutoBgm::MeloArr_RandomAvoid always("avoid", 1, 0, 1.0f);
    arranger.append(&always);
    arranger.squadTrackMask = 0x0001;
    std::thread audio([this] {
        // How the two threads interleave is not fixed, so no exact answer can be expected. The
        // test asks just that each one is 0 or 1.
        for (int i = 0; i < 5000; ++i) EXPECT_LE(arranger.query(0, uint8_t(i % 8)), 1);
    });
    for (int i = 0; i < 5000; ++i) {
        // The two flags change at different paces and pass through all four combinations in every
        // four rounds.
        arranger.squadSmall = uint8_t(i & 1);
        always.active = uint8_t((i >> 1) & 1);
    }
    // The join comes before the removal, so that no query is still walking the list when its entry
    // is taken out.
    audio.join();
    arranger.arrangers.remove(&always);
}

// Counts and tables past the loaded data refuse the music with one line
// naming the file; nothing is read beyond the data.
TEST_F(ConductorTest, CountsAndTablesPastTheirDataRefuseTheMusic) {
    CndFile whole;
    whole.tracks = {trackOf({module(4, 4), module(4, 4)})};
    const std::vector<uint8_t> bytes = zbtest::conductor_file(whole);
    // A `keep` of 0 leaves the length alone, and a count of -1 leaves the count to the lists as
    // written. The written file has one track with two modules, so a count of 2 tracks or 3
    // modules points past the end.
    struct FileCase {
        const char* name;
        size_t keep;
        int trackCount;
        int moduleCount;
    } files[] = {{"a head cut short", 12, -1, -1},
                 {"one track more than written", 0, 2, -1},
                 {"a module cut short", 0, -1, -1},
                 {"three modules counted", 0, -1, 3}};
    for (const FileCase& c : files) {
        CndFile f = whole;
        f.trackCount = c.trackCount;
        f.tracks[0].moduleCount = c.moduleCount;
        std::vector<uint8_t> cut = zbtest::conductor_file(f);
        if (c.keep) cut.resize(c.keep);
        // Ten bytes fewer leave the second module 30 of its 40 bytes, while every count in the
        // file is still right.
        if (std::string(c.name) == "a module cut short") cut.resize(cut.size() - 10);
        // A manager of its own for each case, so a refusal can come only from the bytes and not
        // from a conductor read earlier.
        ZSAutoBgm::ConductorMgr fresh(nullptr);
        fresh.setName(kConductorFile);
        testing::internal::CaptureStdout();
        EXPECT_FALSE(fresh.readData(cut.data(), uint32_t(cut.size()))) << c.name;
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(fresh.conductor, nullptr) << c.name;
        EXPECT_EQ(out.rfind("[ZSAutoBgm] conductor caveconc_00_0.cnd: ", 0), 0u) << c.name << ": " << out;
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
    }
    // The sizes the cuts rely on: 20 bytes for the head, 20 for a track and 40 for each of the two
    // modules, 120 in all.
    ASSERT_EQ(bytes.size(), 20u + 20u + 80u);

    // A `tableA` of 0 stands for the fixture's real table, so the other three rows go wrong
    // through the module's index or the cut list alone.
    struct TableCase {
        const char* name;
        uint32_t tableA;
        int16_t index;
        bool cutLastList;
    } tableCases[] = {{"table A past the data", 0x00FFFFFF, 0, false},
                      {"an entry beyond the table", 0, 400, false},
                      {"a negative entry", 0, -1, false},
                      {"a B list without its end", 0, 1, true}};
    for (const TableCase& c : tableCases) {
        delete std::exchange(mgr.conductor, nullptr);
        CndFile f;
        f.tracks = {trackOf({module(4, 4, 0, c.index)})};
        ASSERT_TRUE(read(f));
        // Must come before begin, which hands over the shortened size. Without the two
        // terminators, reading list 1 runs from 0x0C03 straight to the end of the data.
        if (c.cutLastList) seq.resize(seq.size() - 2 - 2); // list 2's terminator and list 1's
        testing::internal::CaptureStdout();
        begin(c.tableA ? c.tableA : tables.tableA, tables.tableB);
        // The refusal may come at code 300 already. In that case the track is not started, and 0
        // stands in for the answer a refused start gives.
        const uint16_t answer = conductor().isRefused() ? 0 : startTrack(0);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(conductor().isRefused()) << c.name;
        EXPECT_EQ(answer, 0) << c.name;
        EXPECT_EQ(out.rfind("[ZSAutoBgm] conductor caveconc_00_0.cnd: ", 0), 0u) << c.name << ": " << out;
        EXPECT_NE(out.find("the music is refused"), std::string::npos) << out;
        // Puts back the whole sequence data and its table offsets, which the last case has cut.
        SetUp();
    }
}

TEST(AutoBgmPause, APauseRequestMutesTheMusic) {
    ZSAutoBgm::ConductorArcMgr arcs;
    ZSAutoBgm::AutoBgm music(kConductorFile, "caveconc.bms", QAISoundInfo{}, nullptr);
    zbtest::sound::RecordingSound playing;
    music.handle = &playing;
    // A paused state is asked for and a muted one results: the volume goes to 0 in the slot kept
    // for the pause, and the sound is not stopped.
    music.pauseOn(ZSSystem::SeqBase::kPaused);
    EXPECT_EQ(music.pauseState, ZSSystem::SeqBase::kMuted);
    const zbtest::sound::Move* dip = playing.lastMove("volume", ZSSystem::SysIF::kSlotPauseDip);
    ASSERT_NE(dip, nullptr);
    EXPECT_EQ(dip->value, 0.0f);
    EXPECT_EQ(music.getSeqType(), ZSSystem::SeqBase::kAuto);
    // `playing` was declared after `music` and is destroyed before it, so the music must let go of
    // the sound here.
    music.handle = nullptr;
}

} // namespace

namespace {

// Through the game's track callback: a playing automatic music whose
// conductor is read but whose sequence data never arrived refuses at code
// 300 with its line, and from then on its tracks get a stopped music's
// answers.
TEST(AutoBgmCallback, ARefusedConductorAnswersAsAStoppedMusic) {
    ZSAutoBgm::ConductorArcMgr arcs;
    auto* music = new ZSAutoBgm::AutoBgm(kConductorFile, "caveconc.bms", QAISoundInfo{}, nullptr);
    CndFile f;
    f.tracks = {trackOf({module(2, 2)})};
    const std::vector<uint8_t> bytes = zbtest::conductor_file(f);
    // Read straight into the manager, without the load that would also bring the sequence data.
    // Code 300 then finds a conductor but no data in which its tables could lie.
    ASSERT_TRUE(music->conductorMgr.readData(bytes.data(), uint32_t(bytes.size())));
    QASTrack root;
    QASTrack child;
    // The callback is given nothing but a track, so the child has to lead to the music through its
    // parent, which is the music's root track.
    child.parent = &root;
    zbtest::sound::RecordingSound playing;
    music->handle = &playing;
    music->rootTrack = &root;
    ZSSystem::Scene scene{ZSSystem::Scene::kNoWaveScene};
    scene.appendSeq(music);
    ZSSystem::SceneMgr mgr;
    mgr.root = &scene;
    // The callback looks for the music through this global. It points at a local, so it is cleared
    // again before the test ends.
    ZSSystem::sceneMgr = &mgr;

    testing::internal::CaptureStdout();
    EXPECT_EQ(ZSGame::seqCallback(&root, 0x300), 0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out,
              "[ZSAutoBgm] conductor caveconc_00_0.cnd: a pattern table lies past the sequence data; the music "
              "is refused\n");
    EXPECT_EQ(ZSGame::seqCallback(&child, 0x600), 10);
    EXPECT_EQ(ZSGame::seqCallback(&child, 0x800), 10);
    EXPECT_EQ(ZSSystem::getTrackRegPointer(&child, 20), nullptr) << "no module started";

    music->handle = nullptr;
    ZSSystem::sceneMgr = nullptr;
    mgr.root = nullptr;
    ZSSystem::resetTrackRegistryForTests();
    ZSSystem::resetLiveScenesForTests();
}

} // namespace

namespace {

// The automatic music's director manager: its map's squad flags become the
// arranger's track mask, the ground director is the cave's, and the squad
// director switches the arrangers and the small-squad flag.
TEST(AutoBgmDirectors, TheSquadDirectorSwitchesTheArrangersOfTheMapsSquadTracks) {
    ZSAutoBgm::ConductorArcMgr arcs;
    // The randomizer is shared by the whole process. The test makes one only if there is none, and
    // at the end takes away only what it made itself.
    const bool madeInstRand = ZSSystem::getInstRand() == nullptr;
    if (madeInstRand) ZSSystem::makeInstRand();
    auto* directors = new ZSM::DirectorMgr_Scene_AutoBgm(nullptr, ZSM::DirectorMgr_Scene::kDirectors);
    auto* music = new ZSAutoBgm::AutoBgm(kConductorFile, "caveconc.bms", QAISoundInfo{}, directors);
    CndFile f;
    f.tracks = {trackOf({module(2, 2)}), trackOf({module(2, 2)})};
    const std::vector<uint8_t> bytes = zbtest::conductor_file(f);
    ASSERT_TRUE(music->conductorMgr.readData(bytes.data(), uint32_t(bytes.size())));
    music->createTracks();
    ZSM::TrackMapRecord& map = directors->trackMap;
    const uint8_t counts[ZSM::TrackMapRecord::kGroups] = {2, 1, 1, 1, 1, 1};
    for (int g = 0; g < ZSM::TrackMapRecord::kGroups; ++g) map.counts[g] = counts[g];
    // Flags on tracks 0 and 1 become bits 0 and 1 of the mask, 1 + 2 = 0x0003. They have to be set
    // before buildDirectors, which turns them into the mask.
    map.squadFlags[0] = map.squadFlags[1] = 1;
    directors->buildDirectors(music);
    auto* avoid = new ZSAutoBgm::MeloArr_RandomAvoid("avoid", 1, 0, 0.6f);
    music->arranger.append(avoid);

    EXPECT_EQ(uint16_t(music->arranger.squadTrackMask), 0x0003);
    EXPECT_NE(dynamic_cast<ZSM::GroundDirector_Cave*>(directors->getDirector(ZSM::DirectorMgr_Scene::kGround)),
              nullptr);
    auto* squad =
        dynamic_cast<ZSM::ZibbetNumberDirector_AutoBgm*>(directors->getDirector(ZSM::DirectorMgr_Scene::kSquad));
    ASSERT_NE(squad, nullptr);
    squad->turnTrackOn(music->children[1]);
    EXPECT_EQ(uint8_t(music->arranger.squadSmall), 1);
    EXPECT_EQ(uint8_t(avoid->active), 1);
    squad->turnTrackOff(music->children[1]);
    EXPECT_EQ(uint8_t(music->arranger.squadSmall), 0);
    EXPECT_EQ(uint8_t(avoid->active), 0);

    // The music was built with a pointer to its directors, so it goes first and they go after it.
    delete music;
    delete directors;
    if (madeInstRand) ZSSystem::resetInstRandForTests();
}

} // namespace

namespace {

// The conductor's load from the mounted conductor archive, on a heap of a
// forked child (once a heap exists the process's allocations may land in
// it): the tree is built on the conductor heap, the load counted on and
// off, the buffer freed; a name the archive lacks stops the program.
int loadInChild(const char* conductorName) {
    QKRExpHeap* heap = QKRExpHeap::create(1u << 20, qastest::processRoot(), false);
    heap->becomeCurrentHeap();
    // Set before the music loads, because the last check expects the conductor to lie on this
    // heap.
    ZSAutoBgm::setConductorHeap(heap);
    CndFile f;
    f.tracks = {trackOf({module(2, 2), module(2, 2)}), trackOf({module(2, 2)})};
    zbtest::RarcWriter w("Conductor");
    w.root().file(kConductorFile, zbtest::conductor_file(f));
    const std::vector<uint8_t> bytes = w.build();
    void* image = std::malloc(bytes.size());
    std::memcpy(image, bytes.data(), bytes.size());
    ZSAutoBgm::ConductorArcMgr arcs;
    // No argument hands this manager to the music, so it has to stand here with its archive
    // mounted before the load asks for the file.
    arcs.archive = QKRArchive::mount(image, uint32_t(bytes.size()), heap, 1);
    if (!arcs.archive) return 10;
    ZSAutoBgm::AutoBgm music(conductorName, "caveconc.bms", QAISoundInfo{}, nullptr);
    ZSSystem::LoadCounter loads;
    music.loadConductor(&loads);
    int failures = 0;
    // A gtest failure recorded in the child would not reach the parent process. The checks
    // therefore print to stderr, which the parent shows, and count. Those that look inside the
    // conductor test it for null first, so a missing one is reported and does not crash the child.
    const auto check = [&](bool holds, const char* what) {
        if (!holds) std::fprintf(stderr, "check failed: %s\n", what), ++failures;
    };
    check(music.conductor() != nullptr, "a conductor");
    check(music.conductor() && music.conductor()->trackCount() == 2, "two tracks");
    check(music.conductor() && music.conductor()->track(0)->moduleCount() == 2, "two modules");
    check(loads.count() == 0, "the load counted off");
    check(music.dataBuffer == nullptr && music.conductorMgr.data == nullptr, "no buffer kept");
    check(music.conductor() && heap->getSize(music.conductor()) > 0, "the tree on the conductor heap");
    return failures;
}

TEST(AutoBgmLoad, TheConductorIsReadFromItsArchiveOnceOnTheConductorHeap) {
    const zbtest::ChildResult r = zbtest::run_forked([] { return loadInChild(kConductorFile); });
    EXPECT_TRUE(r.exited_with(0)) << r.out << r.err;
    // The same path with a name the archive does not hold. The child must stop inside the load and
    // name the file it missed.
    const zbtest::ChildResult missing = zbtest::run_forked([] { return loadInChild("caveglass.cnd"); });
    EXPECT_FALSE(missing.exited_with(0));
    EXPECT_NE((missing.out + missing.err).find("not find(caveglass.cnd)"), std::string::npos) << missing.err;
}

} // namespace
