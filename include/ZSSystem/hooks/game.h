// What the sound layer asks of the game core (src/plugProjectTervaneU): where
// the captains stand, whether co-op play shows both captains in their own
// views, which view a creature is nearest to, whether it is in view and
// where its animation stands, and the story's clear flag that sequence data
// may ask for.
#pragma once

#include "pc_port/bramlow_stubs/pc_mtx.h"

namespace Game {
class Creature;
}
namespace ZSM {
class Creature;
}

// One captain of the captain pool as the listener choice sees him.
struct ZSCaptainPlace {
    bool present = false; // the pool slot holds a captain
    bool alive = false;
    float x = 0.0f, y = 0.0f, z = 0.0f;
};

// The size of the captain pool (0 without a captain manager) and the
// captain in slot `index` of it.
int zs_game_captain_count();
ZSCaptainPlace zs_game_captain(int index);
// The captain the player steers now; `present` false when there is none.
ZSCaptainPlace zs_game_active_captain();
// True while co-op story play shows both captains, each in his own view.
bool zs_game_coop_split_view();
// The view (0 or 1) nearest to the creature in two-player split screen.
int zs_game_creature_view(Game::Creature* creature);
// Whether the creature takes part in the playing cutscene: it acts in it
// or its motion is locked to it.
bool zs_game_creature_in_movie(Game::Creature* creature);
// Bit 0 of the story's clear flags (the first debt paid off).
bool zs_game_story_clear_flag();

// The cutscene player's state (0 while no cutscene plays), -1 without a
// player.
int zs_game_movie_state();
// The seconds the last game frame took.
float zs_game_frame_seconds();
// Play camera `listener`'s distance from its look-at point and its
// listener flag; false while the game has no such camera.
bool zs_game_listener_camera(int listener, float* distance, bool* special);

// Where the creature stands (a creature of a music director's list).
pc_vec3 zs_game_creature_position(Game::Creature* creature);
// Whether the creature is out of view for its sounds (its last
// level-of-detail pass; an enemy's own flag as well).
bool zs_game_creature_sound_culled(Game::Creature* creature);
// The frame and speed of the creature's current animation; both 0 for a
// creature without one.
void zs_game_creature_anim(Game::Creature* creature, float* frame, float* speed);
// The colour kind of a Zibbi (-1 for any other creature).
int zs_game_zibbi_kind(Game::Creature* creature);
// Whether captain `index` (0 or 1) is played by a creature model.
bool zs_game_captain_plays_creature(int index);
// Calls `visit` with the sound object of every captain of the pool and of
// every living Zibbi, captains first.
using ZSActorSoundVisit = void (*)(ZSM::Creature& object, void* context);
void zs_game_visit_actor_sounds(ZSActorSoundVisit visit, void* context);

// The squad's walk as the Zibbi chorus follows it: whether some captain
// walks (faster than 10), the captain the player steers (his index, -1 for
// none), whether his squad holds exactly 20 Zibbis of each of the colours
// 0 to 4, and his formation's slot count.
struct ZSChorusWalk {
    bool captainWalking = false;
    int activeIndex = -1;
    bool fullSquad = false;
    int formationSlots = 0;
};
ZSChorusWalk zs_game_chorus_walk();
// Whether the creature walks: a Zibbi in formation (its formation action,
// faster than 20), a captain faster than 10. A Zibbi's slot in the formation
// (-1 while it runs another action).
bool zs_game_creature_walking(Game::Creature* creature);
int zs_game_zibbi_formation_slot(Game::Creature* creature);
// Whether a game tick falls on this frame.
bool zs_game_tick_frame();
