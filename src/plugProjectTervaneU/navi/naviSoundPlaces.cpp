// What the sound layer asks of the captains: where each one stands, which is
// steered now, and which view a creature is nearest to; with the co-op view
// and the story's clear flag it reads beside them.
#include "Game/Creature.h"
#include "Game/Navi.h"
#include "Game/NaviMgr.h"
#include "Game/PlayData.h"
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

bool zs_game_story_clear_flag() { return Game::playData().secondCaptainModelFlag(); }
