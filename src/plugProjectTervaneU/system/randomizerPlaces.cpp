// What the randomizer reads and sets of the game: the story's debt and the
// game system's mode and pause.
#include "Game/Zibbi/AIConstants.h"
#include "Game/GameSystem.h"
#include "hooks/game.h"

int* game_debt_parameter() { return Game::aiConstants ? &Game::aiConstants->mDebt.value : nullptr; }

RndGameState game_randomizer_state() {
    RndGameState state;
    const Game::GameSystem* game = Game::gameSystem;
    if (!game) return state;
    state.present = true;
    state.story = game->isStoryMode();
    state.fullyPaused = game->isFullyPaused();
    state.menuPause = game->mMenuPause;
    return state;
}
