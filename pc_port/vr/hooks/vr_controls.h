// What the VR tick asks of the VR controls (pc_port/vr_controls): the VR play
// frame (controls, hands and the frame's mode), once a frame after the
// runtime frame.
#pragma once

void bw_play_frame();
