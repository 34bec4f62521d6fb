// The overlay's one canvas, in a source of its own: the menu's state and
// layout read and set its size without bringing in the batches.
#include "pc_port/settings/glass/glass_batch.h"

GlassCanvas& glass_canvas() {
    static GlassCanvas canvas;
    return canvas;
}
