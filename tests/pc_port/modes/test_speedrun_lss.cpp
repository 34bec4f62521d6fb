// The personal best as a splits file.
#include <filesystem>

#include "tests/pc_port/modes/speedrun_fixture.h"

namespace {

// Turns personal best records into a splits file and checks both the XML text and what lands on
// disk. records() writes the record text into the test's directory and then has the module forget
// its records, so that the next export works from the new text. Without that second step, a later
// call in the same case could still see the earlier records.
class SpeedrunLss : public SpeedrunTest {
protected:
    void records(const std::string& text) {
        dir.write("records-pay-off-debt", text);
        speedrun_forget_records();
    }
};

TEST_F(SpeedrunLss, NamesAreEscapedAndSegmentsWithoutABestAreEmpty) {
    // Times are in milliseconds: 83004 becomes 00:01:23.0040000, and 360000000 becomes
    // 100:00:00.0000000, the hours running past two digits. Only Two has a best, so the other two
    // segments give the empty elements counted below.
    records(
        "pb=360000000|4|2026-01-01\nsplit=83004|A & \"B\" <c>'\nsplit=3723004|Two\n"
        "split=360000000|Three\nbest=1000|Two\n");
    char name[64] = {};
    ASSERT_TRUE(speedrun_export_lss(name, sizeof name));
    EXPECT_STREQ(name, "zibbet2-pay-off-debt.lss");
    const std::string text = file("zibbet2-pay-off-debt.lss");
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Run version=\"1.7.0\">\n", 0), 0u);
    EXPECT_NE(text.find("<CategoryName>Pay Off Debt</CategoryName>"), std::string::npos);
    EXPECT_NE(text.find("<Name>A &amp; &quot;B&quot; &lt;c&gt;&apos;</Name>"), std::string::npos);
    EXPECT_NE(text.find("<RealTime>00:01:23.0040000</RealTime>"), std::string::npos);
    EXPECT_NE(text.find("<GameTime>01:02:03.0040000</GameTime>"), std::string::npos);
    EXPECT_NE(text.find("<RealTime>100:00:00.0000000</RealTime>"), std::string::npos);
    EXPECT_NE(text.find("      <BestSegmentTime>\n        <RealTime>00:00:01.0000000</RealTime>"), std::string::npos);
    size_t empty = 0;
    for (size_t at = text.find("<BestSegmentTime />"); at != std::string::npos;
         at = text.find("<BestSegmentTime />", at + 1))
        ++empty;
    EXPECT_EQ(empty, 2u);
    EXPECT_NE(text.find("<Offset>00:00:00</Offset>\n  <AttemptCount>0</AttemptCount>"), std::string::npos);
    // 48 is the length of this ending: 14, 27 and 7 characters for its three lines.
    EXPECT_EQ(text.substr(text.size() - 48), "  </Segments>\n  <AutoSplitterSettings />\n</Run>\n");
}

// The file is well formed: every element opened is closed in order.
TEST_F(SpeedrunLss, TheFileNestsAsXml) {
    // The name is all markup characters: left unescaped, it would be pushed as an open tag and
    // never closed.
    records("pb=5|1|d\nsplit=5|<&>\n");
    const std::string text = speedrun_lss_text();
    std::vector<std::string> open;
    for (size_t at = text.find('<'); at != std::string::npos; at = text.find('<', at + 1)) {
        const size_t end = text.find('>', at);
        ASSERT_NE(end, std::string::npos);
        std::string tag = text.substr(at + 1, end - at - 1);
        if (tag[0] == '?' || tag.back() == '/') continue;
        if (tag[0] == '/') {
            ASSERT_FALSE(open.empty());
            EXPECT_EQ(open.back(), tag.substr(1));
            open.pop_back();
            continue;
        }
        // Attributes are cut off at the first space, so Run matches its closing tag.
        open.push_back(tag.substr(0, tag.find(' ')));
    }
    EXPECT_TRUE(open.empty());
}

TEST_F(SpeedrunLss, NothingToExportWritesNothingAndAFailedWriteKeepsTheOldFile) {
    // A personal best without splits has nothing to export.
    records("pb=5|1|d\n");
    EXPECT_FALSE(speedrun_export_lss(nullptr, 0));
    EXPECT_EQ(file("zibbet2-pay-off-debt.lss"), "<missing>");
    dir.write("zibbet2-pay-off-debt.lss", "old");
    records("pb=5|1|d\nsplit=5|x\n");
    // A directory sitting on the temporary name makes the write fail before the old file is
    // replaced.
    std::filesystem::create_directory(dir / "zibbet2-pay-off-debt.lss.tmp");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(speedrun_export_lss(nullptr, 0));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(file("zibbet2-pay-off-debt.lss"), "old");
}

} // namespace
