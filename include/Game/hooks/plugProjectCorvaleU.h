// What the map and the headset quirks (src/plugProjectTervaneU) ask of the
// game lights (src/plugProjectCorvaleU): the section's light manager reads a
// course's light file from a text stream, and tells where its main light
// (the sun) stands; the map's farm models go to the farm manager. And what
// the creatures, Zibbis and captains ask of the enemy framework there: the
// section's living enemies, the enemy info
// table's names, and of one enemy (a creature whose kind is the enemy kind)
// its type id, its life and the answers its species gives them.
#pragma once

#include <cstdint>

#include "Vector3.h"

class CNode;
class Graphics;
class Stream;

class Camera;
class LightMgr;
class Viewport;

namespace Game {
class TimeMgr;
class Creature;
class EnemyBase;
class GameLightMgr;
class GameLightEventNode;
class GenObjectFactory;
class InteractAttack;
class InteractHipdrop;
class InteractPress;
class InteractFlyCollision;
class InteractDrop;
class InteractEarthquake;
class InteractBomb;
class InteractDope;

// Enemy type ids of the info table that the Zibbis' and captains' actions
// ask about.
enum EnemyTypeID : int {
    kEnemyFuefuki = 41,
    kEnemyDamagumo = 56,
    kEnemyHoudai = 66,
    kEnemyLeafDerede = 67,
    kEnemyBigFoot = 69,
};
} // namespace Game
namespace Game::Farm {
class Obstacle;
}
namespace Game::ItemDownFloor {
class Item;
}
class CarryInfoList;

// The section's light manager, made in the current heap with its name and
// the time manager as its clock, and hung under `parent` (none without one).
// Its camera weights the events bound to a distance; it leaves the debug tree
// before its heap goes.
Game::GameLightMgr* game_light_create(const char* name, Game::TimeMgr* clock, CNode* parent);
void game_light_set_camera(Game::GameLightMgr& lights, Camera* camera);
// The manager as its light-manager base: its ambient colour and lights, as
// the particles' tint reads them.
LightMgr* game_light_base(Game::GameLightMgr& lights);
void game_light_detach(Game::GameLightMgr& lights);

// False when the file was refused (one log line; the lights keep what they
// had).
bool game_light_load_settings(Game::GameLightMgr& lights, Stream& stream);

// Answers false to stop the walk.
using GameEnemyVisit = bool (*)(Game::Creature& enemy, void* context);
// Every living enemy of the section's species managers (only the manager of
// that managing type unless it is -1), managers in list order, each in pool
// order; false when `visit` stopped the walk, true when it went through
// (also when there is no section).
bool game_enemies_walk(int mgrType, GameEnemyVisit visit, void* context);
// The living enemies of every species manager in the walk's order, written
// to `out` while there is room (`capacity` pointers); answers how many there
// are, so a caller with too little room can call again with enough. One
// call for a whole search that only asks questions, instead of one each.
int game_enemies_collect(Game::Creature** out, int capacity);
// The enemy info table: the id of a name (ignoring case) among the rows with
// a flag of the mask, -1 when none; the name of an id, null when none; and
// whether a row has exactly this name.
int game_enemy_info_id(const char* name, int mask);
const char* game_enemy_info_name(int typeID, int mask);
bool game_enemy_info_has_name(const char* name);

