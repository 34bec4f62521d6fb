/*
 * Plays the cave floor generator and the play cameras for tests. The generator hooks write what
 * they were asked into one shared record and may then run a callback the test supplied, which
 * fills the room map in the generator's place. The camera hooks keep their state in each camera
 * object instead, so two cameras are told apart by their pointers and the shared reset does not
 * touch them.
 */
#include "tests/support/fakes/include/Game/hooks/plugProjectBrasselU.h"

#include <cstdio>

#include "Game/hooks/plugProjectBrasselU.h"
#include "tests/support/fakes/fakes.h"

namespace zbtest::fake::game {
namespace {
CaveGen g_caveGen;
const ResetRegistration g_reset([] { g_caveGen = CaveGen{}; });
} // namespace
CaveGen& caveGen() { return g_caveGen; }
} // namespace zbtest::fake::game

void cave_gen_create(Game::CaveFloorReceiver& roomMap, Game::MapUnitInterface*, int unitCount,
                     Game::Cave::FloorInfo* floor, bool lastFloor, Game::Cave::EditMapSet*) {
    auto& fake = zbtest::fake::game::caveGen();
    ++fake.creates;
    fake.unitCount = unitCount;
    fake.floor = floor;
    fake.lastFloor = lastFloor;
    // Runs last, so the callback already finds the counts and arguments in the record. The check
    // is needed because calling an empty std::function throws.
    if (fake.create) fake.create(roomMap);
}

void cave_gen_setup_rooms(Game::CaveFloorReceiver& roomMap) {
    auto& fake = zbtest::fake::game::caveGen();
    ++fake.setups;
    if (fake.setupRooms) fake.setupRooms(roomMap);
}

void cave_gen_bind_textures(Game::CaveFloorReceiver&) { ++zbtest::fake::game::caveGen().binds; }

void cave_gen_destroy() { ++zbtest::fake::game::caveGen().destroys; }

void cave_gen_reveal_at(const Vector3f& position) {
    auto& fake = zbtest::fake::game::caveGen();
    // The count goes on past the array: after ten reveals it reads 10 while only the first eight
    // positions are kept. A loop over the kept positions must stop at the smaller of the two.
    if (fake.reveals < zbtest::fake::game::CaveGen::kRevealsKept) fake.revealed[fake.reveals] = position;
    ++fake.reveals;
}

void cave_gen_draw_radar() { ++zbtest::fake::game::caveGen().radarDraws; }

Game::Cave::EditMapSet* cave_gen_load_edit_map(const char* path, int number) {
    auto& fake = zbtest::fake::game::caveGen();
    // A null path becomes an empty string, as printing null with %s is undefined. Paths longer
    // than 95 characters are cut to fit the buffer with its terminator.
    std::snprintf(fake.editPath, sizeof fake.editPath, "%s", path ? path : "");
    fake.editNumber = number;
    return nullptr;
}

// The shadow manager keeps its recording drawers.
Game::CylinderBase* game_make_shadow_cylinder(int, Game::ShadowParms*, const uint8_t*) { return nullptr; }

namespace {
using zbtest::fake::game::PlayCameraFake;
// Valid only for pointers that came from game_play_camera_make, which casts the other way; nothing
// here checks it.
PlayCameraFake* fakeOf(Game::PlayCamera* camera) { return reinterpret_cast<PlayCameraFake*>(camera); }
} // namespace

Game::PlayCamera* game_play_camera_make(Game::Navi* captain) {
    auto* camera = new PlayCameraFake();
    camera->captain = captain;
    return reinterpret_cast<Game::PlayCamera*>(camera);
}
LookAtCamera* game_play_camera_view(Game::PlayCamera* camera) { return fakeOf(camera); }
// Goes from a plain view back to its play camera. The dynamic_cast checks the real type, so a null
// view or a camera of another kind gives null.
Game::PlayCamera* game_play_camera_of(Camera* view) {
    auto* fake = dynamic_cast<PlayCameraFake*>(view);
    return fake ? reinterpret_cast<Game::PlayCamera*>(fake) : nullptr;
}
void game_play_camera_set_parms(Game::PlayCamera* camera, Game::CameraParms* parms, Game::VibrationParms* shakes) {
    fakeOf(camera)->parms = parms;
    fakeOf(camera)->shakes = shakes;
}
// The change never runs its course by itself: the flag stays up until a test lowers it, so a test
// decides how long the camera counts as changing.
void game_play_camera_start_change(Game::PlayCamera* camera) {
    fakeOf(camera)->changes++;
    fakeOf(camera)->changing = true;
}
bool game_play_camera_changing(Game::PlayCamera* camera) { return fakeOf(camera)->changing; }
// Takes over only the position and the target; angle, parameters and flags of the receiving camera
// stay. The count goes up on the receiver, not the source.
void game_play_camera_copy_place(Game::PlayCamera* from, Game::PlayCamera* to) {
    fakeOf(to)->mPosition = fakeOf(from)->mPosition;
    fakeOf(to)->mTarget = fakeOf(from)->mTarget;
    fakeOf(to)->placesTaken++;
}
bool game_play_camera_shaking(Game::PlayCamera* camera) { return fakeOf(camera)->shaking; }
void game_play_camera_shake(Game::PlayCamera* camera, int type, float strength) {
    PlayCameraFake* fake = fakeOf(camera);
    fake->lastShakeType = type;
    fake->lastShakeStrength = strength;
    fake->shakeCount++;
    fake->shaking = true;
}
void game_play_camera_set_control(Game::PlayCamera* camera, bool on) { fakeOf(camera)->control = on; }
void game_play_camera_set_angle(Game::PlayCamera* camera, float angle) { fakeOf(camera)->angle = angle; }
// The fakes' sections have no generated floor.
bool game_cave_drop_position(Vector3f&, float, float) { return false; }
bool game_cave_drop_positions(Vector3f*, int, float, float) { return false; }
void game_play_camera_set_parm_set(Game::PlayCamera* camera, int set) { fakeOf(camera)->parmSet = set; }
// Only counts: the parameter set last asked for stays in the record after a restore.
void game_play_camera_restore_parms(Game::PlayCamera* camera) { fakeOf(camera)->restores++; }
void game_play_camera_reset(Game::PlayCamera* camera) { fakeOf(camera)->resets++; }
