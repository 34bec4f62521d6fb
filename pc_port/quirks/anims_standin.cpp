// The headset animation layer is not built yet: its switch is off, so no
// Zibbi is posed and no pose needs putting back.
#include "Game/hooks/quirks.h"

int bw_anims_enabled() { return 0; }
void bw_anims_pose_zibbi(int) {}
void bw_anims_restore_game_pose() {}
