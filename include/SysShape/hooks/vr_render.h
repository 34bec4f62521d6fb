// What the cameras ask of the VR renderer (pc_port/vr_render), which defines
// it.
#pragma once

class Camera;

// Called after a camera has written its six planes; while the headset renders
// it may widen the planes of the scene camera.
void bw_render_popin_cull(Camera* camera);
