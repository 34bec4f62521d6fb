// VR audio's neighbours in the game program: which captain the headset
// player plays, so that 3D Sound leaves his own sounds where the player
// stands and counts the other captain's apart; and what the distance
// self-test compares with: the play camera's normal view, the game scene's
// camera volume and the sound categories' distance law. The game program keeps this
// unit whole; tests, which link the module alone, keep the stand-in (no
// captain).
#include "Controller.h"
#include "Game/Sections/BaseGameSection.h"
#include "Game/CameraParms.h"
#include "Game/GameSystem.h"
#include "Game/Navi/Navi.h"
#include "Game/Navi/NaviMgr.h"
#include "Game/PlayCamera.h"
#include "Game/hooks/coop.h"
#include "ZSGame/SysFactory.h"
#include "ZSGame/ZibSceneMgr.h"
#include "ZSM/ActorSound.h"
#include "ZSM/Scenes.h"
#include "pc_port/vr_audio/vr_audio.h"

namespace {

Game::Navi* captainAt(int index) {
    for (void* c = Game::naviMgr->getStart(); c != Game::naviMgr->getEnd(); c = Game::naviMgr->getNext(c))
        if (Game::naviMgr->get(c)->mIndex == index) return Game::naviMgr->get(c);
    return nullptr;
}

bool headsetPlays(Game::Navi& navi) {
    return navi.isAlive() && navi.mController && bw_coop_headset_owns_captain(navi.mController->getPort());
}

const void* soundsOf(Game::Navi* navi) {
    return navi && navi->soundObj ? navi->soundObj->getSoundObject().getOwnerRecord() : nullptr;
}

// Of the first two captains, the first alive one the headset player's
// controller steers; else the captain under control.
Game::Navi* ownCaptain() {
    for (int i = 0; i < Game::NaviMgr::kCaptainCount; ++i)
        if (Game::Navi* navi = captainAt(i); navi && headsetPlays(*navi)) return navi;
    return Game::naviMgr->getActiveNavi();
}

BwCaptainSounds captainSounds() {
    BwCaptainSounds out;
    if (!Game::naviMgr) return out;
    Game::Navi* own = ownCaptain();
    if (!own) return out;
    out.own = own->mIndex;
    out.ownSounds = soundsOf(own);
    Game::Navi* other = captainAt(own->mIndex == 0 ? 1 : 0);
    if (other && other != own) out.otherSounds = soundsOf(other);
    return out;
}

// The own captain's index as a listener (0 without one).
int ownListener() {
    Game::Navi* own = Game::naviMgr ? ownCaptain() : nullptr;
    return own && own->mIndex == 1 ? 1 : 0;
}

bool normalView(BwNormalView* out) {
    Game::BaseGameSection* section = Game::gameSystem ? Game::gameSystem->mSection : nullptr;
    Game::PlayCamera* camera = section ? section->mPlayCameras[ownListener()] : nullptr;
    if (!camera || !camera->mCameraParms) return false;
    const Game::CameraParms::Zoom& z = camera->mCameraParms->zoom[Game::CameraParms::kMidLow];
    *out = {z.distance.value, z.angle.value, z.fov.value, z.offset.value};
    return true;
}

// The current sound scene when it is a game scene with its camera volumes.
ZSM::Scene_Game* gameScene() {
    ZSGame::ZibScene* scene = ZSGame::ZibSceneMgr::getCurrentScene();
    ZSM::SceneBase* sound = scene ? scene->asGameSoundScene() : nullptr;
    if (!sound || !sound->isGameScene()) return nullptr;
    auto* game = static_cast<ZSM::Scene_Game*>(sound);
    return game->cameraMgr ? game : nullptr;
}

bool cameraVolumeFor(float distance, float* volume) {
    ZSM::Scene_Game* scene = gameScene();
    if (!scene) return false;
    *volume = scene->cameraMgr->calcFactor(distance);
    return true;
}

bool sceneCameraVolume(float* volume) {
    ZSM::Scene_Game* scene = gameScene();
    if (!scene) return false;
    *volume = scene->getCameraVolume(uint8_t(ownListener()));
    return true;
}

// The categories' law stops the program for a category without an entry,
// so such a category has no flat volume.
bool distanceLaw(float distance, uint8_t kind, uint8_t category, float* volume) {
    using ZSGame::SoundTable::CategoryMgr;
    const CategoryMgr* laws = CategoryMgr::getInstance();
    if (!laws || category >= CategoryMgr::kCategories || !laws->records[category]) return false;
    *volume = laws->calcVolume(distance, kind, category);
    return true;
}

bool captainFeet(float* xyz) {
    Game::Navi* own = Game::naviMgr ? ownCaptain() : nullptr;
    if (!own) return false;
    const Vector3f p = own->getPosition();
    xyz[0] = p.x;
    xyz[1] = p.y;
    xyz[2] = p.z;
    return true;
}

const bool g_audioCallsInstalled = [] {
    bw_audio_set_captain_lookup(captainSounds);
    const BwDistanceNeighbours distance{normalView, cameraVolumeFor, sceneCameraVolume, distanceLaw, captainFeet};
    bw_audio_set_distance_neighbours(&distance);
    return true;
}();

} // namespace
