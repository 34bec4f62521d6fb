// The game core's sections, as the root menu asks for them.
#include "Game/SingleGameSection.h"
#include "Game/MoviePlayer.h"
#include "Game/VsGameSection.h"
#include "hooks/game.h"

Section* game_make_section(GameSectionKind kind, QKRHeap* parentHeap) {
    switch (kind) {
    case GameSectionKind::Story: return new Game::SingleGameSection(parentHeap);
    case GameSectionKind::Challenge: return new Game::VsGameSection(parentHeap, false);
    case GameSectionKind::Versus: return new Game::VsGameSection(parentHeap, true);
    }
    return nullptr;
}

bool game_cutscene_plays() { return Game::moviePlays(); }
