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
