// A unit's spawn-point text is an outside file: a count it cannot hold stops
// the read with one line naming the file, and the points read before stay.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "Game/Cave/CaveInfo.h"
#include "Stream.h"
#include "tests/support/cave_text_writer.h"

namespace {

TEST(SpawnPoints, CountsTheTextCannotHoldAreRefused) {
    const std::string one = zbtest::writeSpawnPoints({{7, 10, 20, 30, 90, 5, 1, 2}});
    const std::string body = one.substr(one.find('\n') + 1);
    struct Case {
        std::string text;
        const char* why;
    } cases[] = {
        {"2000000000 " + body, "a count beyond what the text holds"},
        {"-1 " + body, "a negative count"},
        {"2 " + body, "the text ends early"},
        {"", "the text ends early"},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.text);
        Game::Cave::BaseGen root;
        std::string kept = zbtest::writeSpawnPoints({{0, -1, 0, 1, 0, 40, 2, 6}});
        RamStream first(kept.data(), int(kept.size()));
        first.mode = STREAM_MODE_TEXT;
        ASSERT_TRUE(root.read(first));
        RamStream s(c.text.data(), int(c.text.size()));
        s.mode = STREAM_MODE_TEXT;
        testing::internal::CaptureStdout();
        EXPECT_FALSE(root.read(s));
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(log, std::string("[Cave] layout.txt refused: ") + c.why + "\n");
        ASSERT_EQ(root.getChildCount(), 1);
        EXPECT_FLOAT_EQ(static_cast<Game::Cave::BaseGen*>(root.getChildAt(0))->mRadius, 40);
    }
}

} // namespace
