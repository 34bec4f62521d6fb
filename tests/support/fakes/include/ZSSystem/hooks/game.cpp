#include "tests/support/fakes/include/ZSSystem/hooks/game.h"

#include "tests/support/fakes/fakes.h"

namespace zbtest::fake::sound {
namespace {
Game g_soundGame;
const ResetRegistration g_soundGameReset([] { g_soundGame = Game{}; });
} // namespace
Game& game() { return g_soundGame; }
} // namespace zbtest::fake::sound

using zbtest::fake::sound::game;

int zs_game_captain_count() { return int(game().captains.size()); }

ZSCaptainPlace zs_game_captain(int index) {
    if (index < 0 || index >= zs_game_captain_count()) return {};
    return game().captains[size_t(index)];
}

ZSCaptainPlace zs_game_active_captain() { return zs_game_captain(game().activeCaptain); }

bool zs_game_coop_split_view() { return game().coopSplitView; }

int zs_game_creature_view(Game::Creature* creature) {
    auto it = game().creatureViews.find(creature);
    return it == game().creatureViews.end() ? 0 : it->second;
}

bool zs_game_creature_in_movie(Game::Creature* creature) { return game().movieCreatures.count(creature) != 0; }

bool zs_game_story_clear_flag() { return game().storyClearFlag; }

int zs_game_movie_state() { return game().movieState; }

float zs_game_frame_seconds() { return game().frameSeconds; }

bool zs_game_listener_camera(int listener, float* distance, bool* special) {
    if (listener < 0 || listener > 1 || !game().cameras[listener].present) return false;
    *distance = game().cameras[listener].distance;
    *special = game().cameras[listener].special;
    return true;
}
