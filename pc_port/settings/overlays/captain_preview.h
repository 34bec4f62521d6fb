// The turning 3D previews of the captain models that the Captains screen
// shows after the overlay's flush: a pass begins (false while the preview
// resources are missing), each model is drawn lit in its own viewport over
// its rectangle of the layout, and the pass ends with the full viewport back.
#pragma once

bool captain_preview_begin();
// A negative model means 1; nothing for a model above 8 or an empty
// rectangle. `tint` is null or three colour factors.
void captain_preview_draw(int model, int x, int y, int w, int h, int layout_w, int layout_h, bool turning,
                          const float* tint);
void captain_preview_end();
