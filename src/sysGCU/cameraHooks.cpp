// The cameras as the system layer's viewports, lights and fog reach them:
// that layer sits below the cameras and only holds their pointers.
#include "Camera.h"
#include "hooks/sysGCU.h"

Matrix34f* camera_view_matrix(Camera* camera, bool own) { return camera->getViewMatrix(own); }
void camera_set_aspect(Camera* camera, float aspect) { camera->mAspect = aspect; }
void camera_set_projection(Camera* camera) { camera->setProjection(); }
float camera_near(Camera* camera) { return camera->getNear(); }
float camera_far(Camera* camera) { return camera->getFar(); }
const float (*camera_projection(Camera* camera))[4] { return camera->mProjection; }

CameraCutsceneState camera_cutscene_state(Camera* camera) {
    return {camera->getPosition(), camera->getViewVector(), camera->mFieldOfView};
}
void camera_link_cutscene(Camera* camera, Game::Z2QST::ObjectCamera* object) { camera->linkCutsceneCamera(object); }
void camera_set_view_matrix_pointer(Camera* camera, Matrix34f* matrix) { camera->mViewMatrix = matrix; }
Camera* camera_new_saved() { return new Camera; }
void camera_delete(Camera* camera) { delete camera; }
void camera_copy(Camera* to, Camera* from) { to->copyFrom(from); }
void camera_update(Camera* camera) { camera->update(); }
