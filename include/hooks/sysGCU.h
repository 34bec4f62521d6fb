// What the viewports, lights and fog of the system layer ask of the cameras
// (src/sysGCU, which builds on this layer and defines them). A viewport only
// holds its camera; these calls reach it.
#pragma once

#include "Vector3.h"

class Camera;
struct Matrix34f;
namespace Game::Z2QST {
class ObjectCamera;
}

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

// What the cutscene camera object (src/sysVTU) takes of the game camera it
// binds, and the steps by which it drives the camera and gives it back.
struct CameraCutsceneState {
    Vector3f position;
    Vector3f viewDirection;
    float fieldOfView; // vertical, degrees
};
CameraCutsceneState camera_cutscene_state(Camera* camera);
// Null unlinks (the camera's own view matrix again).
void camera_link_cutscene(Camera* camera, Game::Z2QST::ObjectCamera* object);
void camera_set_view_matrix_pointer(Camera* camera, Matrix34f* matrix);
// A plain camera on the current heap that holds a copy of another's state.
Camera* camera_new_saved();
void camera_delete(Camera* camera);
void camera_copy(Camera* to, Camera* from);
// The camera's per-frame update.
void camera_update(Camera* camera);
