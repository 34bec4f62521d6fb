// What the particle library asks of the VR controls (pc_port/vr_controls),
// which define this.
#pragma once

// Whether VR play is on: in VR the drawing interpolates between ticks, so
// nothing runs between them here.
bool qpa_vr_active();
