// The answers to the pause menu's map page: the radar's points, the
// captains, the displayed captain's camera, the zoom axis and the cave
// floor's radar map.
#include "Camera.h"
#include "Game/Cave/RandMapMgr.h"
#include "Game/CameraMgr.h"
#include "Game/Navi/Navi.h"
#include "Game/Navi/NaviMgr.h"
#include "Game/PlayCamera.h"
#include "Radar.h"
#include "dr/hooks/plugProjectBrasselU.h"
#include "hooks/modes.h"
#include "pc_port/host/pc_input.h"

// False means only that there is no radar; a visitor that ends the walk early by returning false
// still gets true here. Points without an object never reach the visitor.
bool dr_radar_walk(bool testPoints, DrRadarVisit visit, void* user) {
    if (!Radar::mgr) return false;
    if (testPoints) Radar::mgr->addTestPoints();
    for (Radar::Point* p = Radar::mgr->firstActive(); p; p = static_cast<Radar::Point*>(p->next)) {
        if (!p->object) continue;
        const Vector2f at = p->getPosition();
        DrRadarPoint point;
        point.type = p->type;
        point.x = at.x;
        // The point's position is two-dimensional, so its second coordinate goes out as z.
        point.z = at.y;
        point.value = p->value;
        if (!visit(point, user)) break;
    }
    return true;
}

namespace {

// Refuses an index outside 0 to getTo() - 1 before the lookup and treats a dead captain like a
// missing one, so callers need a single null check.
Game::Navi* livingCaptain(int index) {
    if (!Game::naviMgr || index < 0 || index >= Game::naviMgr->getTo()) return nullptr;
    Game::Navi* navi = Game::naviMgr->getAt(index);
    return navi && navi->isAlive() ? navi : nullptr;
}

} // namespace

bool dr_captain_pose(int index, DrCaptainPose* out) {
    Game::Navi* navi = livingCaptain(index);
    if (!navi) return false;
    const Vector3f at = navi->getPosition();
    *out = {at.x, at.y, at.z, navi->getFaceDir()};
    return true;
}

int dr_display_captain() {
    Game::Navi* navi = Game::naviMgr ? Game::naviMgr->getDisplayNavi() : nullptr;
    return navi ? navi->mIndex : -1;
}

// The displayed captain's index doubles as the camera's index, hence the check against kCameras.
// On false, x and z stay unwritten, so the result must be tested before they are read.
bool dr_display_camera_view(float* x, float* z) {
    const int index = dr_display_captain();
    if (index < 0 || index >= Game::CameraMgr::kCameras || !Game::cameraMgr) return false;
    Game::PlayCamera* camera = Game::cameraMgr->mCameraObjList[index];
    if (!camera) return false;
    const Vector3f view = camera->getViewVector();
    *x = view.x;
    *z = view.z;
    return true;
}

float dr_map_zoom_axis() {
    const int player = rules_coop_two_captains() ? rules_coop_acting_player() : 0;
    return pc_input_get_free_cam_vertical(player);
}

QUTTexture* dr_cave_radar_map(bool refresh) {
    Game::Cave::RandMapMgr* mgr = Game::Cave::randMapMgr;
    if (!mgr) return nullptr;
    // Without a refresh the texture is returned as it stands; with one, the redraw is requested
    // before the draw call.
    if (refresh) {
        mgr->requestRadarRedraw();
        mgr->drawRadar();
    }
    return mgr->getRadarMapTexture();
}

void dr_cave_radar_position(float x, float z, float* u, float* v) {
    Game::Cave::RandMapRadar::worldToRadar(Vector3f(x, 0.0f, z), *u, *v);
}
