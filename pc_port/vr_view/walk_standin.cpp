// The walking body's velocity step is never taken over by the head: the
// plain steps of the walking body run (the room's steps come from the play
// view instead).
#include "Game/hooks/vr_view.h"

int vr_walk_velocity_hook(Game::FakeZibbi*, Vector3f&, const Vector3f&, const Vector3f&, const Vector3f&, float,
                          float) {
    return 0;
}
