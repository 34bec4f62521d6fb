/*
 * Holds one pellet manager fixture outside the test runner, so that plain functions can set it up,
 * mark treasures collected and tear it down. makeBossTreasures has to come before
 * collectBossTreasure, which uses the held fixture directly; dropBossTreasures does nothing when
 * none is held.
 */
#include "tests/src/plugProjectBrasselU/bigtreasure_pellets.h"

#include <memory>

#include "tests/src/plugProjectTervaneU/pellet_mgr_fixture.h"

namespace bttest {

namespace {

struct Treasures : pellettest::PelletMgrFixture {
    explicit Treasures(std::vector<std::string> names_) : names(std::move(names_)) {}
    // The empty body only makes the fixture a concrete class that can be constructed by hand.
    void TestBody() override {}
    std::vector<Block> treasureBlocks() override {
        std::vector<Block> blocks;
        for (const std::string& n : names) {
            blocks.emplace_back(n);
            if (n == "gem") blocks.back().set("unique", "yes");
        }
        return blocks;
    }
    using PelletMgrFixture::collect;
    using PelletMgrFixture::SetUp;
    using PelletMgrFixture::TearDown;
    std::vector<std::string> names;
};

std::unique_ptr<Treasures>& treasures() {
    static std::unique_ptr<Treasures> made;
    return made;
}

} // namespace

void makeBossTreasures(const std::vector<std::string>& names) {
    treasures() = std::make_unique<Treasures>(names);
    treasures()->SetUp();
}

void collectBossTreasure(int index) { treasures()->collect(3, index); }

void dropBossTreasures() {
    if (!treasures()) return;
    treasures()->TearDown();
    treasures().reset();
}

std::vector<bool> bossTreasureUse() {
    std::vector<bool> use;
    Game::BasePelletMgr* m = Game::PelletZudarur::mgr;
    // With no manager the loop ends at once and the list comes back empty.
    for (int i = 0; m && i < m->getConfigCount(); ++i) use.push_back(m->isUsed(i));
    return use;
}

} // namespace bttest
