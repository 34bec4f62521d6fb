// What the sound layer asks of the captains: where each one stands, which is
// steered now, and which view a creature is nearest to; with the co-op view
// and the story's clear flag it reads beside them; the cutscene player's
// state, the frame time and the play cameras the sound scenes hear through.
#include <cmath>

#include "Camera.h"
#include "FrameTiming.h"
#include "Game/CameraMgr.h"
#include "Game/Creature.h"
#include "Game/Zibbi/FakeZibbi.h"
#include "Game/PlayData/GameStat.h"
#include "Game/Navi/gameCPlate.h"
#include "Game/Movie/MoviePlayer.h"
#include "Game/Navi/Navi.h"
#include "Game/Navi/NaviMgr.h"
#include "Game/PlayData/PlayData.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "ZSM/ActorSound.h"
#include "ZSM/ZibbiChorus.h"
#include "Game/hooks/modes.h"
#include "Game/hooks/plugProjectBrasselU.h"
#include "System.h"
#include "ZSSystem/hooks/game.h"
#include "hooks/modes.h"

namespace {

ZSCaptainPlace placeOf(Game::Navi* navi) {
    ZSCaptainPlace place;
    if (!navi) return place;
    const Vector3f at = navi->getPosition();
    place.present = true;
    place.alive = navi->isAlive();
    place.x = at.x;
    place.y = at.y;
    place.z = at.z;
    return place;
}

float squaredDistanceXYZ(const ZSCaptainPlace& place, const Vector3f& at) {
    const float dx = place.x - at.x, dy = place.y - at.y, dz = place.z - at.z;
    return dx * dx + dy * dy + dz * dz;
}

} // namespace

int zs_game_captain_count() { return Game::naviMgr ? Game::naviMgr->capacity : 0; }

ZSCaptainPlace zs_game_captain(int index) {
    if (index < 0 || index >= zs_game_captain_count() || Game::naviMgr->freeFlags[index] != 0) return {};
    return placeOf(Game::naviMgr->getAt(index));
}

ZSCaptainPlace zs_game_active_captain() {
    return Game::naviMgr ? placeOf(Game::naviMgr->getActiveNavi()) : ZSCaptainPlace{};
}

// Both captains in play and the picture not merged into one view.
bool zs_game_coop_split_view() { return rules_coop_two_captains() && !rules_coop_merged_camera(); }

// The view of the nearer of the first two captains; the first on a tie or
// when neither is in play.
int zs_game_creature_view(Game::Creature* creature) {
    if (!creature) return 0;
    const Vector3f at = creature->getPosition();
    const ZSCaptainPlace first = zs_game_captain(0);
    const ZSCaptainPlace second = zs_game_captain(1);
    if (!second.present) return 0;
    if (!first.present) return 1;
    return squaredDistanceXYZ(second, at) < squaredDistanceXYZ(first, at) ? 1 : 0;
}

pc_vec3 zs_game_creature_position(Game::Creature* creature) {
    if (!creature) return {};
    const Vector3f at = creature->getPosition();
    return pc_vec3{at.x, at.y, at.z};
}

bool zs_game_creature_sound_culled(Game::Creature* creature) { return !creature || creature->isSoundCulled(); }

void zs_game_creature_anim(Game::Creature* creature, float* frame, float* speed) {
    *frame = creature ? creature->getSoundAnimFrame() : 0.0f;
    *speed = creature ? creature->getSoundAnimSpeed() : 0.0f;
}

int zs_game_zibbi_kind(Game::Creature* creature) {
    auto* zibbi = dynamic_cast<Game::Zibbi*>(creature);
    return zibbi ? int(zibbi->mKind) : -1;
}

bool zs_game_captain_plays_creature(int index) { return captains_model_is_creature(captains_current_model(index)); }

void zs_game_visit_actor_sounds(ZSActorSoundVisit visit, void* context) {
    for (int i = 0; i < zs_game_captain_count(); ++i)
        if (Game::naviMgr->freeFlags[i] == 0 && Game::naviMgr->getAt(i)->soundObj)
            visit(*Game::naviMgr->getAt(i)->soundObj, context);
    Game::eachLivingZibbi([&](Game::Zibbi& zibbi) {
        if (zibbi.mSound) visit(*zibbi.mSound, context);
    });
}

bool zs_game_creature_in_movie(Game::Creature* creature) {
    return creature && (creature->isMovieActor() || creature->isMovieMotion());
}

bool zs_game_story_clear_flag() { return Game::playData().secondCaptainModelFlag(); }

int zs_game_movie_state() { return Game::moviePlayer ? Game::moviePlayer->mState : -1; }

float zs_game_frame_seconds() { return sys ? sys->deltaTime : 0.0f; }

// The camera's own position and look-at point, and its sound flag.
bool zs_game_listener_camera(int listener, float* distance, bool* special) {
    if (!Game::cameraMgr || listener < 0 || listener >= Game::CameraMgr::kCameras) return false;
    LookAtCamera* camera = game_play_camera_view(Game::cameraMgr->mCameraObjList[listener]);
    if (!camera) return false;
    const Vector3f at = camera->getPosition();
    const Vector3f target = camera->getLookAtTarget();
    const Vector3f d{at.x - target.x, at.y - target.y, at.z - target.z};
    *distance = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    *special = camera->soundFlag();
    return true;
}

namespace {

// Exactly twenty of each of the five main colours in the captain's squad.
bool squadIsFull(int captainIndex) {
    if (captainIndex < 0 || captainIndex >= Game::GameStat::kNoLeaderRow) return false;
    const Game::GameStat::ZibbiCounter& squad = Game::GameStat::mFormationTable[captainIndex];
    for (int colour = 0; colour < ZSM::ZibbiChorus::kFullSquadColours; ++colour)
        if (squad.count(colour) != ZSM::ZibbiChorus::kFullSquadEach) return false;
    return true;
}

} // namespace

ZSChorusWalk zs_game_chorus_walk() {
    ZSChorusWalk walk;
    if (!Game::naviMgr) return walk;
    for (int i = 0; i < zs_game_captain_count() && !walk.captainWalking; ++i)
        walk.captainWalking = Game::naviMgr->freeFlags[i] == 0 && Game::naviMgr->getAt(i)->isMoving();
    Game::Navi* active = Game::naviMgr->getActiveNavi();
    if (!active) return walk;
    walk.activeIndex = active->mIndex;
    walk.fullSquad = squadIsFull(active->mIndex);
    walk.formationSlots = active->mPlate ? active->mPlate->mUsed : 0;
    return walk;
}

bool zs_game_creature_walking(Game::Creature* creature) {
    auto* mover = dynamic_cast<Game::FakeZibbi*>(creature);
    return mover && mover->isMoving();
}

int zs_game_zibbi_formation_slot(Game::Creature* creature) {
    auto* zibbi = dynamic_cast<Game::Zibbi*>(creature);
    return zibbi ? zibbi->getFormationSlotID() : -1;
}

bool zs_game_tick_frame() { return frame_timing::tickDue(); }
