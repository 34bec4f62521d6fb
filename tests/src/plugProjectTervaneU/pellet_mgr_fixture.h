// The pellet managers over pellet lists read from config texts: numbers
// "number1" to "number20", one carcass, one fruit, treasures "gem" (unique)
// and "be_dama_yellow_l", equipment "key" and "boots" (unique). The play
// data is sized by those lists and a game system gives the mode.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Game/PlayData/BirthDeathMgr.h"
#include "Game/PlayData/GameStat.h"
#include "Game/GameSystem.h"
#include "Game/Pellets/PelletConfig.h"
#include "Game/Pellets/PelletInitArg.h"
#include "Game/Pellets/PelletKinds.h"
#include "Game/Pellets/PelletList.h"
#include "Game/Pellets/PelletMgr.h"
#include "Game/PlayData/PlayData.h"
#include "Stream.h"
#include "tests/support/pellet_config_writer.h"

namespace pellettest {

inline void readConfigs(Game::PelletConfigList& list, const std::vector<zbtest::PelletConfigBlock>& blocks) {
    std::string text = zbtest::pelletConfigText(blocks);
    RamStream stream(text.data(), int(text.size()));
    stream.mode = STREAM_MODE_TEXT;
    stream.tabDepth = 0;
    list.read(stream);
}

class PelletMgrFixture : public testing::Test {
protected:
    using Block = zbtest::PelletConfigBlock;

    void SetUp() override {
        lists = new Game::PelletList::Mgr(Game::PelletList::Mgr::Empty{});
        readConfigs(lists->lists[0], {Block("number1"), Block("number5"), Block("number10"), Block("number20")});
        readConfigs(lists->lists[1], {Block("beetle")});
        readConfigs(lists->lists[2], {Block("berry")});
        readConfigs(lists->lists[3], treasureBlocks());
        readConfigs(lists->lists[4], {Block("key"), Block("boots").set("unique", "yes")});
        Game::PelletList::mgr = lists;
        Game::playDataShape().treasures.clear();
        for (const Game::PelletConfig& c : lists->lists[3].configs) Game::playDataShape().treasures.push_back(c.name);
        Game::playDataShape().items = {"key", "boots"};
        Game::PlayData::destroyGlobalForTest();
        Game::gameSystem = &system;
        mgr = new Game::PelletMgr;
        mgr->createManagers();
        mgr->allocAll();
    }
    void TearDown() override {
        delete mgr;
        Game::PelletBirthBuffer::clear();
        forgetFieldCounts();
        Game::gameSystem = nullptr;
        Game::PlayData::destroyGlobalForTest();
        Game::playDataShape() = Game::PlayDataShape();
        Game::PelletList::mgr = nullptr;
        delete lists;
    }

    // The Zibbis a case births go with their pool, never killed: the field's
    // counts and the floor's deaths forget them with the game system, as a
    // new section's system would, so that the next case starts on none.
    static void forgetFieldCounts() {
        Game::GameStat::clearAll();
        Game::DeathMgr::clear();
    }

    // The treasure list; a derived fixture gives its own.
    virtual std::vector<Block> treasureBlocks() {
        return {Block("gem").set("unique", "yes"), Block("be_dama_yellow_l"), Block("flower_red")};
    }
    void setMode(int mode) { system.mMode = mode; }
    // Records a treasure (kind 3) or equipment (kind 4) config as collected.
    void collect(int kind, int index) { Game::playData().mFirstMemory->markCollected(kind, index); }
    static Game::PelletInitArg argOf(int kind, const char* name, int index) {
        Game::PelletInitArg arg;
        arg.kind = uint8_t(kind);
        arg.name = name;
        arg.configIndex = index;
        return arg;
    }

    Game::GameSystem system{nullptr};
    Game::PelletList::Mgr* lists = nullptr;
    Game::PelletMgr* mgr = nullptr;
};

// The same managers for a plain test of another module: set up while it
// lives.
struct ScopedPelletMgrs : PelletMgrFixture {
    ScopedPelletMgrs() { SetUp(); }
    ~ScopedPelletMgrs() override { TearDown(); }
    void TestBody() override {}
};

} // namespace pellettest
