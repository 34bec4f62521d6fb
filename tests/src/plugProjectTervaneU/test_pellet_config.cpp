// Pellet config texts: the record's keys and defaults, keys a block leaves
// out, the list's count, and the look-ups by index, name prefix and
// encyclopedia number.
#include <string>

#include <gtest/gtest.h>

#include "Game/Pellets/PelletConfig.h"
#include "Stream.h"
#include "tests/src/sysCommonU/panic_expect.h"
#include "tests/support/pellet_config_writer.h"

using namespace zbtest;
using Game::PelletConfig;
using Game::PelletConfigList;

namespace {

// Reads `text` as the game reads a config file: a text stream bounded by the
// member's length. The log lines it prints are handed back.
std::string readList(PelletConfigList& list, std::string text) {
    // The by-value parameter is this function's own copy, so the buffer behind the stream stays
    // valid until the read has finished.
    RamStream stream(text.data(), int(text.size()));
    stream.mode = STREAM_MODE_TEXT;
    stream.tabDepth = 0;
    // Capturing starts right before the read and ends right after it, so the returned text holds
    // nothing printed while the stream was set up.
    testing::internal::CaptureStdout();
    list.read(stream);
    return testing::internal::GetCapturedStdout();
}

TEST(PelletConfig, KeysAreReadAndDefaultsKept) {
    PelletConfigList list;
    const std::string log = readList(list, pelletConfigText({PelletConfigBlock("gem")
                                                                 .set("radius", 33.5f)
                                                                 .set("max", 200)
                                                                 .set("offset", "1.0 10.0 -2.0")
                                                                 .set("message", "ab")
                                                                 .set("code", 3)
                                                                 .set("dictionary", 7)
                                                                 .set("depth", 5.0f)}));
    EXPECT_EQ(log, "");
    ASSERT_EQ(list.count, 1);
    PelletConfig& c = list.configs[0];
    EXPECT_EQ(c.name, "gem");
    // The numbers used here, such as 33.5 and -2, have exact binary forms, so comparing with == is
    // fair even after the trip through text.
    EXPECT_EQ(c.radius, 33.5f);
    EXPECT_EQ(c.max, 200);
    EXPECT_EQ(c.offset.y, 10.0f);
    EXPECT_EQ(c.offset.z, -2.0f);
    // With "ab", 'a' (0x61) and 'b' (0x62) fill the two top bytes and the six unused bytes below
    // stay zero.
    EXPECT_EQ(c.message, 0x6162000000000000ull); // the code's first character is the top byte
    EXPECT_EQ(c.code, 3);
    EXPECT_EQ(c.dictionary, 7);
    EXPECT_EQ(c.depth, 5.0f);
    EXPECT_EQ(c.index, 0);
    // Keys the block does not name keep the table's defaults.
    EXPECT_EQ(c.unique, "no");
    EXPECT_FALSE(c.isUnique());
    EXPECT_EQ(c.indirectMode, PelletConfig::kIndirectNone);
    EXPECT_EQ(c.numPmotions, 0);
    EXPECT_EQ(c.depthCurve[0], 10.0f);
    EXPECT_EQ(c.depthCurve[1], 20.0f);
    EXPECT_EQ(c.depthCurve[2], 30.0f);
    EXPECT_EQ(c.depthCurve[3], 40.0f);
}

TEST(PelletConfig, IndirectWordsGiveTheirModes) {
    const std::pair<const char*, uint8_t> cases[] = {
        {"yes", PelletConfig::kIndirectYes},
        {"use", PelletConfig::kIndirectUse},
        {"no", PelletConfig::kIndirectNone},
        {"Yes", PelletConfig::kIndirectNone}, // words are compared exactly
    };
    for (const auto& [word, mode] : cases) {
        // A fresh list for each word keeps a mode set by an earlier case from passing for this
        // one's.
        PelletConfigList list;
        readList(list, pelletConfigText({PelletConfigBlock("gem").set("indirect", word)}));
        EXPECT_EQ(list.configs[0].indirectMode, mode) << word;
    }
}

// Each case drops one key from an otherwise full block. The dropped key must read as zero or empty
// and be named in the log, while its neighbours keep the values the block writer gives them:
// radius 10, max 2 and bmd "null".
TEST(PelletConfig, KeysWithoutDefaultLeftOutAreZeroWithOneLineEach) {
    struct Case {
        const char* key;
        const char* line;
    } cases[] = {
        {"radius", "gem: no \"radius\""},
        {"max", "gem: no \"max\""},
        {"bmd", "gem: no \"bmd\""},
        {"depth_max", "gem: no \"depth_max\""},
    };
    for (const Case& c : cases) {
        PelletConfigList list;
        const std::string log = readList(list, pelletConfigText({PelletConfigBlock("gem").drop(c.key)}));
        EXPECT_NE(log.find(c.line), std::string::npos) << log;
        // The first newline being the last character means exactly one line. An empty log would
        // pass as well, since npos equals size() - 1 when the size is 0, so the check above has to
        // rule that out.
        EXPECT_EQ(log.find('\n'), log.size() - 1) << "one line: " << log;
        const PelletConfig& config = list.configs[0];
        // Wrapping the literal in std::string makes this compare characters; two const char
        // pointers would be compared by address. In the "depth_max" case none of the three
        // conditions holds, so all three fields must keep the writer's values.
        EXPECT_EQ(config.radius, c.key == std::string("radius") ? 0.0f : 10.0f);
        EXPECT_EQ(config.max, c.key == std::string("max") ? 0 : 2);
        EXPECT_EQ(config.bmd, c.key == std::string("bmd") ? "" : "null");
    }
    // A key given as 0 is not "left out".
    PelletConfigList list;
    EXPECT_EQ(readList(list, pelletConfigText({PelletConfigBlock("gem").set("radius", 0.0f).set("min", 0)})), "");
}

TEST(PelletConfig, OptionalFilesLeftOutAreQuiet) {
    PelletConfigList list;
    EXPECT_EQ(readList(list, pelletConfigText({PelletConfigBlock("gem")})), "");
    EXPECT_EQ(list.configs[0].animMgr, "");
    EXPECT_EQ(list.configs[0].collTree, "");
}

TEST(PelletConfig, NegativeCountIsAnEmptyListWithALine) {
    PelletConfigList list;
    list.count = 3; // a list read before is forgotten
    // The second argument replaces the count written ahead of the blocks. One complete block still
    // follows it, so an empty list shows that the count decides and not the text after it.
    const std::string log = readList(list, pelletConfigText({PelletConfigBlock("gem")}, -2147483647));
    EXPECT_EQ(list.count, 0);
    EXPECT_TRUE(list.configs.empty());
    EXPECT_NE(log.find("-2147483647"), std::string::npos) << log;
}

TEST(PelletConfig, CutAndOverlongTextsStop) {
    const std::string whole = pelletConfigText({PelletConfigBlock("a"), PelletConfigBlock("b")});
    // "name b" is six characters long, so adding 5 to its position keeps "name " and cuts off the
    // value: the second block ends on a key with nothing behind it.
    const std::string cases[] = {
        whole.substr(0, whole.rfind("name b") + 5),          // inside the second block
        pelletConfigText({PelletConfigBlock("a")}, 1000000), // more blocks promised than written
        "",
    };
    for (const std::string& text : cases)
        EXPECT_TRUE(panicsWith(
            [&] {
                PelletConfigList list;
                readList(list, text);
            },
            "Reached EOF"))
            << text.size();
}

// The three configs are arranged so that wrong look-ups show. "number1" stands before "number10",
// whose prefix it is, the dictionary numbers 2 and 1 run against the list order, and "number5" has
// no dictionary number.
class PelletConfigLookUps : public testing::Test {
protected:
    void SetUp() override {
        readList(list,
                 pelletConfigText({PelletConfigBlock("number1").set("dictionary", 2),
                                   PelletConfigBlock("number10").set("dictionary", 1), PelletConfigBlock("number5")}));
    }
    PelletConfigList list;
};

TEST_F(PelletConfigLookUps, NamePrefixTakesTheFirstInListOrder) {
    // The asked name must be a prefix of the config's name, not the other way round. "number1"
    // fits entries 0 and 1 and gets 0; "number10" skips entry 0, which is shorter; "number100" is
    // longer than every name; "numbe5" differs at its sixth character. The empty name fits
    // everything, so it gets the first entry.
    const std::pair<const char*, int> cases[] = {
        {"number", 0}, {"number1", 0}, {"number10", 1}, {"number5", 2}, {"", 0}, {"number100", -1}, {"numbe5", -1},
    };
    for (const auto& [name, index] : cases) {
        PelletConfig* c = list.getPelletConfigByName(name);
        // A null result is mapped to -1, which lets hits and misses share one table.
        EXPECT_EQ(c ? c->index : -1, index) << name;
    }
    EXPECT_EQ(list.getPelletConfig("number"), nullptr); // the exact look-up
    // Even the empty name, which fits any config, finds nothing in a list without entries.
    EXPECT_EQ(PelletConfigList().getPelletConfigByName(""), nullptr);
}

TEST_F(PelletConfigLookUps, DictionaryNumberIsOneAboveTheAsked) {
    // The look-up adds one to the number asked for: 0 finds dictionary 1, which is entry 1, and 1
    // finds dictionary 2, which is entry 0. Asking for 2 would need a 3, which no config has.
    EXPECT_EQ(list.getPelletConfigByDictionary(0)->name, "number10");
    EXPECT_EQ(list.getPelletConfigByDictionary(1)->name, "number1");
    EXPECT_EQ(list.getPelletConfigByDictionary(2), nullptr);
    // Dictionary 0 means none: asking for -1 finds the config without one.
    EXPECT_EQ(list.getPelletConfigByDictionary(-1)->name, "number5");
}

TEST_F(PelletConfigLookUps, IndexOutsideTheListStops) {
    EXPECT_EQ(list.getPelletConfig(2)->name, "number5");
    // With three configs the valid indices are 0 to 2, so -1 and 3 are the nearest wrong values on
    // either side. A bad index stops the game, whereas a failed name or dictionary look-up returns
    // null.
    for (int index : {-1, 3}) EXPECT_TRUE(panicsWith([&] { list.getPelletConfig(index); }, "Z2Assert")) << index;
}

} // namespace
