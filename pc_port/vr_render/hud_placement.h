// The HUD placement of a headset frame (in front of the player or on the
// walking wrist, with its fade) and the watch module's face drawn on the
// wrist. Main thread: the placement once a headset frame, the face once an eye.
#pragma once

#include "pc_port/vr_render/eye_pass.h"

// Fills the placement for this frame (dt in seconds) and answers it.
HudPlacement& bw_render_place_hud(HudPlacement& placement, float dt);
// The next canvas in front starts straight ahead again (the window-state reset).
void bw_render_forget_hud_follow();
// The face on the wrist with the eye's world view-projection (row-major).
void bw_render_draw_watch_face(const float viewProjection[16], const HudPlacement& hud);
// The kept placement, the fades and the messages back to their start; tests only.
void bw_render_hud_placement_reset_for_tests();
