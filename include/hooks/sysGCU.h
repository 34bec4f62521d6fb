// What the viewports, lights and fog of the system layer ask of the cameras
// (src/sysGCU, which builds on this layer and defines them). A viewport only
// holds its camera; these calls reach it.
#pragma once

class Camera;
struct Matrix34f;

// The camera's own stored view matrix when `own`, else the one it points to.
Matrix34f* camera_view_matrix(Camera* camera, bool own);
// The aspect the camera's next projection uses.
void camera_set_aspect(Camera* camera, float aspect);
// Builds and loads the camera's perspective projection (with the screen
// mapping's projection offset).
void camera_set_projection(Camera* camera);
float camera_near(Camera* camera);
float camera_far(Camera* camera);
// The camera's last built projection, 4 x 4.
const float (*camera_projection(Camera* camera))[4];
