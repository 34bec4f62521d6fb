// The scenes of the count-down, game-over, encyclopedia, high-score and
// selection family (10029-10041) until their screens come, and the result
// family's own scenes (the debt notice 20007, the cave result 20000, the
// day-end pages 20003-20005 and 20010, the final result 20006 and the
// banners 20001, 20002, 20008 and 20009, include/wn/PayDept.h, CaveResult.h,
// DayEndResult.h, FinalResult.h and Banners.h): each stand-in scene reports its identifier, member tags,
// archive and back-up answer, and one object that shows its name and ends
// the scene as the player's cancel would (the game-over notices run until
// the game closes them).
#include "newScreen/hooks/plugProjectHalvickU.h"
#include "Screen/DispMember.h"
#include "dr/hooks/halvick.h"
#include "dr/newScreen.h"
#include "QSystem/QKernel/QKRSolidHeap.h"
#include "Screen/ScreenMgr.h"
#include "newScreen/Mgr.h"
#include "wn/Banners.h"
#include "wn/CaveResult.h"
#include "wn/DayEndResult.h"
#include "wn/FinalResult.h"
#include "wn/PayDept.h"

namespace {

using dr::newScreen::SceneRow;
using dr::newScreen::StandInEnd;
constexpr std::uint64_t tag(const char* text) { return ::Screen::tag(text); }
constexpr std::uint32_t kHvhv = ::Screen::ownerTag("HVHV");
constexpr dr::newScreen::SceneAccepts kAny{};
constexpr StandInEnd kCancels = StandInEnd::Cancels;
// The game-over notices run until the game closes them.
constexpr StandInEnd kRunsOn = StandInEnd::RunsOn;

const char* const kCountDownObjs[] = {"DayEndCount", nullptr};
const char* const kHurryUpObjs[] = {"HurryUp2D", nullptr};
const char* const kGameOverObjs[] = {"GameOver", nullptr};
const char* const kKestoObjs[] = {"KestoDown", nullptr};
const char* const kWemmuObjs[] = {"WemmuDown", nullptr};
const char* const kPresidentObjs[] = {"PresidentDown", nullptr};
const char* const kZibbetObjs[] = {"ZibbetDown", nullptr};
const char* const kHiScoreObjs[] = {"hiscore", nullptr};
const char* const kChallengeSelectObjs[] = {"challenge select", nullptr};
const char* const kChallengeResultObjs[] = {"challenge result", nullptr};
const char* const kVsSelectObjs[] = {"vs select", nullptr};

// id, member, archive, keeps back-up, drawn in cutscenes, objects, started
// alone, fill alpha, accepted successors, back-up drops keep, stand-in end,
// owner, reported identifier. The captain-down scenes keep the back-up stack
// while a captain lives; with no captains counted yet they keep it.
const SceneRow kHalvickRows[] = {
    {10029, tag("DAYENDCD"), "res_ground.szs", false, true, kCountDownObjs, nullptr, -1, kAny, false, kCancels, kHvhv},
    {10030, tag("HURRYUP"), "res_ground.szs", false, true, kHurryUpObjs, nullptr, -1, kAny, false, kCancels, kHvhv},
    {10031, tag("GOVER2D"), "res_gameover.szs", false, true, kGameOverObjs, nullptr, -1, kAny, false, kRunsOn, kHvhv},
    {10032, tag("GOVER2D"), "res_kestodown.szs", true, true, kKestoObjs, nullptr, -1, kAny, false, kRunsOn, kHvhv},
    {10033, tag("GOVER2D"), "gameover_wemmet.szs", true, true, kWemmuObjs, nullptr, -1, kAny, false, kRunsOn, kHvhv},
    {10034, tag("GOVER2D"), "res_presidentdown.szs", true, true, kPresidentObjs, nullptr, -1, kAny, false, kRunsOn,
     kHvhv},
    {10035, tag("GOVER2D"), "res_zibbetdown.szs", false, true, kZibbetObjs, nullptr, -1, kAny, false, kRunsOn, kHvhv,
     10031},
    {10038, tag("HISC"), "res_hiscore.szs", false, true, kHiScoreObjs, nullptr, -1, kAny, false, kCancels, kHvhv},
    {10039, tag("CHSELECT"), "res_challengeSelect.szs", false, true, kChallengeSelectObjs, nullptr, -1, kAny, false,
     kCancels, kHvhv},
    {10040, tag("CHRESULT"), "", false, true, kChallengeResultObjs, nullptr, -1, kAny, false, kCancels, kHvhv},
    {10041, tag("VSSELECT"), "res_vsSelect.szs", false, true, kVsSelectObjs, nullptr, -1, kAny, false, kCancels, kHvhv},
};

template <std::size_t N>
::Screen::SceneBase* makeFromRows(const SceneRow (&rows)[N], int id) {
    for (const SceneRow& row : rows) {
        if (row.id == id) return new dr::newScreen::TableScene(row);
    }
    return nullptr;
}

} // namespace

namespace Halvick {
// The scenes the screens module and the encyclopedia have built; the others
// stand in.
::Screen::SceneBase* createScene(int id) {
    if (::Screen::SceneBase* book = game_halvick_create_zukan_scene(id)) return book;
    if (::Screen::SceneBase* built = hvk_create_scene(id)) return built;
    return makeFromRows(kHalvickRows, id);
}
} // namespace Halvick

namespace wn::Screen {
// The debt notice, the cave result, the day-end title and the banners are
// built; the other result scenes stand in.
static_assert(sizeof(ScenePayDept) <= ::Screen::Mgr::kSceneHeapSize - QKRSolidHeap::kObjectSize);
static_assert(sizeof(SceneCaveResult) <= ::Screen::Mgr::kSceneHeapSize - QKRSolidHeap::kObjectSize);
static_assert(sizeof(SceneDayEndResultTitl) <= ::Screen::Mgr::kSceneHeapSize - QKRSolidHeap::kObjectSize);
static_assert(sizeof(SceneDayEndResultMail) <= ::Screen::Mgr::kSceneHeapSize - QKRSolidHeap::kObjectSize);
static_assert(sizeof(SceneFinalResult) <= ::Screen::Mgr::kSceneHeapSize - QKRSolidHeap::kObjectSize);
static_assert(sizeof(SceneWinLoseReason) <= ::Screen::Mgr::kSceneHeapSize - QKRSolidHeap::kObjectSize);
::Screen::SceneBase* createScene(int id) {
    switch (id) {
    case ScenePayDept::kSceneType: return new ScenePayDept();
    case SceneCaveResult::kSceneType: return new SceneCaveResult();
    case SceneDayEndResultTitl::kSceneType: return new SceneDayEndResultTitl();
    case SceneFinalResult::kSceneType: return new SceneFinalResult();
    case SceneReadyGo::kSceneType: return new SceneReadyGo();
    case SceneFinalFloor::kSceneType: return new SceneFinalFloor();
    case SceneWinLose::kSceneType: return new SceneWinLose();
    case SceneWinLoseReason::kSceneType: return new SceneWinLoseReason();
    case SceneDayEndResultItem::kSceneType: return new SceneDayEndResultItem();
    case SceneDayEndResultIncP::kSceneType: return new SceneDayEndResultIncP();
    case SceneDayEndResultMail::kSceneType: return new SceneDayEndResultMail();
    default: return nullptr;
    }
}
} // namespace wn::Screen
