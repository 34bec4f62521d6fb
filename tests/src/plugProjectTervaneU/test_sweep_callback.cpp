// The sweep-and-prune pair callback reaches the first creature of a pair with
// the second.
#include <gtest/gtest.h>

#include "SweepPrune.h"
#include "tests/support/test_cell_object.h"

namespace {

struct Recorder : zbtest::TestCellObject {
    void onSweepPair(Game::CellObject* other) override { seen = other; }
    Game::CellObject* seen = nullptr;
};

TEST(SweepCallback, TheFirstCreatureHearsOfTheSecond) {
    Recorder a, b;
    zbtest::TestCellObject plain;
    SweepCallback callback;
    callback.invoke(&a, &b);
    EXPECT_EQ(a.seen, &b);
    EXPECT_EQ(b.seen, nullptr);
    callback.invoke(&plain, &a); // the empty default
    EXPECT_EQ(a.seen, &b);
}

} // namespace
