// What the console host asks of the VR renderer (pc_port/vr_render).
#pragma once

// Run first by every disc open and read, so that a long load on the main
// thread keeps the headset fed.
void bw_render_frame_while_loading();
