// The interface root and its set-up: the init file, the init data's
// commands and their bad forms, parameters, starts by id, the frame and the
// shutdown fade.
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "QSystem/QAudio/QAIBasic.h"
#include "QSystem/QAudio/QASDriver.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "pc_port/bramlow_stubs/audio/pc_audio_stats.h"
#include "pc_port/bramlow_stubs/audio/pc_dsp_level.h"
#include "tests/src/QSystem/QAudio/audio_interface_fixture.h"
#include "tests/support/assets_tree.h"
#include "tests/support/child_process.h"
#include "tests/support/fakes/include/QSystem/QAudio/hooks/automation.h"

namespace {

int gEndHookCalls = 0;
// The hook is a plain function without an argument, so the count lives in a global that SetUp
// clears before each case.
void countEndHook() { ++gEndHookCalls; }

// One big-endian zero word, the end command, which is the smallest init data that the walk
// accepts.
std::vector<uint8_t> endOnly() { return {0, 0, 0, 0}; }

// The only record sits first in slot 1, which makes 0x1000 the one effect id with an entry:
// category 1, index 0.
zbtest::SoundInfoTable oneEffectTable() {
    zbtest::SoundInfoTable t;
    zbtest::SoundInfoRecord r;
    r.priority = 100;
    t.slots[1].push_back(r);
    return t;
}

class InterfaceSetUp : public ::testing::Test {
protected:
    void SetUp() override { gEndHookCalls = 0; }
    qaitest::Interface api;
};

TEST_F(InterfaceSetUp, AnInitFileFoundOnlyUnderTheResourcePathIsReadAndItsJoinedNameKept) {
    zbtest::AssetsTree tree;
    tree.write("AudioRes/Game.aaf", zbtest::InitDataWriter().infoTable(oneEffectTable()).bytes());
    // The name is given without its directory while the file exists only below AudioRes, so the
    // load succeeds only by joining the two, and the joined name replaces the one set here.
    QAIGlobalParameter::setParamInitFileName("Game.aaf");
    EXPECT_EQ(api.basic->loadInitFile(), 1);
    EXPECT_STREQ(QAIGlobalParameter::getParamInitFileName(), "AudioRes/Game.aaf");
    EXPECT_NE(QAISoundTable::getInfoPointer(0x1000), nullptr);
    // The file's block is released after the walk and its pointer with it.
    EXPECT_EQ(QAIGlobalParameter::values().InitDataPointer, nullptr);
}

TEST_F(InterfaceSetUp, AMissingInitFileStopsTheInitialisationAndStartsNothing) {
    zbtest::AssetsTree tree;
    QAIGlobalParameter::setParamInitFileName("Nowhere.aaf");
    api.basic->initInterface();
    EXPECT_FALSE(api.basic->isInitialised());
    // The handle starts out set, so the null checked below was written by startSe and is not just
    // the initial value.
    QAISound* handle = QAISeManager::anyHandle();
    api.basic->startSe(0x1000, &handle, nullptr, 0, 0, nullptr);
    EXPECT_EQ(handle, nullptr);
    const uint32_t frames = api.basic->getFrameCounter();
    // Without a finished initialisation a frame does nothing, not even count itself.
    api.basic->processFrame();
    EXPECT_EQ(api.basic->getFrameCounter(), frames);
}

TEST_F(InterfaceSetUp, TheEndWordAloneCallsTheEndHookAndLeavesTheBuiltInCategories) {
    QAIBasic::setInitDataEndHook(countEndHook);
    api.initWith(endOnly());
    EXPECT_EQ(gEndHookCalls, 1);
    // With no tables in the data both lookups give null, yet the slot counts and position limits
    // below still have values, so the managers do not depend on a category table.
    EXPECT_EQ(QAISoundTable::getInfoPointer(0), nullptr);
    EXPECT_EQ(api.basic->categoryTable(0), nullptr);
    EXPECT_EQ(QAISeManager::slotCount(0), 2);
    EXPECT_EQ(QAISeManager::positionLimit(15), 4);
    EXPECT_TRUE(api.basic->isInitialised());
}

TEST_F(InterfaceSetUp, AKeptBlockIsCopiedRoundedUpToSixteenPlusSixteen) {
    std::vector<uint8_t> block(0x1234, 0xAB);
    api.initWith(zbtest::InitDataWriter().keptBlock(block).bytes());
    const auto* copy = static_cast<const uint8_t*>(api.basic->getKeptBlock());
    ASSERT_NE(copy, nullptr);
    void* kept = const_cast<uint8_t*>(copy);
    // 0x1234 rounds up to 0x1240, and sixteen more make 0x1250. The heap that owns the copy is
    // asked for its size, which is checked only from below against the rounded length.
    EXPECT_GE(QKRHeap::findFromRoot(kept)->getSize(kept), 0x1240);
    EXPECT_EQ(copy[0x1233], 0xAB);
    EXPECT_EQ(copy[0x1234], 0); // the data's padding, inside the data
}

TEST_F(InterfaceSetUp, CategoryTablesSetTheSlotsAndTheTableCount) {
    // The pairs are slots and position limit. Category 0 of the first table takes slots 0 to 2, so
    // category 1 begins at 3. The totals are 3 + 1 in the first table and 4 in the second.
    auto tables = zbtest::category_tables({{{3, 2}, {1, 1}}, {{4, 4}}});
    api.initWith(zbtest::InitDataWriter().infoTable(oneEffectTable()).categoryTables(tables).bytes());
    EXPECT_EQ(QAIGlobalParameter::getParamSeTableCount(), 2);
    EXPECT_EQ(QAISeManager::slotCount(0), 3);
    EXPECT_EQ(QAISeManager::positionLimit(0), 2);
    EXPECT_EQ(QAISeManager::firstSlot(1), 3u);
    EXPECT_EQ(QAIGlobalParameter::getParamSeSlotCount(), 4); // the larger table total
}

TEST_F(InterfaceSetUp, EffectLinesAreSetUpAndAnnounced) {
    zbtest::EffectLineConfig lines[4];
    lines[0].units = 4;
    lines[2].units = 2;
    lines[2].busA = 12; // beyond the bus table: the line stays off
    testing::internal::CaptureStdout();
    api.initWith(zbtest::InitDataWriter().effectLines(zbtest::effect_line_block(3, lines)).bytes());
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("[PC Port] Audio: DSP FX lines ready (3 scenes)\n"), std::string::npos) << out;
    EXPECT_EQ(api.basic->getDspLineLength(0), 4u);
    EXPECT_NE(api.basic->getDspLineBuffer(0), nullptr);
    EXPECT_EQ(api.basic->getDspLineBuffer(1), nullptr);
    EXPECT_EQ(api.basic->getDspLineConfig(2).enable, 0);
    EXPECT_EQ(api.basic->getDspLineConfig(0).enable, 1);
}

