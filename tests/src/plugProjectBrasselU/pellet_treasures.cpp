/*
 * Keeps one hand-driven test fixture in a function-local static, so makeTreasures must run before
 * collectTreasure, which dereferences the holder unchecked.
 */
#include "tests/src/plugProjectBrasselU/pellet_treasures.h"

#include <memory>

#include "tests/src/plugProjectTervaneU/pellet_mgr_fixture.h"

namespace bftest {

namespace {

// The pellet tests' fixture, set up and torn down by hand.
struct Treasures : pellettest::PelletMgrFixture {
    // Pure virtual in gtest's Test; without this empty body make_unique could not instantiate the
    // struct.
    void TestBody() override {}
    using PelletMgrFixture::collect;
    using PelletMgrFixture::SetUp;
    using PelletMgrFixture::TearDown;
};

std::unique_ptr<Treasures>& treasures() {
    static std::unique_ptr<Treasures> made;
    return made;
}

} // namespace

void makeTreasures() {
    treasures() = std::make_unique<Treasures>();
    treasures()->SetUp();
}

void collectTreasure(int index) { treasures()->collect(3, index); }

// Without a fixture, as on a second call, this does nothing.
void dropTreasures() {
    if (!treasures()) return;
    treasures()->TearDown();
    treasures().reset();
}

} // namespace bftest
