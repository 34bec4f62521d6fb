// The captain model previews until the model preview renderer is built: its
// resources are never available, so the Captains screen shows its panels and
// grid without the models.
#include "pc_port/settings/captain_preview.h"

bool captain_preview_begin() { return false; }
void captain_preview_draw(int, int, int, int, int, int, int, bool, const float*) {}
void captain_preview_end() {}
