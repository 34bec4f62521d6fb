// The three questions of the story section: enter a cave, go down a hole,
// ride a geyser back to the surface; each opened once over its HUD and
// answered each frame while it is open.
#include "Game/FloorQuestion.h"
#include "Game/PlayData/GameStat.h"
#include "Game/GameSystem.h"
#include "Game/Items/ItemCave.h"
#include "Game/Navi/Navi.h"
#include "Game/Navi/NaviMgr.h"
#include "Game/PlayData/PlayData.h"
#include "Game/Sections/SingleGameSection.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "Game/PlayData/gameStages.h"
#include "ID32.h"
#include "Screen/Game2DMgr.h"
#include "singleGameStory.h"

namespace Game {

namespace {

using SingleGame::fullLife;
using SingleGame::openPause;
using SingleGame::setMenuPause;

constexpr uint32_t kFlowerCave = makeID32("y_04");
constexpr uint32_t kGeyserCave = makeID32("t_01");
constexpr uint32_t kFollowsIntoCave = 0x40;
constexpr int kSkipStateA = 6;
constexpr int kSkipStateB = 18;
constexpr uint8_t kLoadKindQuestion = 3;

// Marks and counts the Zibbis that follow the captain into the cave; in the
// flower cave only the blue ones go.
int markCaveSquad(uint32_t caveId, int captainIndex) {
    if (!zibbiMgr) return 0;
    int count = 0;
    for (void* c = zibbiMgr->getStart(); c != zibbiMgr->getEnd(); c = zibbiMgr->getNext(c)) {
        Zibbi* zibbi = zibbiMgr->get(c);
        // Cleared on each Zibbi before the tests, so marks from an earlier question that was
        // declined do not linger.
        zibbi->mZibbiFlags &= ~kFollowsIntoCave;
        if (!zibbi->isAlive() || zibbi->getCurrActionID() != Zibbi::kActionFormation) continue;
        const int state = zibbi->getStateID();
        if (state == kSkipStateA || state == kSkipStateB) continue;
        // Only this captain's own followers count; a Zibbi with no captain is passed over.
        if (!zibbi->mCaptain || zibbi->mCaptain->mIndex != captainIndex) continue;
        if (caveId == kFlowerCave && zibbi->mKind != Zibbi::Blue) continue;
        zibbi->mZibbiFlags |= kFollowsIntoCave;
        ++count;
    }
    return count;
}

// Called only once a question has really opened, so a refused screen leaves the play data as it
// was.
void markQuestionLoad() {
    playData().mSaved = kLoadKindQuestion;
    playData().mDayEndScratch = 0;
}

} // namespace

void SingleGameSection::clearCaveMenus() {
    mMenuFlags = 0;
    mOpenCave = nullptr;
    mOpenHole = nullptr;
    mOpenGeyser = nullptr;
}

void SingleGameSection::openCaveInMenu(ItemCave::Item* cave, int captainIndex) {
    // An open question keeps its bit in mMenuFlags, so repeated calls neither open it twice nor
    // stack a second pause.
    if (mIsLeaving || (mMenuFlags & kCaveInMenu) || !Screen::game2DMgr) return;
    // Kept in the section because the question at a hole uses the same code later and is not
    // handed one.
    mMenuCaveId = cave->caveCode;
    dr::Screen::DispMemberAnaDemo record;
    record.caveId = mMenuCaveId;
    // Counting also sets the follow mark on each Zibbi, so the number shown and the marked squad
    // agree.
    record.enterCount = markCaveSquad(mMenuCaveId, captainIndex);
    const int course = courseIndex();
    PlayData& data = playData();
    // A course index past the stored courses would have no treasure counts to read, so the record
    // keeps its initial values.
    if (course < data.courseCount()) {
        record.treasuresTotal = data.getZudarurMax_Cave(course, mMenuCaveId);
        record.treasuresFound = data.getZudarurNum_Cave(course, mMenuCaveId);
    }
    record.totalKnown = data.secondCaptainModelFlag();
    record.zibbiTotal = GameStat::getMapZibbis(-1) - GameStat::getGeneratedZibbis(-1);
    // When the screen refuses, the function leaves before any bit or pause is set, and a later
    // call can try again.
    if (!Screen::game2DMgr->openAnaDemo(record)) return;
    markQuestionLoad();
    data.setCurrentCourse(course);
    data.setCurrentCave(mMenuCaveId, 0);
    mMenuFlags |= kCaveInMenu;
    mOpenCave = cave;
    openPause("open_caveIn");
}

void SingleGameSection::openCaveMoreMenu(BaseItem* hole, int) {
    if (mIsLeaving || (mMenuFlags & kCaveMoreMenu) || !Screen::game2DMgr) return;
    dr::Screen::DispMemberCaveMore record;
    record.caveId = mMenuCaveId;
    fillFloorQuestion(record);
    if (!Screen::game2DMgr->openCaveMoreMenu(record)) return;
    markQuestionLoad();
    mMenuFlags |= kCaveMoreMenu;
    // The item is kept for the yes answer, which hands it to goNextFloor; the cast is unchecked,
    // so callers must pass a hole.
    mOpenHole = reinterpret_cast<ItemHole::Item*>(hole);
    openPause("openCaveMore");
}

void SingleGameSection::openKanketuMenu(BaseItem* geyser, int) {
    if (mIsLeaving || (mMenuFlags & kKanketuMenu) || !Screen::game2DMgr) return;
    dr::Screen::DispMemberKanketuMenu record;
    // The geyser question uses a fixed code here, not the cave's own from mMenuCaveId.
    record.caveId = kGeyserCave;
    fillFloorQuestion(record);
    if (!Screen::game2DMgr->openKanketuMenu(record)) return;
    mMenuFlags |= kKanketuMenu;
    mOpenGeyser = reinterpret_cast<ItemBigFountain::Item*>(geyser);
    openPause("openKanketu");
}

// A question's answer lets the soft pause go before the menu pause.
void SingleGameSection::answerQuestion(uint8_t bit, const char* reason) {
    SingleGame::setSoftPause(false, reason);
    setMenuPause(false, reason);
    // Dropping the bit ends the polling of this question and lets it be opened again.
    mMenuFlags &= ~bit;
}

// Returns 1 only when a yes has started a departure, and 0 in the other cases. The questions are
// tested in a fixed order, and the first one open ends the call, so at most one is answered per
// frame.
int SingleGameSection::checkCaveMenus() {
    Screen::Game2DMgr* screens = Screen::game2DMgr;
    if (!screens) return 0;
    PlayData& data = playData();
    if (mMenuFlags & kCaveInMenu) {
        switch (screens->checkAnaDemo()) {
        case Screen::Game2DMgr::kNo: answerQuestion(kCaveInMenu, "cave-no"); return 0;
        case Screen::Game2DMgr::kYes:
            // Entering a cave stores full life for both captains; going down a hole stores their
            // present health instead, so damage carries from floor to floor.
            data.mKestorDownPos[0] = data.mKestorDownPos[1] = fullLife();
            // The pauses are released and the bit dropped before the departure begins; mOpenCave
            // is left untouched by that and is still there for goCave.
            answerQuestion(kCaveInMenu, "cave-yes");
            goCave(mOpenCave);
            return 1;
        // Only the menu pause is let go: the bit and the soft pause stay, so the question is still
        // polled next frame.
        case 3: setMenuPause(false, "cave-zenkai"); return 0;
        default: return 0;
        }
    }
    if (mMenuFlags & kCaveMoreMenu) {
        switch (screens->checkCaveMoreMenu()) {
        case Screen::Game2DMgr::kNo: answerQuestion(kCaveMoreMenu, "more-no"); return 0;
        case Screen::Game2DMgr::kYes:
            for (int i = 0; i < 2; ++i) {
                Navi* navi = SingleGame::naviByIndex(i);
                // A captain who is not there leaves his stored value unchanged.
                if (navi) data.mKestorDownPos[i] = navi->health;
            }
            answerQuestion(kCaveMoreMenu, "more-yes");
            goNextFloor(mOpenHole);
            return 1;
        case 3: setMenuPause(false, "more-zenkai"); return 0;
        default: return 0;
        }
    }
    if (mMenuFlags & kKanketuMenu) {
        switch (screens->checkKanketuMenu()) {
        case Screen::Game2DMgr::kNo: answerQuestion(kKanketuMenu, "kank-no"); return 0;
        case Screen::Game2DMgr::kYes:
            answerQuestion(kKanketuMenu, "kank-yes");
            goBackToGround(mOpenGeyser);
            return 1;
        default: return 0;
        }
    }
    return 0;
}

} // namespace Game