// The enemy's type id in the info table.
int game_enemy_type_id(Game::Creature& enemy);
// Alive with life left: what a Zibbi held inside it waits on.
bool game_enemy_has_life(Game::Creature& enemy);
// A whistling enemy that has let its followers go.
bool game_enemy_releases_followers(Game::Creature& enemy);
// The pellet the enemy holds (a Pellet Blossom's on its flower); none.
Game::Creature* game_enemy_held_pellet(Game::Creature& enemy);
// A Pom's colour (4 white, 3 black); -1 for every other kind.
int game_enemy_pom_colour(Game::Creature& enemy);
// The enemy's life set outright (a developer's test holds a target alive).
void game_enemy_set_life(Game::Creature& enemy, float life);
// Whether the section's general enemy manager has been made.
bool game_enemy_mgr_exists();
// Whether an idle captain may watch it, and walks round it while he does.
bool game_enemy_idle_watchable(Game::Creature& enemy);
bool game_enemy_circled_when_watched(Game::Creature& enemy);
// A carcass's enemy drawn up into its goal plays its motion at that speed.
void game_enemy_set_anim_speed(Game::Creature& enemy, float speed);
// The position of the light named "メインライト"; false without one.
bool game_light_main_position(Game::GameLightMgr& lights, float* out);
// The section's frame step of its lights, and the lights placed for the
// viewport a captain's view fills.
void game_light_update(Game::GameLightMgr& lights);
// The enemy generator object's kind ("teki"), the first the generator
// object registry holds.
void game_register_enemy_gen_kind(Game::GenObjectFactory& factory);
// `count` more enemies of the type reserved with the section's general enemy
// manager, so their pools are sized for them; nothing without one.
void game_enemy_reserve(int typeID, int count);
// One enemy of the type born at `at` facing `faceDir` and initialised; with
// a lifetime above 0 it leaves once its age passes it. Null without a
// manager or a free enemy.
Game::Creature* game_enemy_birth(int typeID, const Vector3f& at, float faceDir, float lifetime);
// The sunset cutscene's night at the ship: day-end kinds already met come
// out within `radius` of `centre`. At the take-off the day ends for the
// enemies: the day-end kinds are put away and the others stop counting in
// the statistics. Both do nothing without a general enemy manager.
void game_enemies_come_out_at_night(const Vector3f& centre, float radius);
void game_enemies_day_ends();
// One enemy of a cave room born as game_enemy_birth does, without a
// lifetime, carrying the treasure or equipment of `treasureCode` (0 none)
// and dropping it the way `dropType` says.
Game::Creature* game_enemy_birth_carrying(int typeID, const Vector3f& at, float faceDir, int treasureCode,
                                          int dropType);
// A light event (a cave entrance's fog) started with its flags, targets,
// seven values (colour, fade-in, fade-out, fog start, fog end), the point it
// follows and its radius; null when all run. A started event is released by
// its handle: it fades out and ends.
Game::GameLightEventNode* game_light_start_event(Game::GameLightMgr& lights, uint8_t flags, uint8_t targets,
                                                 const float (&values)[7], Vector3f* position, float radius);
void game_light_release_event(Game::GameLightEventNode* event);
void game_light_set_view(Game::GameLightMgr& lights, Viewport* viewport);

// What an interaction does to the enemy it reaches (each kind's `actEnemy`):
// true when it took effect. The attack may write its scaled damage back.
bool game_enemy_act_attack(Game::EnemyBase& enemy, Game::InteractAttack& attack);
bool game_enemy_act_hipdrop(Game::EnemyBase& enemy, Game::InteractHipdrop& hipdrop);
bool game_enemy_act_press(Game::EnemyBase& enemy, Game::InteractPress& press);
bool game_enemy_act_fly_collision(Game::EnemyBase& enemy, Game::InteractFlyCollision& bump);
bool game_enemy_act_drop(Game::EnemyBase& enemy, Game::InteractDrop& drop);
bool game_enemy_act_earthquake(Game::EnemyBase& enemy, Game::InteractEarthquake& quake);
bool game_enemy_act_bomb(Game::EnemyBase& enemy, Game::InteractBomb& bomb);
bool game_enemy_act_dope(Game::EnemyBase& enemy, Game::InteractDope& spray);
// The overworld map's farms: a new farm manager with the model flags becomes
// the current one, then each farm model resource of the course (its size in
// bytes) is handed to it in order.
void game_farm_mgr_create(int modelFlags);
void game_farm_mgr_add_farm(void* resource, uint32_t size);
// The story's stage set-up: in a cave the farms are forgotten; on the surface
// the farm manager, when there is one, joins the game system's managers and
// the section's tree. Its clear takes it out of both again; false when there
// is no farm manager.
void game_farm_mgr_join_stage(bool inCave);
bool game_farm_mgr_leave_stage();
// The encyclopedia's specimens go with their heap: the farms drop every
// plant and obstacle first. Its world heap takes the farm manager its map
// made, which the game then forgets.
void game_farm_mgr_clean_up();
void game_farm_mgr_forget();
// A plant joins the nearest farm, whose ground withers and revives it;
// nothing without farms.
void game_farm_add_plant(Game::Creature* plant);

// A blight rock joins the nearest farm as an obstacle of that reach whose
// withering circle is `power` of it; null without farms. Breaking the rock
// down sets a smaller power; null changes nothing.
Game::Farm::Obstacle* game_farm_add_obstacle(Game::Creature* object, float reach, float power);
void game_farm_set_obstacle_power(Game::Farm::Obstacle* obstacle, float power);

