// What the screens of this module ask of the VR renderer (pc_port/vr_render):
// the area's and cave floor's name screens hand it their black, which in the
// headset covers the whole view (amount 0-1); false when it declines (flat
// play), and the screen draws its own black.
#pragma once

bool bw_render_name_screen_black(float amount);
