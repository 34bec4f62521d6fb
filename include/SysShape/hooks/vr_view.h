// What the cameras ask of the VR view (pc_port/vr_view), which defines it.
#pragma once

#include "Matrix34f.h"
#include "Vector3.h"

// Offered a camera's sound listener first: true when it filled both (the
// listener then sits at the player's head) and the camera skips its own.
bool bw_view_listener(Vector3f* position, Matrix34f* matrix);

// True while a cutscene plays in the headset's immersive view: every model
// then computes its view matrices in the immediate pass.
bool bw_view_immersive_cutscene();

// True while the VR view looks through a scene camera (the player stands in
// the captain's place of an immersive cutscene).
bool bw_view_scene_camera_active();
