#include "sysDraw.h"

#include "QSystem/QUtility/hooks/Q2D.h"
#include "System.h"

// Both contexts cover the render mode's frame; the perspective one's camera
// comes with the graphics object's own contexts.
void sysDrawOrtho(Graphics&) {
    const pc_render_mode* mode = System::getRenderMode();
    Q2DSetOrthoPort(0.0f, 0.0f, float(mode->fb_width), float(mode->efb_height), -1024.0f, 1024.0f);
}

void sysDrawPersp(Graphics& g) { sysDrawOrtho(g); }
