// The sound factory's checks, the categories' distance curves, and the
// conductor lists: reading, lookups out of range, refused names and lists
// cut short.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "QSystem/QAudio/QAIGlobalParameter.h"
#include "QSystem/QAudio/QAISeManager.h"
#include "QSystem/QAudio/QAISoundTable.h"
#include "QSystem/QKernel/QKRExpHeap.h"
#include "QSystem/QUtility/QUTException.h"
#include "Stream.h"
#include "ZSGame/SysFactory.h"
#include "ZSM/SceneMgr.h"
#include "ZSSystem/SysIF.h"
#include "tests/src/QSystem/QAudio/audio_system_fixture.h"
#include "tests/support/audio_init_data_writer.h"
#include "tests/support/child_process.h"
#include "tests/support/music_list_writer.h"

namespace {

// Includes the word before the place, so a stop of another kind at the same line does not match.
std::string factoryPanicAt(const char* file, int line) {
    return "Z2Assert in \"" + std::string(file) + "\" on line " + std::to_string(line);
}

// The resets run inside the child before the body, so the body meets no sound system left by an
// earlier test, and whatever it builds ends with the child.
zbtest::ChildResult factoryInChild(const std::function<int()>& body) {
    return zbtest::run_forked([&] {
        qastest::processRoot();
        ZSGame::resetFactoryForTests();
        ZSSystem::SysIF::resetForTests();
        return body();
    });
}

constexpr const char* kFactorySource = "src/plugProjectFenmoreU/ZSGame";

// Each of the first three cases leaves out one field and fills the other two, so that only the
// check in question can fail. The last fills all three and gets as far as the comparison of heap
// sizes.
TEST(SoundFactory, ItsChecksStopTheProgramBeforeAnythingIsBuilt) {
    struct Case {
        const char* what;
        std::function<void(ZSM::Factory&, QKRHeap*)> fill;
        int line;
    };
    // Static, so that the lambdas can name it without a capture. Only its address matters here,
    // because each case stops before the data would be used.
    static char image[64];
    const std::vector<Case> cases = {
        {"no parent heap", [](ZSM::Factory& f, QKRHeap*) { f.driverSize = 1, f.soundData = image; }, 715},
        {"no driver size", [](ZSM::Factory& f, QKRHeap* h) { f.parentHeap = h, f.soundData = image; }, 716},
        {"no sound data", [](ZSM::Factory& f, QKRHeap* h) { f.parentHeap = h, f.driverSize = 1; }, 717},
        // 1 MB of parent heap cannot hold the 5.4 MB sound heap.
        {"a sound heap as large as the parent's free space",
         [](ZSM::Factory& f, QKRHeap* h) { f.parentHeap = h, f.driverSize = 1, f.soundData = image; }, 748},
    };
    for (const Case& c : cases) {
        const zbtest::ChildResult r = factoryInChild([&] {
            // The heap is made in every case, and `fill` decides whether the factory is told of
            // it. 1u << 20 is 1,048,576 bytes.
            QKRExpHeap* parent = QKRExpHeap::create(1u << 20, qastest::processRoot(), false);
            ZSM::Factory factory;
            c.fill(factory, parent);
            factory.newSoundSystem();
            return 0;
        });
        EXPECT_FALSE(r.exited_with(0)) << c.what;
        EXPECT_NE((r.out + r.err).find(factoryPanicAt(kFactorySource, c.line)), std::string::npos) << c.what << "\n"
                                                                                                   << r.err;
    }
}

// ---------------------------------------------------------------- curves

class Categories : public ::testing::Test {
protected:
    // The near distance of 120 and the floor of 0 enter the expected volumes, so they are set
    // before a curve is asked for.
    void SetUp() override {
        ZSGame::resetFactoryForTests();
        QAIGlobalParameter::setParamVolumeNearDistance(120.0f);
        QAIGlobalParameter::setParamVolumeFloor(0.0f);
        mgr = ZSGame::SoundTable::CategoryMgr::create();
    }
    // create() stops the program while a manager exists, so this one has to go before the next
    // test's SetUp. The global parameters are shared with other tests and are put back too.
    void TearDown() override {
        delete mgr;
        QAIGlobalParameter::resetForTests();
    }
    ZSGame::SoundTable::CategoryMgr* mgr = nullptr;
};

// A plain curve is full below 120, falls in a line to the middle volume at the middle distance and
// then in a line to 0 at the far distance. For category 1, 410 is halfway from 120 to 700 and
// gives 1 - 0.82 / 2 = 0.59. For category 3, 1650 is halfway from 700 to 2600 and gives 0.09.
// Category 4 has its own middle, 684 with 0.197, and its own far end, 4012.5.
TEST_F(Categories, VolumesFollowTheCategoryCurves) {
    using Prm = ZSGame::SoundTable::CategoryPrm;
    struct Case {
        float distance;
        uint8_t mode;
        uint8_t category;
        float volume;
    };
    // The other modes move the middle of category 0: 1400 for double, 350 for half, 175 for
    // quarter and 200 for short, each still giving 0.18. Without a middle the volume jumps from 1
    // just below 120 to 0.18 * 2480 / 2600, about 0.172, at 120.
    const std::vector<Case> cases = {
        {0.0f, Prm::kModePlain, 0, 1.0f},
        {119.0f, Prm::kModeNoMiddle, 4, 1.0f}, // below 120 in every mode
        {119.0f, Prm::kModeShort, 2, 1.0f},
        {700.0f, Prm::kModePlain, 0, 0.18f},
        {684.0f, Prm::kModePlain, 4, 0.197f},
        {410.0f, Prm::kModePlain, 1, 1.0f + (0.18f - 1.0f) * (410.0f - 120.0f) / (700.0f - 120.0f)},
        {1650.0f, Prm::kModePlain, 3, 0.18f * (2600.0f - 1650.0f) / (2600.0f - 700.0f)},
        {2600.0f, Prm::kModePlain, 5, 0.0f},
        {2599.0f, Prm::kModePlain, 4, 0.197f * (4012.5f - 2599.0f) / (4012.5f - 684.0f)},
        {4012.5f, Prm::kModePlain, 4, 0.0f},
        // No middle: from (0, middle volume) straight to the far end.
        {120.0f, Prm::kModeNoMiddle, 0, 0.18f * (2600.0f - 120.0f) / 2600.0f},
        {1300.0f, Prm::kModeNoMiddle, 0, 0.09f},
        {1400.0f, Prm::kModeDouble, 0, 0.18f},
        {350.0f, Prm::kModeHalf, 0, 0.18f},
        {175.0f, Prm::kModeQuarter, 0, 0.18f},
        {200.0f, Prm::kModeShort, 0, 0.18f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(mgr->calcVolume(c.distance, c.mode, c.category), c.volume, 1e-5f)
            << c.distance << " mode " << int(c.mode) << " category " << int(c.category);
}

TEST_F(Categories, ASilentRecordAnswersNothingAndAResetRestoresTheCurve) {
    // A reference into the manager's own record, so the changes below are the ones that
    // resetCategory has to undo.
    ZSGame::SoundTable::CategoryPrm& far = *mgr->records[4];
    // Distance 0 would give full volume on any of the curves, so 0 here can come only from the
    // flag.
    far.silent = 1;
    EXPECT_EQ(far.calcVolume(0.0f, 0), 0.0f);
    far.silent = 0;
    far.farDistance = 10.0f;
    far.middleVolume = 0.5f;
    // Category 4 must get back its own 4012.5 and 0.197, not the 2600 and 0.18 that category 0
    // uses.
    mgr->resetCategory(4);
    EXPECT_EQ(far.farDistance, 4012.5f);
    EXPECT_EQ(far.middleVolume, 0.197f);
    mgr->records[0]->middleDistance = 1.0f;
    mgr->resetCategory(0);
    EXPECT_EQ(mgr->records[0]->middleDistance, 700.0f);
}

// The library scales each category that holds effects by the record's near
// volume and hears no farther than the farthest of their curves; a
// category without effects keeps the library's own factor.
TEST_F(Categories, TheLibrarysCategoryVolumesAreTheRecordsNearVolumes) {
    zbtest::SoundInfoTable table;
    for (const int category : {0, 2, 4}) table.slots[category].resize(3);
    // init() is given the address of these bytes, so the vector stays in scope until the table is
    // reset at the end of the test.
    std::vector<uint8_t> chunk = table.bytes();
    QAISoundTable::resetForTests();
    QAISoundTable::init(chunk.data(), uint32_t(chunk.size()));
    // This is the library's own shared array, not a copy. It starts from 1 here and is put back to
    // 1 at the end, so that later tests are not scaled.
    float* factors = QAISeManager::volumeFactors();
    std::fill(factors, factors + QAISeManager::kCategories, 1.0f);
    // A mark that must survive. Category 1 has no effects in the table, so neither its record's
    // near volume of 0.75 nor its far distance of 9000 may be used. Were it counted, the greatest
    // distance would be 9000 instead of 4012.5.
    factors[1] = 0.25f;
    mgr->records[2]->nearVolume = 0.5f;
    mgr->records[1]->nearVolume = 0.75f;
    mgr->records[1]->farDistance = 9000.0f;

    ZSGame::SysFactory::applyCategoryVolumes();
    EXPECT_EQ(factors[0], 1.0f);
    EXPECT_EQ(factors[1], 0.25f) << "no effects of category 1";
    EXPECT_EQ(factors[2], 0.5f);
    EXPECT_EQ(factors[4], 1.0f);
    EXPECT_EQ(QAIGlobalParameter::values().MaxDistance, 4012.5f) << "category 4's far end";
    EXPECT_EQ(QAIGlobalParameter::getParamVolumeFloor(), 0.0f);

    std::fill(factors, factors + QAISeManager::kCategories, 1.0f);
    QAISoundTable::resetForTests();
}

// The cases take the first values out of range, mode 8 and category 6. The manager was made in
// SetUp before the fork, so each child has its own copy and the parent's is untouched by the call
// that stops.
TEST_F(Categories, AModeAboveSevenOrACategoryBeyondSixStops) {
    struct Case {
        const char* what;
        std::function<void()> call;
        std::string line;
    };
    const std::vector<Case> cases = {
        {"mode 8", [this] { mgr->calcVolume(500.0f, 8, 0); }, factoryPanicAt(kFactorySource, 403)},
        {"calc of category 6", [this] { mgr->calcVolume(500.0f, 0, 6); },
         factoryPanicAt("include/ZSSystem/ZSGame", 93)},
        {"reset of category 6", [this] { mgr->resetCategory(6); }, factoryPanicAt(kFactorySource, 341)},
        {"a second manager", [] { ZSGame::SoundTable::CategoryMgr::create(); },
         factoryPanicAt("include/ZSSystem/ZSCommon", 118)},
    };
    for (const Case& c : cases) {
        const zbtest::ChildResult r = zbtest::run_forked([&] {
            c.call();
            return 0;
        });
        EXPECT_FALSE(r.exited_with(0)) << c.what;
        EXPECT_NE((r.out + r.err).find(c.line), std::string::npos) << c.what << "\n" << r.err;
    }
}

// -------------------------------------------------------- conductor lists

// A list read from `text` held by the test.
struct ConductorListOver {
    // getInstance() gives the address of `list`, and only one list may exist at a time, so a copy
    // would be a second one.
    ConductorListOver(const ConductorListOver&) = delete;
    explicit ConductorListOver(std::string text) : bytes(std::move(text)) {}
    // The stream reads straight from `bytes`, which is why the text is a member and not a
    // temporary. The mode has to be set before reading, because the counts are written as text.
    int32_t read() {
        RamStream stream(bytes.data(), int(bytes.size()));
        stream.mode = STREAM_MODE_TEXT;
        return list.read(stream);
    }
    // Members are initialised in the order they are declared, so standing first makes the root
    // heap exist before `list` is constructed. The comma expression only gives the call a value to
    // store.
    bool rooted = (qastest::processRoot(), true);
    std::string bytes;
    ZSGame::ConductorList list;
};

TEST(ConductorLists, EachEntryKeepsItsFloorsNames) {
    // Three entries with two, no and one floor. The line after the last one is beyond the count,
    // so it must neither fail the reading nor add an entry.
    ConductorListOver over(
        zbtest::conductorListText({{"cavesoil_00_0.cnd", "cavemetal_05_1.cnd"}, {}, {"new531_a.cnd"}}) +
        "# trailing comment\n");
    EXPECT_EQ(over.read(), 1);
    EXPECT_EQ(ZSGame::ConductorList::getInstance(), &over.list);
    EXPECT_EQ(over.list.entryCount, 3);
    EXPECT_STREQ(over.list.getName(0, 0), "cavesoil_00_0.cnd");
    EXPECT_STREQ(over.list.getName(0, 1), "cavemetal_05_1.cnd");
    EXPECT_EQ(over.list.entries[1].floorCount, 0);
    EXPECT_EQ(over.list.entries[1].names, nullptr) << "no names for no floors";
    EXPECT_STREQ(over.list.getName(2, 0), "new531_a.cnd");
}

TEST(ConductorLists, RefusedNamesLookupsOutOfRangeAndShortListsStop) {
    // Entry 0 has one floor and entry 1 has none, so (2, 0), (1, 0) and (0, 1) are the nearest
    // lookups out of range on each side.
    const std::string two = zbtest::conductorListText({{"cavetile.cnd"}, {}});
    struct Case {
        const char* what;
        std::string text;
        int entry, floor;
        std::string line;
    };
    const std::vector<Case> cases = {
        {"endoffile as a name", zbtest::conductorListText({{"endoffile"}}), -1, 0, factoryPanicAt(kFactorySource, 156)},
        {"a name beginning with a digit", zbtest::conductorListText({{"9cave.cnd"}}), -1, 0,
         factoryPanicAt(kFactorySource, 158)},
        {"entry beyond the count", two, 2, 0, factoryPanicAt(kFactorySource, 175)},
        {"floor 0 of an entry of none", two, 1, 0, factoryPanicAt(kFactorySource, 176)},
        {"floor beyond the entry's", two, 0, 1, factoryPanicAt(kFactorySource, 176)},
        {"a list cut short", "2\n1 cavetile.cnd\n3 caveglass.cnd", -1, 0, "Reached EOF"},
        {"an empty file", "", -1, 0, "Reached EOF"},
    };
    for (const Case& c : cases) {
        const zbtest::ChildResult r = zbtest::run_forked([&] {
            ConductorListOver over(c.text);
            over.read();
            // A negative entry marks the cases where read() itself has to stop. The test also
            // keeps -1 out of the cast, which would turn it into 255.
            if (c.entry >= 0) over.list.getName(uint8_t(c.entry), uint8_t(c.floor));
            return 0;
        });
        EXPECT_FALSE(r.exited_with(0)) << c.what;
        EXPECT_NE((r.out + r.err).find(c.line), std::string::npos) << c.what << "\n" << r.err;
    }
}

// Counts that run past the text into the zeroes that round the image up
// read as empty entries and names, as the game reads them; the log names
// the list once.
TEST(ConductorLists, CountsPastTheTextReadAsEmptyAndAreToldOnce) {
    struct Case {
        const char* what;
        std::string text;
        int entry, floor; // the first read as empty
    };
    // Built by count, since a literal of zeroes would end at its first one. With this padding the
    // reading goes on past the text, where the lists cut short above reach the end of the stream.
    const std::string padding(32, '\0');
    const std::vector<Case> cases = {
        {"an entry more than the text", "3\n1 cavetile.cnd\n1 caveglass.cnd\n" + padding, 2, -1},
        {"floors more than the text", "2\n1 cavetile.cnd\n3 caveglass.cnd\n" + padding, 1, 1},
    };
    for (const Case& c : cases) {
        // Gives the list its file name while this object is in scope, so it has to be made before
        // read() for the log line to carry it.
        const QUTException::ReadingGameFile reading("/user/Brannoc/BgmList_Test.txt");
        ConductorListOver over(c.text);
        // Only the reading is captured, so the output searched below holds what read() itself
        // printed.
        testing::internal::CaptureStdout();
        EXPECT_EQ(over.read(), 1) << c.what;
        const std::string out = testing::internal::GetCapturedStdout();
        const std::string line = "[PC Port] Audio: /user/Brannoc/BgmList_Test.txt ends inside its entry " +
                                 std::to_string(c.entry) + " of the " + std::to_string(over.list.entryCount) +
                                 " it counts";
        EXPECT_NE(out.find(line), std::string::npos) << c.what << ": " << out;
        // Searches from one character past the first hit, so any second message with this prefix
        // is found, even one about another entry.
        EXPECT_EQ(out.find("[PC Port] Audio:", out.find(line) + 1), std::string::npos) << c.what << ": told once";
        // Floor -1 means that the whole entry lies in the padding and reads as having no floors.
        // In the other case the entry counts 3 floors but holds one name, so floor 1 is the first
        // to read as an empty string.
        if (c.floor < 0) {
            EXPECT_EQ(over.list.entries[c.entry].floorCount, 0) << c.what;
        } else {
            EXPECT_STREQ(over.list.getName(uint8_t(c.entry), uint8_t(c.floor)), "") << c.what;
        }
    }
}

TEST(ConductorLists, OneListAtATime) {
    // The first create() has to succeed and the second to stop. Both run in the child, so no list
    // is left behind for the tests that follow.
    const zbtest::ChildResult r = zbtest::run_forked([] {
        qastest::processRoot();
        ZSGame::ConductorList::create();
        ZSGame::ConductorList::create();
        return 0;
    });
    EXPECT_NE((r.out + r.err).find(factoryPanicAt("include/ZSSystem/ZSCommon", 126)), std::string::npos) << r.err;
}

} // namespace
