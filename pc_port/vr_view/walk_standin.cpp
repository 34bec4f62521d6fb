// Without a headset the player never walks in the room and the head never
// steers a captain: the plain steps of the walking body run.
#include "Game/hooks/vr_view.h"

int vr_walk_velocity_hook(Game::FakeZibbi*, Vector3f&, const Vector3f&, const Vector3f&, const Vector3f&, float,
                          float) {
    return 0;
}

int bw_view_room_step(float, float*, float*) { return 0; }
