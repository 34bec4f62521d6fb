// The Zibbi manager's hooks into the animation layer: whether anything is
// to be drawn posed, the posing before a Zibbi's view matrices, and putting
// the game's own matrices back first thing in its animation pass.
#include "Game/hooks/quirks.h"
#include "pc_port/quirks/anims/anims_state.h"

int bw_anims_enabled() {
    const bwanim::State& st = bwanim::state();
    return st.initialised && !st.off && st.drawn > 0 ? 1 : 0;
}
void bw_anims_pose_zibbi(int index) { bw_anims_pose_model(index); }
void bw_anims_restore_game_pose() { bw_anims_restore_models(); }
