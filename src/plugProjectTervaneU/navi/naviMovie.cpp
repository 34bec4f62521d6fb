// The captain's answers to a cutscene's own commands: the squad sent into
// the Onions, into a hole or onto a geyser, his shadows and his effects
// taken away and given back.
#include "Game/Items/ItemOnyon.h"
#include "Game/Movie/MoviePlayer.h"
#include "Game/Navi/Navi.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/ZibbiAI/Action.h"
#include "Game/ZibbiAI/Brain.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "Game/Zibbi/ZibbiStateArgs.h"
#include "QSystem/QUtility/QUTException.h"

namespace Game {
namespace navi_movie {
namespace {

constexpr const char* kNaviMovieSource = "src/plugProjectTervaneU/navi";
// The cutscene's flag that counts the Zibbis into the Onions at once.
constexpr uint32_t kCountIntoOnions = 0x2;

// The Onion a Zibbi of this colour goes into: the ship for the colours
// that have no Onion. None when the stage has no such Onion.
Creature* onionFor(int colour) {
    if (!ItemOnyon::mgr) return nullptr;
    if (colour >= ItemOnyon::Mgr::kOnyonCount) return ItemOnyon::mgr->ship;
    return ItemOnyon::mgr->getOnyon(colour);
}

void squadEntersOnions(MoviePlayer* player) {
    if (!zibbiMgr) return;
    for (int i = 0; i < zibbiMgr->capacity; ++i) {
        if (zibbiMgr->freeFlags[i] != 0) continue;
        Zibbi& zibbi = zibbiMgr->objects[i];
        if (!zibbi.isAlive() || !zibbi.mBrain) continue;
        Creature* onion = onionFor(zibbi.mKind);
        if (!onion) continue;
        ZibbiAI::CreatureActionArg arg(onion);
        zibbi.mBrain->start(ZibbiAI::ACT_Enter, &arg);
    }
    if (player && (player->mCutsceneFlags & kCountIntoOnions)) zibbiMgr->sendAllToContainer(false);
}

Creature* targetOrStop(MoviePlayer* player, int line, const char* message) {
    Creature* target = player ? player->focusCreature : nullptr;
    if (!target) QUTException::panic(kNaviMovieSource, line, "%s", message);
    return target;
}

} // namespace
} // namespace navi_movie

void Navi::movieUserCommand(uint32_t command, MoviePlayer* player) {
    using namespace navi_movie;
    switch (command) {
    case kMovieSquadEnterOnions: squadEntersOnions(player); break;
    case kMovieSquadHoleIn: {
        HoleInStateArg arg(targetOrStop(player, __LINE__, "no target!! HOLEIN\n")->getPosition());
        sendSquadTo(true, Zibbi::kStateHoleIn, &arg);
        break;
    }
    case kMovieSquadFountainOn: {
        FountainOnStateArg arg(targetOrStop(player, __LINE__, "no target!! FOUNTAINON\n")->getPosition());
        sendSquadTo(false, Zibbi::kStateFountainOn, &arg);
        break;
    }
    case kMovieShadowOff:
        releaseShadow();
        shadowShown = false;
        break;
    case kMovieEffectsOff: effects->hide(); break;
    case kMovieEffectsOn: effects->show(); break;
    case kMovieShadowOn:
        restoreShadow();
        shadowShown = true;
        break;
    default: break;
    }
}

} // namespace Game
