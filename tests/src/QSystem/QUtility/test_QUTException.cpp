#include <string>

#include <gtest/gtest.h>

#include "QSystem/QUtility/QUTException.h"
#include "tests/support/child_process.h"

using zbtest::run_forked;

TEST(QUTExceptionPanic, PrintsOnBothStreamsAndAborts) {
    auto r = run_forked([] {
        QUTException::panic("src/game/thing.cpp", 42, "bad %s %d", "value", 7);
        return 0;
    });
    EXPECT_TRUE(r.aborted());
    const std::string line = "[PC Port] PANIC: bad value 7 in \"src/game/thing.cpp\" on line 42\n";
    EXPECT_EQ(r.err.substr(0, line.size()), line);
    EXPECT_EQ(r.out, line);
}

TEST(QUTExceptionPanic, PlainMessageIsPrintedUnchanged) {
    auto r = run_forked([]() -> int { QUTException::panic("a.cpp", 1, "Z2Assert"); });
    EXPECT_TRUE(r.aborted());
    EXPECT_EQ(r.out, "[PC Port] PANIC: Z2Assert in \"a.cpp\" on line 1\n");
}

TEST(QUTExceptionPanic, LongMessageIsCutAt254Characters) {
    const std::string text(300, 'x');
    auto r = run_forked([&]() -> int { QUTException::panic("long.cpp", 300, "%s", text.c_str()); });
    EXPECT_TRUE(r.aborted());
    EXPECT_EQ(r.out, "[PC Port] PANIC: " + std::string(254, 'x') + " in \"long.cpp\" on line 300\n");
    EXPECT_EQ(r.err.substr(0, r.out.size()), r.out);
}
