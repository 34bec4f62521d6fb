// The Onion menu: the captain holds still at an Onion or the ship while the
// player picks how many Zibbis go in or come out.
#include <algorithm>
#include <vector>

#include "Controller.h"
#include "Game/PlayData/GameStat.h"
#include "Game/GameSystem.h"
#include "Game/Items/ItemOnyon.h"
#include "Game/Navi/Navi.h"
#include "Game/Navi/NaviState.h"
#include "Game/NaviStates/Walk.h"
#include "Game/PlayData/PlayData.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/ZibbiAI/Action.h"
#include "Game/ZibbiAI/Brain.h"
#include "Game/hooks/settings.h"
#include "QSystem/QUtility/QUTException.h"
#include "Screen/Game2DMgr.h"
#include "Game/hooks/modes.h"

namespace Game {
namespace {

constexpr const char* kReason = "open-cont";
// The ship holds these two colours, in the menu's order.
constexpr int kShipColours[2] = {4, 3};

// Gathers the figures the menu shows for one colour. The field room is the limit less the Zibbis
// already generated: a limit of 100 with 80 out leaves 20. Without global play data the container
// reads as empty.
dr::Screen::DispMemberContena onionRecord(Navi& navi, int colour) {
    dr::Screen::DispMemberContena r;
    const int generated = GameStat::getGeneratedZibbis(-1);
    r.kind = colour;
    r.inContainer = PlayData::hasGlobal() ? playData().mZibbiContainer.getColorSum(colour) : 0;
    r.containerLimit = NaviContainerState::kCapacity;
    // The mask keeps the row at 0 or 1, one for each of two captains.
    r.inSquad = GameStat::mFormationTable[navi.mIndex & 1].count(colour);
    r.fieldLimit = settings_get_zibbiLimit();
    r.squadTotal = GameStat::mFormationTable[navi.mIndex & 1].total();
    r.onMap = GameStat::getMapZibbis(-1) - generated;
    r.fieldFree = r.fieldLimit - generated;
    return r;
}

dr::Screen::DispMemberUfoGroup shipRecord(Navi& navi, Onyon& ship) {
    dr::Screen::DispMemberUfoGroup menu;
    // These two arrays let one loop fill both halves: index 0 pairs contenaA with colour 4, index
    // 1 pairs contenaB with colour 3.
    dr::Screen::DispMemberContena* const containers[2] = {&menu.contenaA, &menu.contenaB};
    std::uint8_t* const found[2] = {&menu.hasContenaA, &menu.hasContenaB};
    for (int i = 0; i < 2; ++i) {
        const int colour = kShipColours[i];
        dr::Screen::DispMemberContena& r = *containers[i];
        r = onionRecord(navi, colour);
        // Zibbis already queued to come out are not offered again: 10 stored with 3 waiting shows
        // 7, and 2 stored with 3 waiting shows 0 rather than -1.
        r.inContainer = std::max(0, r.inContainer - ship.waitingExits(colour));
        *found[i] = PlayData::hasGlobal() && playData().hasContainer(colour);
    }
    menu.presidentFace = PlayData::hasGlobal() && playData().secondCaptainModelFlag();
    return menu;
}

// Target velocity is cleared as well, so that he has no speed left to build up to.
void holdStill(Navi& navi) {
    navi.velocity = Vector3f(0, 0, 0);
    navi.targetVelocity = Vector3f(0, 0, 0);
}

// Freeze and menu pause go on and off together under the same reason string, so the call that
// clears them must use it too.
void setMenuFlags(bool on) {
    if (!gameSystem) return;
    gameSystem->setFrozen(on, kReason);
    gameSystem->setMenuPause(on, kReason);
}

} // namespace

// The argument must carry an Onion, which is read straight away and kept for the whole state.
void NaviContainerState::init(Navi* navi, StateArg* arg) {
    if (!arg) QUTException::panic("src/plugProjectTervaneU/naviState", __LINE__, "no onyon\n");
    onyon = static_cast<NaviContainerArg*>(arg)->onyon;
    Screen::Game2DMgr* screens = Screen::game2DMgr;
    // The pad and the acting player are set before a menu opens, so that it belongs to the captain
    // who called it.
    if (screens) screens->setGamePad(navi->mController);
    rules_coop_set_acting_player(navi->mIndex);
    menuOpen = false;
    if (onyon->isShip()) {
        const dr::Screen::DispMemberUfoGroup menu = shipRecord(*navi, *onyon);
        // A ship with neither container opens nothing. menuOpen then stays false and the first
        // exec sends him back to walking.
        if ((menu.hasContenaA || menu.hasContenaB) && screens) menuOpen = screens->openUfoMenu(menu);
    } else if (screens) {
        menuOpen = screens->openContena(onionRecord(*navi, onyon->kind));
    }
    // The game freezes only for a menu that did open; otherwise there would be nothing on screen
    // to answer.
    if (menuOpen) setMenuFlags(true);
    entered = 1;
    // For a ship this is only a starting value: exec replaces it with the colour picked in the
    // menu.
    colour = onyon->kind;
}

// Polls the menu once a frame. Cancelling leaves with nothing moved, a result that is neither
// cancel nor confirm keeps him standing, and a confirm moves the Zibbis and then leaves.
void NaviContainerState::exec(Navi* navi) {
    Screen::Game2DMgr* screens = Screen::game2DMgr;
    if (!menuOpen || !screens) return transit(navi, NSID_Walk, nullptr);
    const bool ship = onyon->isShip();
    const int result = ship ? screens->checkUfoMenu() : screens->checkContena();
    if (result == Screen::Game2DMgr::kCancelled) return transit(navi, NSID_Walk, nullptr);
    if (result != Screen::Game2DMgr::kConfirmed) return holdStill(*navi);
    int moved = 0;
    if (ship) {
        int colour4 = 0, colour3 = 0;
        screens->getUfoMenuCounts(colour4, colour3);
        // One visit moves one colour, and colour 4 goes first if its count is not zero. Counts of
        // 0 and -5 give moved = -5 and colour 3.
        moved = colour4 != 0 ? colour4 : colour3;
        colour = colour4 != 0 ? kShipColours[0] : kShipColours[1];
    } else {
        moved = screens->getContenaCount();
    }
    // The sign is the direction: below zero comes out, above zero goes in, and zero moves nothing.
    // So -5 asks the exit queue for 5.
    if (moved < 0) {
        // The Onion or ship lets them out one a frame from its exit queue.
        onyon->receivingNavi = navi;
        onyon->requestExit(-moved, colour);
    } else if (moved > 0) {
        putIn(navi, moved);
    }
    transit(navi, NSID_Walk, nullptr);
}

// Runs on the way out whichever branch of exec ended the state, so the game can't stay frozen
// behind a closed menu.
void NaviContainerState::cleanup(Navi*) { setMenuFlags(false); }

// Sends up to count Zibbis of the wanted colour inside, in slot order. If the squad has fewer, all
// of those go and the rest of the count is dropped.
void NaviContainerState::putIn(Navi* navi, int count) {
    const int wanted = onyon->isShip() ? colour : onyon->kind;
    // Taken first and sent after: an entering Zibbi leaves the formation.
    std::vector<Zibbi*> taken;
    CPlate& plate = *navi->mPlate;
    for (int i = 0; i < plate.mUsed && int(taken.size()) < count; ++i) {
        // A slot below mUsed may still be empty, hence the null test.
        auto* z = static_cast<Zibbi*>(plate.mSlots[i].creature);
        if (z && z->mKind == wanted) taken.push_back(z);
    }
    for (Zibbi* z : taken) {
        ZibbiAI::CreatureActionArg arg(onyon);
        z->mBrain->start(ZibbiAI::ACT_Enter, &arg);
    }
}

} // namespace Game
