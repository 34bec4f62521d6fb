/*
 * Answers the sound library's questions about the game from one record that a test fills through
 * game(). Creatures serve only as lookup keys, and one without an entry gets a fixed default, so a
 * test registers just those it cares about. The lookups use find and count, so asking about a
 * creature does not add it.
 */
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
    // An index outside the list, such as 2 with two captains, gives a value-initialised place
    // instead of reading past the end.
    if (index < 0 || index >= zs_game_captain_count()) return {};
    return game().captains[size_t(index)];
}

// The default activeCaptain of -1 fails the range check in zs_game_captain, so no active captain
// yields the empty place.
ZSCaptainPlace zs_game_active_captain() { return zs_game_captain(game().activeCaptain); }

bool zs_game_coop_split_view() { return game().coopSplitView; }

int zs_game_creature_view(Game::Creature* creature) {
    auto it = game().creatureViews.find(creature);
    return it == game().creatureViews.end() ? 0 : it->second;
}

pc_vec3 zs_game_creature_position(Game::Creature* creature) {
    auto it = game().creaturePositions.find(creature);
    return it == game().creaturePositions.end() ? pc_vec3{} : it->second;
}

bool zs_game_creature_in_movie(Game::Creature* creature) { return game().movieCreatures.count(creature) != 0; }

int zs_game_zibbi_kind(Game::Creature* creature) {
    auto it = game().zibbiKinds.find(creature);
    return it == game().zibbiKinds.end() ? -1 : it->second;
}

bool zs_game_captain_plays_creature(int index) { return game().creatureCaptains.count(index) != 0; }

void zs_game_visit_actor_sounds(ZSActorSoundVisit visit, void* context) {
    // The list is walked in place and each entry is dereferenced: it must hold no null, and the
    // visitor must not add or remove entries.
    for (ZSM::Creature* object : game().actorSounds) visit(*object, context);
}

bool zs_game_creature_sound_culled(Game::Creature* creature) { return game().culledCreatures.count(creature) != 0; }

void zs_game_creature_anim(Game::Creature* creature, float* frame, float* speed) {
    auto it = game().creatureAnims.find(creature);
    *frame = it == game().creatureAnims.end() ? 0.0f : it->second.first;
    *speed = it == game().creatureAnims.end() ? 0.0f : it->second.second;
}

bool zs_game_story_clear_flag() { return game().storyClearFlag; }

int zs_game_movie_state() { return game().movieState; }

float zs_game_frame_seconds() { return game().frameSeconds; }

bool zs_game_listener_camera(int listener, float* distance, bool* special) {
    // The range test comes first, so cameras is indexed only with 0 or 1. On false, distance and
    // special keep the caller's values.
    if (listener < 0 || listener > 1 || !game().cameras[listener].present) return false;
    *distance = game().cameras[listener].distance;
    *special = game().cameras[listener].special;
    return true;
}

ZSChorusWalk zs_game_chorus_walk() { return game().chorusWalk; }

bool zs_game_creature_walking(Game::Creature* creature) { return game().walkers.count(creature) != 0; }

int zs_game_zibbi_formation_slot(Game::Creature* creature) {
    auto it = game().formationSlots.find(creature);
    // The default is -1 because 0 can be a registered slot.
    return it == game().formationSlots.end() ? -1 : it->second;
}

bool zs_game_tick_frame() { return game().tickFrame; }