TEST_F(InterfaceSetUp, ListsAreSteppedOverToTheWordAfterTheirZero) {
    QAIBasic::setInitDataEndHook(countEndHook);
    // The bank list's command is the word at 0, so its entries begin at byte 4. The six wave words
    // count as two entries of three words each. The hook runs only if both lists were left at the
    // right place.
    api.initWith(zbtest::InitDataWriter().bankList({1, 2, 3}).waveList({4, 5, 6, 7, 8, 9}).bytes());
    EXPECT_EQ(gEndHookCalls, 1);
    EXPECT_EQ(QAIBasic::getBankListPosition(), 4u);
    EXPECT_EQ(QAIBasic::getWaveListCount(), 2u);
}

// Bad init data: every form ends the walk or refuses the block with a line
// on standard error, and nothing is read outside the data (the sanitizer
// trees would stop on it).
TEST_F(InterfaceSetUp, BadInitDataIsRefusedWithALogLine) {
    const std::vector<uint8_t> good = zbtest::InitDataWriter().infoTable(oneEffectTable()).bytes();
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* line;
    };
    // Ten bytes hold the command word and the offset, then end inside the word after them.
    std::vector<uint8_t> cut(good.begin(), good.begin() + 10);
    std::vector<uint8_t> outside = good;
    outside[4] = 0x7F; // the table's offset far past the data
    // Command 9 is not known, so the walk can pass it only by looking for a zero word, and none
    // follows.
    const std::vector<uint8_t> noZero = {0, 0, 0, 9, 0, 0, 0, 1, 0, 0, 0, 2};
    const std::vector<uint8_t> listNoZero = {0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4};
    // The block claims nine tables but is only eight bytes long.
    std::vector<uint8_t> tables = zbtest::InitDataWriter().categoryTables({0, 0, 0, 9, 0, 0, 0, 0}).bytes();
    const Case cases[] = {
        {"cut", cut, "command cut short"},
        {"outside", outside, "block outside the data refused"},
        {"no zero", noZero, "unknown command without a closing zero"},
        {"list no zero", listNoZero, "list without its closing zero"},
        {"table count", tables, "category table count outside its block"},
        {"empty", {}, "ends without its end command"},
    };
    for (const Case& c : cases) {
        // Each case gets a reset interface and its own root, so that nothing set by one block is
        // seen while the next is parsed.
        qaitest::Interface::resetInterface();
        QAIBasic basic;
        // The parameter stores a pointer to these bytes, so the copy has to live until the parse
        // is over.
        std::vector<uint8_t> copy = c.bytes;
        QAIGlobalParameter::setParamInitDataPointer(copy.data(), uint32_t(copy.size()));
        testing::internal::CaptureStderr();
        basic.parseInitData();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(c.line), std::string::npos) << c.name << ": " << err;
    }
}

