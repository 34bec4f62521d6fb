// The Captains screen's previews are the game's model previews; the screen
// passes its turning flag as a plain flag.
#include "pc_port/settings/overlays/captain_preview.h"

#include "Game/captainPreviews.h"

bool captain_preview_begin() { return prepareModelPreviews(); }

void captain_preview_draw(int model, int x, int y, int w, int h, int layout_w, int layout_h, bool turning,
                          const float* tint) {
    drawModelPreview(model, x, y, w, h, layout_w, layout_h, turning ? PreviewTurn::Turning : PreviewTurn::Still, tint);
}

void captain_preview_end() { endModelPreviews(); }
