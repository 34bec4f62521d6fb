// What the room map (src/plugProjectTervaneU) asks of the cave floor
// generator (src/plugProjectBrasselU): to grow a floor from the floor's map
// units and to hand each placed unit over as a room. The generator answers
// through the room map's CaveFloorReceiver, so neither module names the
// other's classes. And what the shadow manager there asks of the shadow
// cylinders: its two volume drawers.
#pragma once

#include "Vector3.h"

#include <cstdint>

class QUTTexture;

namespace Game {

class CylinderBase;
class MapUnitInterface;
struct ShadowParms;
class ObjectLayoutInfo;
class RoomLink;

namespace Cave {
class EditMapSet;
class FloorInfo;
} // namespace Cave

// The room map's side of the hand-over.
class CaveFloorReceiver {
public:
    virtual ~CaveFloorReceiver() {}

    // Once per placed unit, in placed order, right after generation: the
    // room map loads the unit of that name.
    virtual void useUnit(const char* unitName) = 0;
    // The number of rooms to come, before the first receiveRoom.
    virtual void allocRooms(int count) = 0;
    // Room `index`: its unit, its centre in cells (x along world x, y along
    // world z), its turn in quarter steps, its door links (a root RoomLink,
    // one child per door) and its objects. The receiver owns `links` and
    // `objects`; the objects' nodes stay valid while the generator lives.
    virtual void receiveRoom(int index, const char* unitName, float centreX, float centreY, int rotation,
                             RoomLink* links, ObjectLayoutInfo* objects) = 0;
    // The two captains' start positions (the same one twice outside the
    // two-player battle).
    virtual void receiveStartPositions(const Vector3f& first, const Vector3f& second) = 0;
    // The unit's radar picture, once its resources are loaded; null when it
    // has none.
    virtual QUTTexture* getUnitTexture(const char* unitName) = 0;
};

} // namespace Game

// Generates the floor and tells the receiver which units it uses. The
// generator replaces any earlier one. `floor` may be null (two rooms and
// nothing on them); `editMapSet` (a two-player pre-made layout set) may be
// null. Draws from pc_rand only.
void cave_gen_create(Game::CaveFloorReceiver& roomMap, Game::MapUnitInterface* units, int unitCount,
                     Game::Cave::FloorInfo* floor, bool lastFloor, Game::Cave::EditMapSet* editMapSet);
// Hands every placed unit over as a room, then the start positions.
void cave_gen_setup_rooms(Game::CaveFloorReceiver& roomMap);
// Asks the receiver for every placed unit's picture for the radar.
void cave_gen_bind_textures(Game::CaveFloorReceiver& roomMap);
// Ends the current generator (nothing when none runs).
void cave_gen_destroy();
// What the cave state asks of the floor's radar every frame: the room at a
// captain's position shows on the floor's map from now on; and, in its
// draw, the radar's picture made again when it was asked for. Nothing
// without a generator.
void cave_gen_reveal_at(const Vector3f& position);
void cave_gen_draw_radar();
// A two-player battle's pre-made layouts: the set read from `path` (a
// missing file stops the game, a refused one gives an empty set) with entry
// `number` selected (clamped to its layouts; -1 for none).
Game::Cave::EditMapSet* cave_gen_load_edit_map(const char* path, int number);

// A new shadow-volume drawer of that kind (0 counts through a half-size
// alpha copy, 1 with two depth tests) over the manager's parameters and
// colour; null leaves the manager its recording base, which draws nothing.
Game::CylinderBase* game_make_shadow_cylinder(int kind, Game::ShadowParms* parms, const uint8_t* colour);

// What the camera manager asks of the play cameras it hands out: they are
// made and kept here, and it reaches them only through these calls.
class Camera;
class LookAtCamera;
namespace Game {
class CameraParms;
class Navi;
class PlayCamera;
class VibrationParms;
} // namespace Game

// A camera following that captain (its parameter sets come later).
Game::PlayCamera* game_play_camera_make(Game::Navi* captain);
// The camera as the view it is (none for none), and back: null for a view
// that is not a play camera.
LookAtCamera* game_play_camera_view(Game::PlayCamera* camera);
Game::PlayCamera* game_play_camera_of(Camera* view);
void game_play_camera_set_parms(Game::PlayCamera* camera, Game::CameraParms* parms, Game::VibrationParms* shakes);
// The camera starts easing to its setting for the captain it follows.
void game_play_camera_start_change(Game::PlayCamera* camera);
// Still easing towards a new setting.
bool game_play_camera_changing(Game::PlayCamera* camera);
// The other camera starts from this one's place (orbit, lens and centre).
void game_play_camera_copy_place(Game::PlayCamera* from, Game::PlayCamera* to);
bool game_play_camera_shaking(Game::PlayCamera* camera);
// A shake of that type at strength 0..1.
void game_play_camera_shake(Game::PlayCamera* camera, int type, float strength);
// Whether the pad turns and zooms the camera.
void game_play_camera_set_control(Game::PlayCamera* camera, bool on);
void game_play_camera_set_angle(Game::PlayCamera* camera, float angle);
// The generated floor's positions by balance fraction (0 near onion 0, 1
// near onion 1): one drawn in [lo, hi], or `n` spread over it; false (the
// positions unchanged) without a generated floor.
bool game_cave_drop_position(Vector3f& out, float lo, float hi);
bool game_cave_drop_positions(Vector3f* out, int n, float lo, float hi);

// The camera takes parameter set 0 (the near one) or the fixed set 1 (the
// zoom view) for a while, its own setting kept; and back to the goals of its
// current zoom.
void game_play_camera_set_parm_set(Game::PlayCamera* camera, int set);
void game_play_camera_restore_parms(Game::PlayCamera* camera);
// The camera as a day starts: the middle setting behind its captain, settled
// at once; nothing for a camera without its captain or parameter sets.
void game_play_camera_reset(Game::PlayCamera* camera);

// The final boss's carried treasures by name, in the order it carries them
// (the randomizer's slot catalog lists them last); answers their count.
int game_randomizer_final_boss_treasures(const char* const** names);
