// Story play in a cave of a given identifier, for the bosses whose special
// caves change them; the game system is put back afterwards.
#pragma once

#include <cstdint>

#include "Game/Sections/BaseGameSection.h"
#include "Game/GameSystem.h"

namespace bosstest {

struct CaveSection : Game::BaseGameSection {
    uint32_t getCaveID() override { return caveID; }
    uint32_t caveID = kNoCaveId;
};

struct StoryCave {
    explicit StoryCave(uint32_t caveID) : system(&section) {
        section.caveID = caveID;
        system.mMode = Game::GAME_MODE_STORY;
        system.mIsInCave = true;
        system.mSection = &section;
        Game::gameSystem = &system;
    }
    ~StoryCave() { Game::gameSystem = nullptr; }
    StoryCave(const StoryCave&) = delete;
    StoryCave& operator=(const StoryCave&) = delete;

    CaveSection section;
    Game::GameSystem system;
};

} // namespace bosstest
