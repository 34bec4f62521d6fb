// The F1 menu drawn as one 711 x 400 page for the headset: a tab bar, the
// rows on the left, a help panel on the right and a quick bar of eight VR
// settings at the bottom, with what the laser points at marked. The menu's
// drawing calls it each frame while the menu is open in the headset; the
// keep and switch questions draw in its place while they wait.
#pragma once

#include "pc_port/settings/glass/glass_batch.h"

void f1menu_draw_vr_page(GlassCanvas* canvas);
