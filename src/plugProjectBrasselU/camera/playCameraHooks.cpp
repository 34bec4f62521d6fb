// The play cameras as the camera manager below reaches them.
#include "Game/MadeManagers.h"
#include "Game/PlayCamera.h"
#include "Game/hooks/plugProjectBrasselU.h"

using Game::PlayCamera;

PlayCamera* game_play_camera_make(Game::Navi* captain) {
    Game::madeManagers::note("PlayCamera");
    return new PlayCamera(captain);
}

LookAtCamera* game_play_camera_view(PlayCamera* camera) { return camera; }

// A view that is not a PlayCamera, or a null one, gives null here, so callers must test the
// result.
PlayCamera* game_play_camera_of(Camera* view) { return dynamic_cast<PlayCamera*>(view); }

void game_play_camera_set_parms(PlayCamera* camera, Game::CameraParms* parms, Game::VibrationParms* shakes) {
    camera->setCameraParms(parms);
    camera->setVibrationParms(shakes);
}

void game_play_camera_start_change(PlayCamera* camera) { camera->startChange(false); }

bool game_play_camera_changing(PlayCamera* camera) { return camera->mChanging != 0; }

void game_play_camera_copy_place(PlayCamera* from, PlayCamera* to) {
    PlayCamera::State state;
    from->saveState(state);
    to->loadState(state);
    // The position is copied apart from the State round trip, and before refreshMatrices, so the
    // matrices are not rebuilt around the old place.
    to->mPosition = from->mPosition;
    to->refreshMatrices();
}

bool game_play_camera_shaking(PlayCamera* camera) { return camera->isVibrating(); }

// Types 0 to 26 pack three choices in base 3: amplitude type / 9, speed (type / 3) % 3, time type
// % 3. Type 14 gives 1, 1 and 2: middle amplitude, middle speed, long time. Types outside 0 to 29
// are ignored.
void game_play_camera_shake(PlayCamera* camera, int type, float strength) { camera->startVibration(type, strength); }

void game_play_camera_set_control(PlayCamera* camera, bool on) { camera->mControlEnabled = on; }

void game_play_camera_set_angle(PlayCamera* camera, float angle) { camera->setAngle(angle); }

void game_play_camera_set_parm_set(PlayCamera* camera, int set) { camera->setSpecialSetting(set); }

void game_play_camera_restore_parms(PlayCamera* camera) { camera->loadCurrentSetting(); }

void game_play_camera_reset(PlayCamera* camera) {
    // Without a captain and both parameter sets the reset is silently skipped.
    if (camera->mCaptain && camera->mCameraParms && camera->mVibrationParms) camera->init();
}
