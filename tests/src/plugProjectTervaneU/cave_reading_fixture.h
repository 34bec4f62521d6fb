// The cave reader's tests: two pellet lists (treasures and items) for its
// look-ups, put back after each case, and a cave definition read from text.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Game/Cave/CaveInfo.h"
#include "Game/Pellets/PelletList.h"
#include "Stream.h"

namespace zbtest {

// Gives a cave definition the pellet names it may look up and parses it from a string. A derived
// case passes its treasure and item names to the constructor; SetUp builds the two lists from them
// and publishes the manager through the global pointer, which must happen before read is called.
// TearDown clears that pointer before deleting the manager, so it never points at a freed one.
class CaveReadingTest : public testing::Test {
protected:
    CaveReadingTest(std::vector<std::string> treasures, std::vector<std::string> items)
        : treasures_(std::move(treasures)), items_(std::move(items)) {}
    void SetUp() override {
        pellets_ = new Game::PelletList::Mgr(Game::PelletList::Mgr::Empty{});
        fill(pellets_->lists[Game::PelletList::kTreasure], treasures_);
        fill(pellets_->lists[Game::PelletList::kItem], items_);
        Game::PelletList::mgr = pellets_;
    }
    void TearDown() override {
        Game::PelletList::mgr = nullptr;
        delete pellets_;
    }

    // An entry's index is its place in the names, so the second name gets index 1; no names leave
    // an empty list.
    static void fill(Game::PelletConfigList& list, const std::vector<std::string>& names) {
        list.count = int(names.size());
        list.configs.resize(names.size());
        for (size_t i = 0; i < names.size(); ++i) {
            list.configs[i].name = names[i];
            list.configs[i].index = int16_t(i);
        }
    }

    bool read(Game::Cave::CaveInfo& cave, std::string text) {
        // The stream is given a pointer into this string, so the text is moved into a member first
        // and its bytes stay in place until the next read.
        text_ = std::move(text);
        RamStream s(text_.data(), int(text_.size()));
        s.mode = STREAM_MODE_TEXT;
        return cave.read(s, "caveinfo.txt");
    }

    std::vector<std::string> treasures_, items_;
    Game::PelletList::Mgr* pellets_ = nullptr;
    std::string text_;
};

} // namespace zbtest