// Init data handed over in memory with the name of its file: each line about
// its damage names the file, as the player's log has no other way to tell
// which file is damaged.
TEST_F(InterfaceSetUp, LinesAboutNamedInitDataNameItsFile) {
    std::vector<uint8_t> table = oneEffectTable().bytes();
    // This is the high byte of a big-endian count that was 1, so it becomes 0x0301 = 769. One
    // record is really there, which leaves the 768 named in the expected line.
    table[6 + 4 * 1] = 0x03; // category 1 claims 0x301 records
    // The damaged table goes in as raw bytes through blockCommand, since infoTable would build a
    // fresh one with the right count.
    const std::vector<uint8_t> counted = zbtest::InitDataWriter().blockCommand(QAIBasic::kCmdInfoTable, table).bytes();
    const std::vector<uint8_t> good = zbtest::InitDataWriter().infoTable(oneEffectTable()).bytes();
    const std::vector<uint8_t> cut(good.begin(), good.begin() + 10);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* line;
    };
    const Case cases[] = {
        {"count enlarged", counted,
         "[qaudio] /AudioRes/ZSound.aaf: sound info table slot 1: 768 records past the table's end ignored\n"},
        {"cut", cut, "[qaudio] /AudioRes/ZSound.aaf: init data: command cut short at 0\n"},
    };
    for (const Case& c : cases) {
        qaitest::Interface::resetInterface();
        QAIBasic basic;
        std::vector<uint8_t> copy = c.bytes;
        QAIGlobalParameter::setParamInitDataPointer(copy.data(), uint32_t(copy.size()), "/AudioRes/ZSound.aaf");
        testing::internal::CaptureStderr();
        basic.parseInitData();
        const std::string err = testing::internal::GetCapturedStderr();
        // Cleared before `copy` goes out of scope, since the parameter would otherwise keep
        // pointing at freed bytes.
        QAIGlobalParameter::setParamInitDataPointer(nullptr, 0);
        EXPECT_NE(err.find(c.line), std::string::npos) << c.name << ": " << err;
    }
}