// A down floor's weight pop-up: registered with the section's carry-info
// manager, which asks the floor what it shows (null without a manager or a
// free entry); told to disappear, it sinks from where it was last.
CarryInfoList* game_carry_info_appear_floor(Game::ItemDownFloor::Item& floor);
void game_carry_info_disappear(CarryInfoList* info);
// A money pop-up of `amount` at `position` (a treasure's worth taken in at
// the ship or the pod); nothing without a carry-info manager or a free
// entry.
void game_carry_info_appear_money(const Vector3f& position, int amount);

// A farm's growth (positive) or withering (negative) power.
bool game_enemy_act_farm(Game::EnemyBase& enemy, Game::Creature* farm, float power);

// The encyclopedia viewer's area parameters (src/plugProjectTervaneU's
// viewer state asks): a new tree in the current heap read from the area
// archive's "setting.ini" (a null archive or a missing file stops the game),
// and its deletion.
namespace Game::IllustratedBook {
class EnemyTexMgr;
class Parms;
struct EntrySetting;
struct SkyColours;
} // namespace Game::IllustratedBook
class QKRArchive;
Game::IllustratedBook::Parms* game_zukan_parms_read(QKRArchive* archive);
void game_zukan_parms_delete(Game::IllustratedBook::Parms* parms);
// The current sky and glow colours from the day clock, once a frame.
void game_zukan_parms_update_colours(Game::IllustratedBook::Parms* parms, Game::IllustratedBook::SkyColours& out);
// A creature kind's (0..101) or a treasure entry's setting; false outside
// the entries. Reading a position index above 9 rewrites it to 0.
bool game_zukan_creature_entry(Game::IllustratedBook::Parms* parms, int kind, Game::IllustratedBook::EntrySetting& out);
bool game_zukan_treasure_entry(Game::IllustratedBook::Parms* parms, int entry,
                               Game::IllustratedBook::EntrySetting& out);

// The encyclopedia's creature specimen (the viewer state asks): opening
// makes a new general enemy manager the section's (one already there stops
// the game); a birth on it reserves `count` (8 bits) of the kind, with five butterflies when `swarm` is set, their managers
// made on an enemy heap of 1024000 bytes, and the group born in its disc
// round `at` (range and spacing as the area's entry gives them). The first
// creature is answered; a failed birth stops the game. Clearing kills them
// all and deletes the manager; spraying petrifies every one.
struct GameZukanBirth {
    int kind = 0;
    int count = 1;
    float at[3] = {0.0f, 0.0f, 0.0f};
    float range = 0.0f;
    float spacing = 35.0f;
    bool swarm = false;
};
void game_zukan_open_creatures();
Game::Creature* game_zukan_birth_creatures(const GameZukanBirth& birth);
bool game_zukan_has_creatures();
void game_zukan_clear_creatures();
void game_zukan_spray_creatures();
// The creature icons of the encyclopedia's lists, made and loaded in the
// current heap (a missing icon archive or dummy icon stops the game).
Game::IllustratedBook::EnemyTexMgr* game_zukan_load_creature_icons();

// The stage's managers of the enemy framework, made in the stage's heap by
// the section's memory set-up: the life gauges and the carry-count pop-ups
// (that many) with their resources, and the general enemy manager, which
// joins the game system's list and the section's parameter tree under
// `hioRoot`. Before the stage's heap goes, the release takes the enemy
// manager off both and leaves all three singletons null (their memory goes
// with the heap).
void game_life_gauge_mgr_create();
void game_carry_info_mgr_create(int popUps);
void game_general_enemy_mgr_create(CNode* hioRoot);
void game_stage_enemy_mgrs_release();
// A new cave floor's or course's enemy heap: the general enemy manager makes the species
// managers of what the floor reserved in a heap of the game mode's size for
// that many views, with their parameter archive, and each sets up its type
// resources; nothing without a manager.
void game_stage_enemy_heap_create(uint8_t viewCount);

// The light manager's fog for the camera of the graphics object's current
// viewport, and the fog off (its colour kept): the section switches it
// around a viewport's particles and its projected shadows.
void game_light_fog_set(Game::GameLightMgr& lights, Graphics& g);
void game_light_fog_off(Game::GameLightMgr& lights);
// The frame's step of the same overlays, after the shadows': the gauges ask
// their enemies for their life and run down, the pop-ups rise or sink; each
// when its manager exists.
void game_stage_overlays_update();
// A viewport's overlays after its particles: the enemies' life gauges, then
// the carry-count pop-ups, each when its manager exists.
void game_stage_overlays_draw(Graphics& g);
