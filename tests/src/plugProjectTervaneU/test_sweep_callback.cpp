// The sweep-and-prune pair callback reaches the first creature of a pair with
// the second.
#include <gtest/gtest.h>

#include "Game/CellObject.h"
#include "SweepPrune.h"

namespace {

struct Recorder : Game::CellObject {
    void onSweepPair(Game::CellObject* other) override { seen = other; }
    Game::CellObject* seen = nullptr;
};

TEST(SweepCallback, TheFirstCreatureHearsOfTheSecond) {
    Recorder a, b;
    Game::CellObject plain;
    SweepCallback callback;
    callback.invoke(&a.sweepObject, &b.sweepObject);
    EXPECT_EQ(a.seen, &b);
    EXPECT_EQ(b.seen, nullptr);
    callback.invoke(&plain.sweepObject, &a.sweepObject); // the empty default
    EXPECT_EQ(a.seen, &b);
}

} // namespace
