// The least game the head view needs: a game runs, its captain stands at
// the origin facing +z in an ordinary state, on flat ground at height 0.
// For the programs that only need the view to run (the draw run, the
// benchmark); the module's tests have their own world (view_fixture.h).
#pragma once

#include "pc_port/vr_view/view_game.h"

namespace zbtest::vrview {

inline ViewGame flatGame() {
    ViewGame g{};
    g.running = [] { return true; };
    g.captain = [](ViewCaptain* out) {
        *out = ViewCaptain{{0.0f, 0.0f, 0.0f}, 0.0f, 0, -1, false, true};
        return true;
    };
    g.groundRange = [](float, float, float, float, float* low, float* high) {
        *low = *high = 0.0f;
        return true;
    };
    return g;
}

} // namespace zbtest::vrview
