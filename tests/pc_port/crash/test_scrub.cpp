/*
 * Checks how personal names and network addresses are replaced in text bound for the log or a
 * report. The names live in one list shared by the whole process, so it is reset before each build
 * and after each test. Most cases go through a helper that runs the growing-string scrubber and
 * the fixed-buffer one on the same input and requires equal results; the last two tests probe
 * where each may stop.
 */
#include <gtest/gtest.h>

#include <string>

#include "pc_port/crash/gamelog_scrub.h"

namespace {

// The list as a test machine would build it: user bob at /home/bob on rig.lan.
class Scrub : public ::testing::Test {
protected:
    void SetUp() override { build({"/home/bob", "bob", "rig.lan"}); }
    void TearDown() override { gamelog_scrub_reset_for_test(); }
    static void build(const pcplat::PersonalNames& names) {
        gamelog_scrub_reset_for_test();
        gamelog_scrub_build(names);
    }
    // Both copies of the scrubber; they must agree.
    static std::string both(const std::string& in) {
        std::string heap = gamelog_scrub_text(in);
        char fixed[4096];
        // The fixed copy reports its length, which is used to build the string. Inputs must stay
        // small enough for the 4096 bytes, or the two results would differ merely for lack of
        // room.
        size_t n = gamelog_scrub_fixed(in.data(), in.size(), fixed, sizeof fixed);
        EXPECT_EQ(std::string(fixed, n), heap) << in;
        return heap;
    }
};

TEST_F(Scrub, TakesOutTheUserHomeComputerAndAddresses) {
    struct Case {
        const char* in;
        const char* out;
    };
    // Names match in any letter case but only as whole words, and the home with either kind of
    // slash. An address needs four parts of at most three digits and 255, with no letter, digit or
    // further dotted part attached; a port stays. Three parts, as in a version number, are left
    // alone.
    const Case cases[] = {
        {"bob.exe", "<user>.exe"},
        {"(bob)", "(<user>)"},
        {"hello Bob", "hello <user>"},
        {"bobcat", "bobcat"},
        {"Kbob", "Kbob"},
        {"/home/bob/Saved", "%USERPROFILE%/Saved"},
        {"/HOME/BOB/x", "%USERPROFILE%/x"},
        {"\\home\\bob\\x", "%USERPROFILE%\\x"},
        {"on rig.lan now", "on <computer> now"},
        {"rig", "<computer>"},
        {"rigging", "rigging"},
        {"10.0.0.1", "<address>"},
        {"see 192.168.1.20:8080", "see <address>:8080"},
        {"007.1.2.3", "<address>"},
        {"10.0.0.256", "10.0.0.256"},
        {"1.2.3.4.5", "1.2.3.4.5"},
        {"a1.2.3.4", "a1.2.3.4"},
        {"1234.1.1.1", "1234.1.1.1"},
        {"1.2.3.4a", "1.2.3.4a"},
        {"1.0.4", "1.0.4"},
        {"", ""},
        {"caf\xc3\xa9 bob\r\n", "caf\xc3\xa9 <user>\r\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(both(c.in), c.out) << c.in;
}

TEST_F(Scrub, ListIsLongestFirstWithoutTwins) {
    const ScrubList& list = gamelog_scrub_list();
    ASSERT_EQ(list.count, 5);
    // Three names give five entries: the home in both slash forms, the full computer name and its
    // first label, and the user. Longer ones go first, or "rig" would match inside "rig.lan" and
    // leave ".lan" behind.
    const char* want[] = {"/home/bob", "\\home\\bob", "rig.lan", "bob", "rig"};
    for (int i = 0; i < 5; ++i) EXPECT_STREQ(list.entries[i].text, want[i]);
    EXPECT_FALSE(list.entries[0].whole_word);
    EXPECT_TRUE(list.entries[3].whole_word);
}

TEST_F(Scrub, ShortNamesAndShortOrRootHomesStay) {
    struct Case {
        pcplat::PersonalNames names;
        const char* in;
    };
    const Case cases[] = {
        {{"", "bo", ""}, "bo went"},     {{"", "b", ""}, "b"},
        {{"/ho/", "", ""}, "/ho/x"},     {{"/root", "", ""}, "/root/x"},
        {{"/root/", "", ""}, "/root/x"},
    };
    for (const Case& c : cases) {
        build(c.names);
        EXPECT_EQ(both(c.in), c.in);
    }
}

TEST_F(Scrub, TrailingSlashesOfTheHomeGoAndTheListHoldsEightAtMost) {
    build({"/home/ann///", "", ""});
    EXPECT_EQ(both("/home/ann/x"), "%USERPROFILE%/x");
    // The twelve names are distinct, so the count stops at kScrubEntries because the list is full
    // and not because twins were skipped.
    for (int i = 0; i < 12; ++i) gamelog_scrub_add(("name" + std::to_string(100 + i)).c_str(), kScrubUser, 3);
    EXPECT_EQ(gamelog_scrub_list().count, kScrubEntries);
    gamelog_scrub_add(std::string(600, 'x').c_str(), kScrubUser, 3);
    EXPECT_EQ(gamelog_scrub_list().count, kScrubEntries);
}

TEST_F(Scrub, FixedCopyStopsWhereTheNextPieceDoesNotFit) {
    char out[10];
    // "ab " takes 3 bytes and the user placeholder 6, which makes 9 against a capacity of 8. The
    // placeholder is left out whole, never cut.
    size_t n = gamelog_scrub_fixed("ab bob", 6, out, 8);
    EXPECT_EQ(std::string(out, n), "ab ");
}

TEST_F(Scrub, AMatchMayReachPastTheStopButNoneStartsThere) {
    std::string out;
    // The name covers bytes 2 to 4 and starts before the stop at 3, so it is replaced whole. The
    // result 5 is where the unread input begins, and a caller must go on from there instead of
    // from 3.
    size_t at = gamelog_scrub_append_until("x bob y", 7, 3, out);
    EXPECT_EQ(out, "x <user>");
    EXPECT_EQ(at, 5u);
}

} // namespace
