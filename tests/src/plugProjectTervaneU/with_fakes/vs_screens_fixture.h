// The two-player and challenge section's states over the fakes of the 2D
// facade and of the select and result scenes: each screen's open is seen
// there and each answer is what the test sets there.
#pragma once

#include "Game/Movie/MoviePlayer.h"
#include "Game/Sections/VsGameStates.h"
#include "Game/hooks/overlays.h"
#include "tests/src/plugProjectTervaneU/vs_states_fixture.h"
#include "tests/support/fakes/fakes.h"
#include "tests/support/fakes/include/Game/hooks/overlays.h"
#include "tests/support/fakes/include/Game/hooks/plugProjectHalvickU.h"
#include "tests/support/fakes/include/hooks/game2d.h"

namespace vstest {

struct ScreensCase : VsStates {
    void SetUp() override {
        zbtest::fake::reset_all();
        VsStates::SetUp();
    }
    // The title state's three steps to the stage select, the captains
    // screen it opens on the way left at once, going on.
    void passTitle(VsGameSection& section) {
        auto& captains = zbtest::fake::game::overlayScreens().captains;
        captains.open = false;
        captains.result = kOverlayGoOn;
        for (int i = 0; i < 3; ++i) section.fsm->exec(&section);
    }
    static zbtest::fake::sysVTU::Game2D& game2d() { return zbtest::fake::sysVTU::game2d(); }
    static zbtest::fake::game::SelectScreens& selects() { return zbtest::fake::game::selectScreens(); }
};

// The play state with the world's update left out.
struct PlayCase : ScreensCase {
    void SetUp() override {
        ScreensCase::SetUp();
        Game::VsGame::GameState::resetWinTalliesForTest();
    }
    Game::VsGame::GameState* enterPlay(Game::VsGameSection& section) {
        section.fsm = new Game::VsGame::FSM;
        section.fsm->init(&section);
        section.fsm->start(&section, Game::VsGame::FSM::kGame, nullptr);
        return static_cast<Game::VsGame::GameState*>(section.mCurrentState);
    }
};

// A challenge floor in play with a hole and the cutscene player.
struct HoleCase : PlayCase {
    void SetUp() override {
        PlayCase::SetUp();
        setMode(Game::GAME_MODE_CHALLENGE_1P);
        Game::moviePlayer = &movies;
        play = enterPlay(section);
    }
    void TearDown() override {
        Game::moviePlayer = nullptr;
        PlayCase::TearDown();
    }
    Game::VsGameSection section{false};
    Game::MoviePlayer movies;
    Game::VsGame::GameState* play = nullptr;
    Game::ItemHole::Item hole;
};

} // namespace vstest