// The survey the game asks before it builds its sound system: damaged data
// is refused with the reason, whole data is taken, and nothing is read
// outside the data.
TEST(InitDataSurvey, DamagedDataIsRefusedWithItsReasonAndWholeDataTaken) {
    using Needs = QAIBasic::InitDataNeeds;
    // The stream name block, sent as command 5. Without it SoundAndStreamTables refuses the data,
    // as the case that omits it shows.
    const std::vector<uint8_t> names = {0, 0, 0, 1, 0, 6, 'a', 0};
    const std::vector<uint8_t> whole =
        zbtest::InitDataWriter().infoTable(oneEffectTable()).blockCommand(5, names).bytes();
    std::vector<uint8_t> outside = whole;
    outside[4] = 0x7F; // the info table's offset far past the data
    const std::vector<uint8_t> listNoZero = {0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4};
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        Needs needs;
        const char* fault; // null: taken
    };
    // The same bytes can pass or fail depending on the needs. Zeros alone form a valid command
    // list because the first word ends it, so WholeList takes them, while SoundAndStreamTables
    // misses its sound table. Of the two file lists of 24 bytes, the one naming offset 0x7F00 is
    // refused and the one naming offset 4 is taken.
    const Case cases[] = {
        {"whole", whole, Needs::SoundAndStreamTables, nullptr},
        {"the end word alone, as any data", std::vector<uint8_t>(4, 0), Needs::WholeList, nullptr},
        {"zeroed", std::vector<uint8_t>(whole.size(), 0), Needs::SoundAndStreamTables, "no sound table"},
        {"without its stream names", zbtest::InitDataWriter().infoTable(oneEffectTable()).bytes(),
         Needs::SoundAndStreamTables, "no stream name table"},
        {"cut", std::vector<uint8_t>(whole.begin(), whole.begin() + long(whole.size() / 2)),
         Needs::SoundAndStreamTables, "outside the file"},
        {"cut in its commands", std::vector<uint8_t>(whole.begin(), whole.begin() + 10), Needs::WholeList,
         "command cut short"},
        {"a block outside", outside, Needs::SoundAndStreamTables, "a block lies outside the file"},
        {"a list without its zero", listNoZero, Needs::WholeList, "list without its closing zero"},
        {"a list naming a file past the data",
         {0, 0, 0, 3, 0, 0, 0x7F, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         Needs::WholeList,
         "a list names a file outside it"},
        {"a list of files inside",
         {0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         Needs::WholeList,
         nullptr},
        {"empty", {}, Needs::WholeList, "ends without its end command"},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> copy = c.bytes;
        const char* fault = QAIBasic::findInitDataFault(copy.data(), uint32_t(copy.size()), c.needs);
        // An expected null means the data must be taken, and the case ends here because there is
        // no text to search.
        if (!c.fault) {
            EXPECT_EQ(fault, nullptr) << c.name << ": " << fault;
            continue;
        }
        // Has to be an ASSERT, since the next line builds a string from the pointer.
        ASSERT_NE(fault, nullptr) << c.name;
        EXPECT_NE(std::string(fault).find(c.fault), std::string::npos) << c.name << ": " << fault;
    }
}

TEST_F(InterfaceSetUp, ParametersWithSideEffects) {
    QAIGlobalParameter::setParamSeqSlotCount(5);
    // The handle count follows the slot count at two handles per slot: 5 gives 10.
    EXPECT_EQ(QAIGlobalParameter::getParamSeqHandleCount(), 10u);
    // The driver and the interface root hold the mode in different forms: the root keeps the
    // number 3, while the driver is switched to kStereo.
    QAIGlobalParameter::setParamSoundOutputMode(3);
    EXPECT_EQ(QASDriver::getOutputMode(), QASDriver::kStereo);
    EXPECT_EQ(api.basic->getOutputMode(), 3);
    QAIGlobalParameter::setParamSoundOutputMode(2);
    EXPECT_EQ(QASDriver::getOutputMode(), QASDriver::kSurround);
    QAIGlobalParameter::setParamSurroundCenter(64);
    EXPECT_EQ(QAIGlobalParameter::getParamSurroundCenter(), 64.0f);
    int data = 0;
    // Handing over a pointer also switches the root to in-memory set-up, so no separate call is
    // needed for it.
    QAIGlobalParameter::setParamInitDataPointer(&data, 4);
    EXPECT_EQ(api.basic->initMode, QAIBasic::kInitInMemory);
}

TEST(InterfaceStops, TheUnusedGettersEndTheProgramWithTheirSignature) {
    // The getter aborts the process, so it runs in a forked child whose error output is then
    // searched. Returning 0 would mean that it came back, and aborted() would fail.
    const zbtest::ChildResult r = zbtest::run_forked([] {
        QAIGlobalParameter::getParamSoundOutputMode();
        return 0;
    });
    EXPECT_TRUE(r.aborted());
    EXPECT_NE(r.err.find("u32 QAIGlobalParameter::getParamSoundOutputMode()"), std::string::npos) << r.err;
}

class InterfaceStarts : public ::testing::Test {
protected:
    void SetUp() override { api.initWith(zbtest::InitDataWriter().infoTable(oneEffectTable()).bytes()); }
    qaitest::Interface api;
};

TEST_F(InterfaceStarts, AKindOneIdStartsNothingAndLeavesTheHandle) {
    QAISound* handle = QAISeManager::anyHandle();
    // The top two bits of the id are its kind, here 1. Unlike a refused effect, which has its
    // handle cleared, this start must leave the handle as it was.
    api.basic->startSound(0x40001000, &handle, nullptr, 0, 0, nullptr);
    EXPECT_EQ(handle, QAISeManager::anyHandle());
    EXPECT_TRUE(zbtest::fake::QAudio::timing_probe().ids.empty());
}

TEST_F(InterfaceStarts, AnEffectReachesTheManagerAndTheTimingProbe) {
    QAISound* handle = nullptr;
    const uint32_t before = pc_audio_drop_total(kDropSeRequested);
    api.basic->startSound(0x1000, &handle, nullptr, 0, 4, QAISoundTable::getInfoPointer(0x1000));
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(handle->id, 0x1000u);
    EXPECT_EQ(handle->state, QAISound::kWaiting);
    // Compares the whole list, so a start that reported its id twice would fail as well.
    EXPECT_EQ(zbtest::fake::QAudio::timing_probe().ids, std::vector<uint32_t>{0x1000});
    EXPECT_GE(pc_audio_drop_total(kDropSeRequested), before);
}

TEST_F(InterfaceStarts, AMutedCategoryRefusesAndClearsTheHandle) {
    // Index 1 is the category of 0x1000. The id and its record are valid, so the mute is the only
    // reason for the refusal.
    QAISeManager::muteBytes()[1] = 1;
    QAISound* handle = QAISeManager::anyHandle();
    api.basic->startSe(0x1000, &handle, nullptr, 0, 0, QAISoundTable::getInfoPointer(0x1000));
    EXPECT_EQ(handle, nullptr);
}

TEST_F(InterfaceStarts, TheEffectNumberIsTheIndexWithoutTheDataNumberFlag) {
    // Both the category digit and the bits 0xC00 drop out of 0x1C05, which leaves 5.
    EXPECT_EQ(api.basic->getSeNumber(0x1C05), 5);
}

TEST_F(InterfaceStarts, InitialParametersFollowTheKindFlags) {
    // SetUp has already loaded a table, and it must be dropped before this one with its own flags
    // can take its place.
    QAISoundTable::resetForTests();
    zbtest::SoundInfoTable t;
    t.seFlags = 0x0C; // volume and effect send, not pitch
    zbtest::SoundInfoRecord r;
    r.volume = 127;
    r.effectSend = 127;
    // The record asks for double pitch, but its flag is not set, so the pitch must stay at 1.0.
    // The volume of 127 scales to 1.0.
    r.pitch = 2.0f;
    t.slots[0].push_back(r);
    std::vector<uint8_t> chunk = t.bytes();
    QAISoundTable::init(chunk.data(), uint32_t(chunk.size()));
    QAISe* se = api.basic->newSe();
    // Moved away from 1.0 first, so the full volume found later can only come from the record.
    se->setVolume(0.5f, 0, 1);
    se->id = 0;
    // The id and the record pointer must be in place before setInitialParameters, which takes its
    // values from them.
    se->info = QAISoundTable::getInfoPointer(0);
    api.basic->setInitialParameters(se);
    EXPECT_EQ(se->getVolume(1), 1.0f);
    EXPECT_EQ(se->getEffectSend(1), 1.0f);
    EXPECT_EQ(se->getPitch(1), 1.0f);
}

// The two switches read once run in a child each.
TEST(InterfaceSwitches, DisabledAudioStartsNoEffect) {
    // The same test body serves two processes. The parent sets the environment and runs this test
    // again by name, because a switch that is read once cannot be changed inside a running
    // process. The child reports through its exit code and never returns to the parent's part.
    if (zbtest::is_child()) {
        qaitest::Interface api;
        api.initWith(zbtest::InitDataWriter().infoTable(oneEffectTable()).bytes());
        QAISound* handle = QAISeManager::anyHandle();
        api.basic->startSe(0x1000, &handle, nullptr, 0, 0, QAISoundTable::getInfoPointer(0x1000));
        // Looks at the active list of category 1 too, so that a cleared handle with a sound still
        // queued counts as a failure.
        std::exit(handle == nullptr && QAISeManager::pool(1).activeList.getFirst() == nullptr ? 0 : 1);
    }
    zbtest::ChildOptions opt;
    opt.env["ZIBBET_AUDIO_DISABLE"] = "1";
    const zbtest::ChildResult r = zbtest::run_self("InterfaceSwitches.DisabledAudioStartsNoEffect", opt);
    EXPECT_TRUE(r.exited_with(0)) << r.err;
}

TEST(InterfaceSwitches, TheSoundTracePrintsOneLinePerId) {
    if (zbtest::is_child()) {
        qaitest::Interface api;
        api.initWith(zbtest::InitDataWriter().infoTable(oneEffectTable()).bytes());
        QAISound* a = nullptr;
        QAISound* b = nullptr;
        api.basic->startSound(0x1000, &a, nullptr, 0, 0, QAISoundTable::getInfoPointer(0x1000));
        api.basic->startSound(0x1000, &b, nullptr, 0, 0, QAISoundTable::getInfoPointer(0x1000));
        // An id of kind 1 starts nothing but is still traced. With the repeated 0x1000 printed
        // once, three starts give two lines.
        api.basic->startSound(0x40000001, &b, nullptr, 0, 0, nullptr);
        std::exit(0);
    }
    zbtest::ChildOptions opt;
    opt.env["ZIBBET_SOUND_TRACE"] = "1";
    const zbtest::ChildResult r = zbtest::run_self("InterfaceSwitches.TheSoundTracePrintsOneLinePerId", opt);
    ASSERT_TRUE(r.exited_with(0)) << r.err;
    size_t lines = 0;
    for (size_t at = r.err.find("[sound] t="); at != std::string::npos; at = r.err.find("[sound] t=", at + 1)) ++lines;
    EXPECT_EQ(lines, 2u) << r.err;
    EXPECT_NE(r.err.find("id=00001000 vol=127 pitch=1.000 prio=100"), std::string::npos) << r.err;
}

class ShutdownFade : public ::testing::Test {
protected:
    void SetUp() override {
        // Must be read before the interface is set up and any fade runs, since TearDown puts this
        // value back.
        hostLevelBefore = pc_dsp_output_level();
        api.initWith(endOnly());
        QASDriver::setOutputGain(1.2f);
    }
    // The fade takes the mixer's output level down to nothing, and the
    // mixer outlives the library's reset: the cases after these mix at the
    // level it had.
    void TearDown() override { pc_dsp_set_output_level(float(hostLevelBefore)); }
    double hostLevelBefore = 0.0;
    // One frame of the game and `subframes` sub-frames of the audio thread.
    void frame(int subframes) {
        // The game's frame comes first, so the sub-frames after it already see the new frame
        // count.
        api.basic->processFrame();
        for (int i = 0; i < subframes; ++i) QASDriver::runSubframeCallbacks();
    }
    qaitest::Interface api;
};

TEST_F(ShutdownFade, TheStateReadsFadingUntilTheEndAndThenDone) {
    api.basic->startShutdownFade(10, QAIBasic::AudioThreadAtEnd::KeepRunning);
    int frames = 0;
    // The limit of 40 makes a fade that never ends fail at the checks below instead of hanging the
    // run.
    while (api.basic->getShutdownState() == 1 && frames < 40) {
        frame(7);
        ++frames;
    }
    EXPECT_EQ(api.basic->getShutdownState(), 2u);
    EXPECT_EQ(frames, 10);
    EXPECT_EQ(QASDriver::getOutputGain(), 0.0f);
}

// At high frame rates frames pass without a sub-frame: the end is reached
// on the first sub-frame at or after it.
TEST_F(ShutdownFade, FramesWithoutSubframesMissNoStep) {
    api.basic->startShutdownFade(10, QAIBasic::AudioThreadAtEnd::KeepRunning);
    // Only frames 0, 3, 6 and 9 bring a sub-frame, so the fade's end at 10 falls in a stretch
    // without one. The extra frame below supplies the sub-frame that finishes it.
    for (int i = 0; i < 12; ++i) frame(i % 3 == 0 ? 1 : 0);
    frame(1);
    EXPECT_EQ(api.basic->getShutdownState(), 2u);
}

TEST_F(ShutdownFade, ShortFadesStepByAFiniteAmount) {
    // Lengths around the point where a step computed by division could become zero, negative or
    // infinite, with 0 as the extreme.
    for (uint32_t n : {0u, 5u, 6u, 8u}) {
        qaitest::Interface::resetInterface();
        QAIBasic basic;
        // The pointer from the previous round refers to a vector that no longer exists, so it is
        // dropped before new data is built.
        QAIGlobalParameter::setParamInitDataPointer(nullptr, 0);
        std::vector<uint8_t> data = endOnly();
        QAIGlobalParameter::setParamInitDataPointer(data.data(), 4);
        basic.initInterface();
        QASDriver::setOutputGain(1.2f);
        basic.startShutdownFade(n, QAIBasic::AudioThreadAtEnd::KeepRunning);
        QASDriver::runSubframeCallbacks();
        const float gain = QASDriver::getOutputGain();
        // One sub-frame must lower the gain without ending the fade. NaN fails both comparisons,
        // an infinite gain fails one of them, and a jump straight to silence fails the first.
        EXPECT_TRUE(gain > 0.0f && gain < 1.2f) << n << ": " << gain;
        for (int f = 0; f < 10 && basic.getShutdownState() != 2; ++f) {
            basic.processFrame();
            QASDriver::runSubframeCallbacks();
        }
        EXPECT_EQ(basic.getShutdownState(), 2u) << n;
        // The callback is registered with the driver, not with this round's root, so it is taken
        // off before the next round starts a fade of its own.
        QASDriver::rejectCallback(QAIBasic::shutdownFadeCallback, nullptr);
    }
}

TEST_F(ShutdownFade, ASecondFadeIsIgnored) {
    api.basic->startShutdownFade(20, QAIBasic::AudioThreadAtEnd::KeepRunning);
    frame(7);
    // Had this been accepted, the fade would be over within the ten frames that follow. After 11
    // of the first fade's 20 frames the state must still read 1.
    api.basic->startShutdownFade(5, QAIBasic::AudioThreadAtEnd::KeepRunning);
    for (int i = 0; i < 10; ++i) frame(7);
    EXPECT_EQ(api.basic->getShutdownState(), 1u);
}

} // namespace
