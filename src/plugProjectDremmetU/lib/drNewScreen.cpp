/*
 * Makes the screens' scenes from one table: a row of kRows gives a scene's member, archive,
 * objects, fill and successors, and createScene picks the class that adds behaviour to it. A scene
 * makes its objects by name through a replaceable maker; a name without a class of its own becomes
 * a StandInObj, which ends the scene in the way its row says. Answers travel through the scene's
 * display member, whose identity is checked before it is cast, so a scene with another member is
 * left alone. The ground and challenge scenes also run a check on each active frame that starts
 * their count-down objects.
 */
#include "dr/newScreen.h"

#include <cstdio>
#include <cstring>

#include "LoadResource.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/QKernel/QKRSolidHeap.h"
#include "QSystem/QUtility/QUTException.h"
#include "Screen/DispMembers.h"
#include "Screen/ObjBase.h"
#include "Screen/SceneArg.h"
#include "Screen/ScreenMgr.h"
#include "dr/AnaDemo.h"
#include "dr/ObjCave.h"
#include "dr/ObjChallenge.h"
#include "dr/ObjContena.h"
#include "dr/ObjCourseName.h"
#include "dr/ObjFinalMsg.h"
#include "dr/ObjKantei.h"
#include "dr/ObjVs.h"
#include "dr/ObjFloor.h"
#include "dr/ObjGround.h"
#include "dr/ObjSave.h"
#include "dr/ObjSMenu.h"
#include "dr/ObjUfoMenu.h"
#include "dr/ScreenUtil.h"
#include "dr/hooks/frontend.h"
#include "dr/hooks/halvick.h"
#include "hooks/game.h"
#include "hooks/sound.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "System.h"

namespace dr::newScreen {

namespace {

const char* const kDrNewScreenSource = "drNewScreen";
constexpr std::uint64_t tag(const char* text) { return ::Screen::tag(text); }

using Rule = SceneAccepts::Rule;
// 10007 and 10008 are the identifiers that Contena::doCreateObjects takes on for the ship menu's
// choices 1 and 2, declared further down as kShipContenaA and kShipContenaB. Without them here the
// ship menu would refuse its own containers.
constexpr int kUfoAccepts[] = {kGround, 10007, 10008};
// Shared by both pause pages. Neither of them is listed, so a pause page can be followed neither
// by itself nor by the other one.
constexpr int kPauseAccepts[] = {kGround, kCave, kVs, kSMenuItem, kSMenuMap, kChallenge2P, kChallenge1P, kSMenuCont};
// Each of the item, map and controller lists names the other pages and leaves out its own, so
// doAllowSetScene turns down a page's request to open itself again.
constexpr int kItemAccepts[] = {kGround,   kCave,        kVs,          kSMenuPause, kSMenuPauseDoukutu,
                                kSMenuMap, kChallenge2P, kChallenge1P, kSMenuCont};
constexpr int kMapAccepts[] = {kGround,    kCave,        kVs,          kSMenuPause, kSMenuPauseDoukutu,
                               kSMenuItem, kChallenge2P, kChallenge1P, kSMenuCont};
constexpr int kContAccepts[] = {kGround,    kCave,     kVs,          kSMenuPause, kSMenuPauseDoukutu,
                                kSMenuItem, kSMenuMap, kChallenge2P, kChallenge1P};
constexpr int kVsPauseAccepts[] = {kVs, kChallenge2P, kChallenge1P};
constexpr int kSpecialItemRefuses[] = {kSpecialItem};

// Taking the array by reference gives the count from its type, so a list can grow without a number
// to update. The result refers to the array and does not copy the ids, so the array must outlive
// it, as the namespace-level lists here do.
template <std::size_t N>
constexpr SceneAccepts only(const int (&ids)[N]) {
    return {Rule::Only, ids, int(N)};
}
constexpr SceneAccepts kAny{};

constexpr const char* kGroundHudName = "ground screen";
constexpr const char* kCaveHudName = "cave screen";
// The closing nullptr is what stops the loops over a list. The order matters too: the first name
// is the screen's own object, which AnaDemo takes by index and ChallengeBase skips when it starts
// the end count.
const char* const kGroundObjs[] = {kGroundHudName, "HurryUp2D", "DayEndCount", nullptr};
const char* const kCaveObjs[] = {kCaveHudName, nullptr};
constexpr const char* kVsName = "Vs screen";
const char* const kVsObjs[] = {kVsName, nullptr};
constexpr const char* kFloorName = "floor screen";
constexpr const char* kCourseNameName = "course name screen";
const char* const kFloorObjs[] = {kFloorName, nullptr};
constexpr const char* kContenaName = "contena screen";
const char* const kContenaObjs[] = {kContenaName, nullptr};
constexpr const char* kUfoName = "ufo menu screen";
const char* const kUfoObjs[] = {kUfoName, nullptr};
constexpr const char* kPauseName = "SMenuPause screen";
constexpr const char* kPauseDName = "SMenuPauseDoukutu screen";
constexpr const char* kPauseVsName = "SMenuPauseVS screen";
const char* const kPauseObjs[] = {kPauseName, nullptr};
const char* const kPauseDObjs[] = {kPauseDName, nullptr};
constexpr const char* kItemName = "SMenuItem screen";
constexpr const char* kContName = "SMenuCont screen";
const char* const kItemObjs[] = {kItemName, nullptr};
constexpr const char* kMapName = "SMenuMap screen";
const char* const kMapObjs[] = {kMapName, nullptr};
const char* const kContObjs[] = {kContName, nullptr};
const char* const kCourseObjs[] = {kCourseNameName, nullptr};
const char* const kAnaObjs[] = {"ana demo screen", nullptr};
constexpr const char* kKanteiName = "kantei screen";
const char* const kKanteiObjs[] = {kKanteiName, nullptr};
constexpr const char* kSpecialName = "special item screen";
const char* const kSpecialObjs[] = {kSpecialName, nullptr};
constexpr const char* kChal2Name = "challenge2P screen";
// Names after the first are started together by ChallengeBase::doActiveFrame, so the two-player
// screen gets both its end counts in the same frame.
const char* const kChal2Objs[] = {kChal2Name, "challengeEndCount1p", "challengeEndCount2p", nullptr};
constexpr const char* kChal1Name = "challenge1P screen";
const char* const kChal1Objs[] = {kChal1Name, "challengeEndCount", nullptr};
constexpr const char* kSaveName = "save menu";
const char* const kSaveObjs[] = {kSaveName, nullptr};
constexpr const char* kFinalMsgName = "ObjFinalMessage screen";
const char* const kFinalObjs[] = {kFinalMsgName, nullptr};
const char* const kPauseVsObjs[] = {kPauseVsName, nullptr};
constexpr const char* kWin0Name = "WorldMapInfoWindow0 screen";
constexpr const char* kWin1Name = "WorldMapInfoWindow1 screen";
const char* const kWin0Objs[] = {kWin0Name, nullptr};
const char* const kWin1Objs[] = {kWin1Name, nullptr};

// The pause menu's map page draws over the fill of the menus' colour.
constexpr int kPauseMenuAlpha = 220;
// The world-map windows' own default fill.
constexpr int kWindowAlpha = 180;

using E = StandInEnd;
// id, member, archive, keeps back-up, drawn in cutscenes, objects, started
// alone, fill alpha, accepted successors, back-up drops keep, stand-in end.
const SceneRow kRows[] = {
    {kGround, tag("GROUND"), "res_ground.szs", false, false, kGroundObjs, "ground screen", 0, kAny, false, E::RunsOn},
    {kCave, tag("CAVE"), "res_cave.szs", false, false, kCaveObjs, nullptr, 0, kAny, false, E::RunsOn},
    {kVs, tag("VS"), "res_vs.szs", false, false, kVsObjs, nullptr, 0, kAny, false, E::RunsOn},
    {kFloor, tag("FLOOR"), "", false, true, kFloorObjs, nullptr, 0, kAny, false, E::RunsOn},
    {kContenaFirst, tag("CONTENA"), "res_contena.szs", true, true, kContenaObjs, nullptr, 160, kAny, false,
     E::CancelsBack},
    {kUfoMenu, tag("UFOMENU"), "res_ufo.szs", true, true, kUfoObjs, nullptr, 160, only(kUfoAccepts), true,
     E::CancelsBack},
    {kSMenuPause, tag("SM_PAUSE"), "res_s_menu_pause.szs", true, true, kPauseObjs, nullptr, -1, only(kPauseAccepts),
     true, E::ClosesPage},
    {kSMenuPauseDoukutu, tag("PAUSE_D"), "res_s_menu_pause_doukutu.szs", true, true, kPauseDObjs, nullptr, -1,
     only(kPauseAccepts), true, E::ClosesPage},
    {kSMenuItem, tag("SM_ITEM"), "res_s_menu_item.szs", true, true, kItemObjs, nullptr, -1, only(kItemAccepts), true,
     E::ClosesPage},
    {kSMenuMap, tag("SM_MAP"), "res_s_menu_map.szs", true, true, kMapObjs, nullptr, kPauseMenuAlpha, only(kMapAccepts),
     true, E::ClosesPage},
    {kCourseName, tag("COURSE"), "", false, true, kCourseObjs, nullptr, -1, kAny, false, E::RunsOn},
    {kAnaDemo, tag("ANA_DEMO"), "res_ana_demo.szs", true, true, kAnaObjs, nullptr, 150, kAny, false, E::CancelsBack},
    {kKanketuMenu, tag("KANKETU"), "res_ana_demo.szs", true, true, kAnaObjs, nullptr, 150, kAny, false, E::CancelsBack},
    {kCaveMore, tag("CAVEMORE"), "res_ana_demo.szs", true, true, kAnaObjs, nullptr, 150, kAny, false, E::CancelsBack},
    {kKantei, tag("KANTEI"), "res_kantei.szs", true, true, kKanteiObjs, nullptr, -1, kAny, false, E::Answers},
    {kSpecialItem,
     tag("SP_ITEM"),
     "res_special_item.szs",
     true,
     true,
     kSpecialObjs,
     nullptr,
     -1,
     {Rule::AllBut, kSpecialItemRefuses, 1},
     false,
     E::Answers},
    {kChallenge2P, tag("CHAL2P"), "res_challenge_2p.szs", false, false, kChal2Objs, "challenge2P screen", 0, kAny,
     false, E::RunsOn},
    {kSave, tag("SAVE"), "", false, true, kSaveObjs, nullptr, -1, kAny, false, E::Cancels},
    {kFinalMsg, tag("FINALMSG"), "res_final_message.szs", true, true, kFinalObjs, nullptr, 180, kAny, false,
     E::Cancels},
    {kChallenge1P, tag("CHAL1P"), "res_challenge_1p.szs", false, false, kChal1Objs, "challenge1P screen", 0, kAny,
     false, E::RunsOn},
    {kSMenuPauseVS, tag("SM_PS_VS"), "res_s_menu_pause_VS.szs", true, true, kPauseVsObjs, nullptr, 180,
     only(kVsPauseAccepts), true, E::ClosesPage},
    {kWorldMapInfoWindow0, tag("WMapWin0"), "res_world_map_info_window0.szs", false, true, kWin0Objs, nullptr,
     kWindowAlpha, kAny, false, E::Cancels},
    {kWorldMapInfoWindow1, tag("WMapWin1"), "res_world_map_info_window1.szs", false, true, kWin1Objs, nullptr,
     kWindowAlpha, kAny, false, E::Cancels},
    {kSMenuCont, tag("SM_CONT"), "res_s_menu_controller.szs", true, true, kContObjs, nullptr, -1, only(kContAccepts),
     true, E::ClosesPage},
};

// Both ends belong to the range, so the constants for the last id of a group are themselves valid
// ids.
bool inRange(int id, int first, int last) { return id >= first && id <= last; }

// The static_cast rests on isID alone, so kOwner and kMember must be unique to the member's type.
// A mismatch gives null, which lets callers try one type after another.
template <typename Member>
Member* memberAs(::dr::Screen::DispMemberBase& member) {
    return member.isID(Member::kOwner, Member::kMember) ? static_cast<Member*>(&member) : nullptr;
}

// Also gives null for a scene without a member, so that callers need a single test for both cases.
template <typename Member>
Member* sceneMemberAs(::Screen::SceneBase& scene) {
    return scene.getDispMember() ? memberAs<Member>(*scene.getDispMember()) : nullptr;
}

// A finish state a closed page reports: continue.
constexpr int kPageClosed = 2;
// The win/lose screen's result once closed.
constexpr std::int32_t kWinLoseClosed = 3;
// The final message's answer of the player's cancel.
constexpr std::int32_t kFinalMessageNo = 2;
// The identifiers a ship container reports.
constexpr int kShipContenaA = 10007;
constexpr int kShipContenaB = 10008;

// Every scene of the family fits the manager's scene heap.
constexpr std::uint32_t kSceneRoom = ::Screen::Mgr::kSceneHeapSize - QKRSolidHeap::kObjectSize;
// The room is the heap's size less what the heap object itself takes. A new class made by
// createScene needs its own line here; otherwise nothing stops the build when it outgrows the
// heap.
static_assert(sizeof(TableScene) <= kSceneRoom);
static_assert(sizeof(SceneSMenuBase) <= kSceneRoom);
static_assert(sizeof(AnaDemo) <= kSceneRoom);
static_assert(sizeof(Contena) <= kSceneRoom);
static_assert(sizeof(Ground) <= kSceneRoom);
static_assert(sizeof(ChallengeBase) <= kSceneRoom);
static_assert(sizeof(SMenuMap) <= kSceneRoom);
static_assert(sizeof(Save) <= kSceneRoom);
static_assert(sizeof(FinalMsg) <= kSceneRoom);
static_assert(sizeof(Floor) <= kSceneRoom);
static_assert(sizeof(CourseName) <= kSceneRoom);
static_assert(sizeof(WorldMapInfoWindow) <= kSceneRoom);

// The main music's fades around the day's end and the hurry-up warning.
enum BgmFadeMode : int { kFirstFadeMode = 0, kSecondFadeMode = 1 };
// The frames the music takes to fade around the warning, and the share of
// the count-down after which it is silenced.
constexpr int kHurryUpFadeFrames = 150;
constexpr float kCountDownSilence = 0.9f;
// The part of the jump music the warning switches to.
constexpr int kHurryUpJumpPart = 1;

} // namespace

// The list is searched first and the rule then decides what a hit means. With an empty list, Only
// refuses every scene and AllBut accepts every scene.
bool SceneAccepts::allows(int sceneType) const {
    bool listed = false;
    for (int i = 0; i < count; ++i) listed = listed || ids[i] == sceneType;
    switch (rule) {
    case Rule::Only: return listed;
    case Rule::AllBut: return !listed;
    // Any ignores the list and falls through to the final true.
    case Rule::Any: break;
    }
    return true;
}

// Gives null for an id without a row. Callers must test for that, or pass an id known to be in the
// table as the AnaDemo constructor does.
const SceneRow* findSceneRow(int id) {
    // The whole container range shares the row of its first id, so row.id may differ from the id
    // asked for. Code that must tell containers apart has to keep the id itself.
    if (inRange(id, kContenaFirst, kContenaLast)) id = kContenaFirst;
    for (const SceneRow& row : kRows) {
        if (row.id == id) return &row;
    }
    return nullptr;
}

::Screen::ObjBase* makeSceneObj(const char* objName, StandInEnd end) {
    // The count-down and warning objects the HUDs register are the screens
    // module's.
    if (::Screen::ObjBase* obj = hvk_make_hud_obj(objName)) return obj;
    // Names are compared by content, not by pointer, so a caller may pass its own copy of the
    // text. The HUD maker above is asked first, so a name it knows is not looked up here.
    if (std::strcmp(objName, kGroundHudName) == 0) return new ObjGround(objName);
    if (std::strcmp(objName, kCaveHudName) == 0) return new ObjCave(objName);
    if (std::strcmp(objName, kFloorName) == 0) return new ObjFloor(objName);
    if (std::strcmp(objName, kCourseNameName) == 0) return new ObjCourseName(objName);
    if (std::strcmp(objName, kPauseName) == 0) return new ObjSMenuPause(objName);
    if (std::strcmp(objName, kPauseDName) == 0) return new ObjSMenuPauseDoukutu(objName);
    if (std::strcmp(objName, kPauseVsName) == 0) return new ObjSMenuPauseVS(objName);
    if (std::strcmp(objName, kItemName) == 0) return new ObjSMenuItem(objName);
    if (std::strcmp(objName, kContName) == 0) return new ObjSMenuCont(objName);
    if (std::strcmp(objName, kMapName) == 0) return new ObjSMenuMap(objName);
    if (std::strcmp(objName, kContenaName) == 0) return new ObjContena(objName);
    if (std::strcmp(objName, kUfoName) == 0) return new ObjUfoMenu(objName);
    if (std::strcmp(objName, kWin0Name) == 0) return new ObjWorldMapInfoWindow0(objName);
    if (std::strcmp(objName, kWin1Name) == 0) return new ObjWorldMapInfoWindow1(objName);
    if (std::strcmp(objName, kFinalMsgName) == 0) return new ObjFinalMsg(objName);
    if (std::strcmp(objName, kChal1Name) == 0) return new ObjChallenge1P(objName);
    if (std::strcmp(objName, kKanteiName) == 0) return new ObjKantei(objName);
    if (std::strcmp(objName, kVsName) == 0) return new ObjVs(objName);
    if (std::strcmp(objName, kChal2Name) == 0) return new ObjChallenge2P(objName);
    if (std::strcmp(objName, kSaveName) == 0) return new ObjSave(objName);
    if (std::strcmp(objName, kSpecialName) == 0) return new ObjSpecialItem(objName);
    // The end behaviour matters in this last case alone: the classes above are made without it.
    // "ana demo screen" has no test here because AnaDemo makes its object directly.
    return makeStandInObj(objName, end);
}

::Screen::ObjBase* makeStandInObj(const char* objName, StandInEnd end) { return new StandInObj(objName, end); }

namespace {
// The scenes create their listed objects through this pointer, so one call of setObjMaker replaces
// the making of objects for all rows that go through TableScene::createObjects.
ObjMaker g_objMaker = makeSceneObj;
} // namespace

// Null puts makeSceneObj back, so the pointer can be called without a test. A change affects
// objects made afterwards; those already registered stay as they are.
void setObjMaker(ObjMaker maker) { g_objMaker = maker ? maker : makeSceneObj; }

// Registers the row's objects in list order. The archive may be null, as it is for scenes whose
// objects bring their own resources.
void TableScene::createObjects(QKRArchive* archive) {
    for (const char* const* objName = row.objects; *objName; ++objName)
        registObj(g_objMaker(*objName, row.standIn), archive);
    // A negative value means that the row leaves the fill alone. Without the test the cast would
    // turn -1 into 255, an opaque black. Zero does pass, and sets a fully transparent fill.
    if (row.bgAlpha >= 0) setColorBG(0, 0, 0, static_cast<std::uint8_t>(row.bgAlpha));
}

void TableScene::doCreateObjects(QKRArchive* archive) { createObjects(archive); }

// Makes the objects here, with a null archive, when the row names no archive. Floor, CourseName,
// Save and SMenuMap replace this step to fetch their own resources first.
void TableScene::doAfterLoad(Resource::MgrCommand*) {
    if (!row.archive[0]) createObjects(nullptr);
}

bool TableScene::doAllowSetScene(const ::Screen::SetSceneArg& arg) { return row.accepts.allows(arg.sceneType); }

// With startsOnly set, the scene's other objects stay unstarted until something starts them by
// name. In the ground scene these are HurryUp2D and DayEndCount, which wait for runHurryUp and
// runCountDown. The start counts as done even if the named object is not found.
bool TableScene::doStart(const ::Screen::StartSceneArg* arg) {
    if (!row.startsOnly) return SceneBase::doStart(arg);
    ::Screen::ObjBase* obj = findObj(row.startsOnly);
    if (obj) obj->start(arg);
    return true;
}

// Changes the caller's argument in place. It can clear keepBackup but does not set it, so a
// request that already drops the back-up stays that way.
void TableScene::doAdjustBackupScene(::Screen::SetSceneArg& arg) {
    if (row.backupDropsKeep) arg.keepBackup = false;
}

// Lives outside the scene, so a Ground made anew after the warning does not switch the jump music
// a second time. The code here sets it and does not clear it.
bool hurryUpJinglePlayed = false;

// A name that the scene did not register is passed over without an error.
void Ground::startObjNamed(const char* objName) {
    if (::Screen::ObjBase* obj = findObj(objName)) obj->start(nullptr);
}

// Starts the count once on reaching the point. Falling below the point re-arms the start, so a
// clock set back can run the count again; the fade's flag is not reset with it.
void Ground::runCountDown(float ratio, float countDownPoint, bool sound) {
    if (ratio < countDownPoint) {
        countDownStarted = 0;
        return;
    }
    if (!countDownStarted) {
        countDownStarted = 1;
        startObjNamed("DayEndCount");
    }
    // The quotient is the share of the stretch between the point and the end of the gauge. With
    // the point at 0.8, a ratio of 0.9 gives 0.5 and nothing happens, while 0.99 gives 0.95 and
    // the music is silenced with a fade of 0 frames.
    if (!countDownFadeDone && (ratio - countDownPoint) / (1.0f - countDownPoint) >= kCountDownSilence) {
        countDownFadeDone = 1;
        if (sound) zs_change_main_bgm_volume(0.0f, 0, kSecondFadeMode);
    }
}

// Works in three steps around the warning. With the warning at 0.75 and a span of 0.01, the music
// fades out past 0.74, the warning object starts at 0.75 and the music fades back in past 0.76.
void Ground::runHurryUp(float ratio, float warningPoint, float fadeSpan, bool sound) {
    if (ratio < warningPoint) {
        hurryUpStarted = 0;
        // Tested below the warning point only, so a clock that jumps over this window gets no
        // fade-out. The later fade-in still runs and brings the volume to 1.
        if (!fadeOutDone && ratio > warningPoint - fadeSpan) {
            // Set whether or not there is sound, so a sound system that appears later is not given
            // a fade that is already past. The fade-in's flag works in the same way.
            fadeOutDone = 1;
            if (sound) zs_change_main_bgm_volume(0.0f, kHurryUpFadeFrames, kFirstFadeMode);
        }
        return;
    }
    // This flag is re-armed whenever the ratio is below the point, while the two fade flags stay
    // set for the scene's life. The object may therefore start again, but each fade is asked for
    // once.
    if (!hurryUpStarted) {
        hurryUpStarted = 1;
        startObjNamed("HurryUp2D");
        if (!hurryUpJinglePlayed) {
            hurryUpJinglePlayed = true;
            if (sound) zs_switch_jump_bgm(kHurryUpJumpPart);
        }
    }
    if (!fadeInDone && ratio > warningPoint + fadeSpan) {
        fadeInDone = 1;
        if (sound) zs_change_main_bgm_volume(1.0f, kHurryUpFadeFrames, kFirstFadeMode);
    }
}

// Hours become points of the sun gauge; the fade span is the gauge's
// progress in 150 frames. The count-down and warning objects read their
// records in the HUD's member. Without the game's sound scene (no sound
// system yet) the music steps are left out.
void Ground::doActiveFrame() {
    GameDayClock clock;
    if (!game_day_clock(&clock)) return;
    const float span = clock.endHour - clock.startHour;
    // Both values are divided by below. Writing the tests as "not greater than zero" also catches
    // a NaN, which a plain "<= 0" would let through.
    if (!(span > 0.0f) || !(clock.daySeconds > 0.0f)) return; // a clock without a day
    // Maps the start hour to 0 and the end hour to 1. For a day from 7 to 19, hour 16 gives (16 -
    // 7) / 12 = 0.75.
    const auto gaugePoint = [&](float hour) { return (hour - clock.startHour) / span; };
    const bool sound = zs_game_scene_exists();
    const float ratio = clock.sunGaugeRatio;
    auto* hud = sceneMemberAs<::dr::Screen::DispMemberGround>(*this);
    const float countDownPoint = gaugePoint(clock.countDownHour);
    if (hud) {
        // Written before runCountDown, which may start the object in this same frame; it then
        // finds current values in its record. The warning's record below is filled before
        // runHurryUp for the same reason.
        hud->dayEndCount.progress = ratio;
        hud->dayEndCount.countDownPoint = countDownPoint;
    }
    runCountDown(ratio, countDownPoint, sound);
    const float warningPoint = gaugePoint(clock.nightWarningHour);
    if (hud) {
        hud->hurryUp.ratio = ratio;
        hud->hurryUp.warningPoint = warningPoint;
    }
    // Real seconds of the fade divided by real seconds of the gauge's run. daySeconds covers 24
    // hours, so a 12-hour span of a 1200-second day lasts 600 seconds; at 30 frames a second the
    // 150 frames are 5 seconds, and the span is 5 / 600, about 0.0083.
    const float fadeSpan = dr::Screen::frameTime() * kHurryUpFadeFrames / (span / 24.0f * clock.daySeconds);
    runHurryUp(ratio, warningPoint, fadeSpan, sound);
}

// In the same unit as the HUD's timeLeft. It is an ordinary variable that is read on each frame,
// so a new value moves the start of a count that has not begun.
int countDownLength = 10;

namespace {
// Returns a pointer into the scene's member, so what the caller writes reaches the HUD directly.
// timeLeft is set only when the member is of the asked type.
template <typename Member>
::dr::Screen::DispMemberDayEndCount* challengeEndCount(::Screen::SceneBase& scene, float& timeLeft) {
    auto* hud = sceneMemberAs<Member>(scene);
    if (!hud) return nullptr;
    timeLeft = hud->timeLeft;
    return &hud->dayEndCount;
}
} // namespace

// x = (n - t) / n with n one past the count-down's length and t the time
// left: from 0 on the end count runs.
void ChallengeBase::doActiveFrame() {
    if (!game_system_exists()) return;
    float timeLeft = 0.0f;
    ::dr::Screen::DispMemberDayEndCount* count =
        challengeEndCount<::dr::Screen::DispMemberChallenge2P>(*this, timeLeft);
    // One class serves both challenge scenes, so the member's type decides which record is used.
    // With neither type there is nothing to count and the frame ends here.
    if (!count) count = challengeEndCount<::dr::Screen::DispMemberChallenge1P>(*this, timeLeft);
    if (!count) return;
    const float n = float(countDownLength + 1);
    // With a length of 10, n is 11: a time left of 12 gives about -0.09 and no count, 11 gives 0
    // and starts it, 5.5 gives 0.5 and 0 gives 1.
    const float x = (n - timeLeft) / n;
    // Time added during the count can bring x below zero again. Clearing the flag lets the
    // end-count objects start afresh when the time next runs down.
    if (x < 0.0f) {
        counting = 0;
        return;
    }
    count->progress = x;
    // The ground scene uses the same kind of record with a point partway along the gauge. Here x
    // is already measured from the start of the count, so the point is 0.
    count->countDownPoint = 0.0f;
    // Comes after the record is written: the progress must follow on each frame, while the objects
    // are started once per count.
    if (counting) return;
    counting = 1;
    // The end-count objects are all but the HUD's own first object.
    for (const char* const* objName = row.objects + 1; *objName; ++objName) {
        if (::Screen::ObjBase* obj = findObj(*objName)) obj->start(nullptr);
    }
}

// The base class needs a row before the body can check the id. An id outside the range borrows
// kAnaDemo's row so that no null pointer is dereferenced, and the panic then reports it. sceneType
// keeps the id that was asked for, since three ids share this class.
AnaDemo::AnaDemo(int id) : TableScene(*findSceneRow(inRange(id, kAnaDemo, kCaveMore) ? id : kAnaDemo)), sceneType(id) {
    if (!inRange(id, kAnaDemo, kCaveMore))
        QUTException::panic(kDrNewScreenSource, __LINE__, "洞窟メニューではありません！\n");
}

// Makes the first listed object itself instead of asking g_objMaker, so a replaced maker has no
// effect on these scenes. The fill follows the same rule as in TableScene::createObjects.
void AnaDemo::doCreateObjects(QKRArchive* archive) {
    registObj(new ObjAnaDemo(row.objects[0]), archive);
    if (row.bgAlpha >= 0) setColorBG(0, 0, 0, static_cast<std::uint8_t>(row.bgAlpha));
}

::Screen::SceneBase* createScene(int id) {
    const SceneRow* row = findSceneRow(id);
    if (!row) return nullptr;
    // Tests on id, not on the row, since the constructor takes the id and looks up its row again.
    if (inRange(id, kAnaDemo, kCaveMore)) return new AnaDemo(id);
    // Must test the id as well: the row found for a container carries kContenaFirst whichever one
    // was asked for.
    if (inRange(id, kContenaFirst, kContenaLast)) return new Contena(*row);
    if (id == kGround) return new Ground(*row);
    if (id == kChallenge2P || id == kChallenge1P) return new ChallengeBase(*row);
    if (id == kFinalMsg) return new FinalMsg(*row);
    if (id == kFloor) return new Floor(*row);
    if (id == kCourseName) return new CourseName(*row);
    if (id == kWorldMapInfoWindow0 || id == kWorldMapInfoWindow1) return new WorldMapInfoWindow(*row);
    if (id == kSMenuMap) return new SMenuMap(*row);
    if (id == kSave) return new Save(*row);
    // The remaining pages that end by ClosesPage get the class that holds finishState, which
    // StandInObj writes. The map's row has the same ending, so its own test has to come before
    // this one.
    if (row->standIn == StandInEnd::ClosesPage) return new SceneSMenuBase(*row);
    return new TableScene(*row);
}

// A ship container reports its own identifier once the ship menu's choice
// in its member says which.
void Contena::doCreateObjects(QKRArchive* archive) {
    using dr::Screen::DispMemberUfoGroup;
    const ::dr::Screen::DispMemberBase* member = getDispMember();
    if (member && member->isID(DispMemberUfoGroup::kOwner, DispMemberUfoGroup::kMember)) {
        // Any choice but 1 or 2 leaves sceneType as it was. It is settled before createObjects, so
        // an object that asks for the type while it is registered gets the final one.
        const int choice = static_cast<const DispMemberUfoGroup*>(member)->ufoMenu.choice;
        if (choice == 1) sceneType = kShipContenaA;
        if (choice == 2) sceneType = kShipContenaB;
    }
    createObjects(archive);
}

namespace {

// Clears the amounts together with the result, so that no count from before the cancel is left for
// a reader of the member.
void cancelContena(::dr::Screen::DispMemberContena& contena) {
    contena.result = ::dr::Screen::DispMemberContena::kCancelled;
    contena.count = 0;
    contena.netChange = 0;
}

} // namespace

namespace {

// The running language that has floor names of its own.
constexpr int kJapanese = 5;
// Courses past the last one show the first.
constexpr int kCourseCount = 4;

// The archive of a banner in the language's folder, mounted (the loader
// reuses one that auxiliary RAM holds).
QKRArchive* mountBannerArchive(const char* archiveName) {
    char path[256];
    ::dr::Screen::makeLanguageResName(path, sizeof path, archiveName);
    LoadResource::Arg arg(path);
    // Without a loader the node stays null and ends in the same report as a file that could not be
    // mounted.
    LoadResource::Node* node = LoadResource::mgr ? LoadResource::mgr->mountArchive(arg) : nullptr;
    if (!node) QUTException::panicMissingFile(kDrNewScreenSource, __LINE__, path, "node is NULL!!\n");
    // A damaged image mounts as an archive that holds nothing: the player is
    // told which file it is.
    if (!node->archive || !node->archive->isMounted())
        QUTException::panicMissingFile(kDrNewScreenSource, __LINE__, path, "arc is NULL!!\n");
    // Callers pass the result on without a test; the two checks above are what they rely on.
    return node->archive;
}

} // namespace

void Floor::doAfterLoad(Resource::MgrCommand*) {
    if (!sceneMemberAs<::dr::Screen::DispMemberFloor>(*this))
        QUTException::panic(kDrNewScreenSource, __LINE__, "DispMember is not 'FLOOR'!");
    // Without sys the flag is false, so the name used for all other languages is taken.
    const bool japanese = sys && sys->language == kJapanese;
    createObjects(mountBannerArchive(japanese ? "res_floor_name_jpn.szs" : "res_floor_name_eng_pal.szs"));
}

// The map page's picture of the area: forest, the island, the last area, or
// the tutorial's for any other value.
void SMenuMap::doAfterLoad(Resource::MgrCommand*) {
    ::dr::Screen::DispMemberBase* member = getDispMember();
    const auto* menu = member ? memberAs<::dr::Screen::DispMemberSMenuAll>(*member) : nullptr;
    if (!menu) {
        // Room for the eight characters a 64-bit member tag can hold and the closing zero. "none"
        // remains when the scene has no member at all.
        char memberName[9] = "none";
        if (member) member->getMemberName(memberName);
        QUTException::panic(kDrNewScreenSource, __LINE__, "DispMember ERR! (%s)\n", memberName);
    }
    static const char* const kMapPictures[] = {
        "/new_screen/cmn/res_map_image_tutorial.szs", "/new_screen/cmn/res_map_image_forest.szs",
        "/new_screen/cmn/res_map_image_yakushima.szs", "/new_screen/cmn/res_map_image_last.szs"};
    const int area = menu->map.area;
    // The area is the index into the list above, so the order of the pictures must match the area
    // numbers. Values such as -1 or 4 would lie outside it and are turned into 0.
    mapPicture = mountBannerArchive(kMapPictures[area >= 1 && area <= 3 ? area : 0]);
}

// The save question's own resources: the save headers' pictures go into the
// scene's heap; its object is made without an archive.
// The save flow is made on the scene's heap, with its window's and card
// dialog's archives, before its object.
void Save::doAfterLoad(Resource::MgrCommand*) {
    fe_save_prepare(QKRHeap::getCurrentHeap());
    createObjects(nullptr);
}

void CourseName::doAfterLoad(Resource::MgrCommand*) {
    const auto* member = sceneMemberAs<::dr::Screen::DispMemberCourseName>(*this);
    if (!member) QUTException::panic(kDrNewScreenSource, __LINE__, "DispMember ERR!\n");
    // Keeps the number within 0 to 3, so that the name built from it belongs to a known course; 4
    // or -1 becomes 0.
    const int course = member->course >= 0 && member->course < kCourseCount ? member->course : 0;
    char archiveName[32];
    // Two digits with a leading zero: course 2 gives "res_course_name02.szs", 21 characters, which
    // fits the buffer.
    std::snprintf(archiveName, sizeof archiveName, "res_course_name%02d.szs", course);
    createObjects(mountBannerArchive(archiveName));
}

int FinalMsg::doFinishState() {
    const auto* message = sceneMemberAs<::dr::Screen::DispMemberFinalMessage>(*this);
    return message ? message->answer : 0;
}

void WorldMapInfoWindow::doCreateObjects(QKRArchive* archive) {
    using namespace ::dr::Screen;
    // Has to come first, because it sets the row's default fill. The member's own alpha then
    // replaces it; in the other order the default would win.
    createObjects(archive);
    if (const auto* window0 = sceneMemberAs<DispMemberWorldMapInfoWin0>(*this)) setColorBG(0, 0, 0, window0->bgAlpha);
    if (const auto* window1 = sceneMemberAs<DispMemberWorldMapInfoWin1>(*this)) setColorBG(0, 0, 0, window1->bgAlpha);
}

// A member has one identity, so at most one of the two tests succeeds. Without either member the
// state is 0, which is also what a cancelled first window reports.
int WorldMapInfoWindow::doFinishState() {
    using namespace ::dr::Screen;
    if (const auto* window0 = sceneMemberAs<DispMemberWorldMapInfoWin0>(*this)) return window0->result;
    if (const auto* window1 = sceneMemberAs<DispMemberWorldMapInfoWin1>(*this)) return window1->result;
    return 0;
}

// Writes into the member the values that stand for a player who backed out, in whatever form that
// type keeps its answer. The first matching type ends the chain, and a member of a type not listed
// is left unchanged.
void writeCancelAnswer(::dr::Screen::DispMemberBase& member) {
    using namespace ::dr::Screen;
    if (auto* question = memberAs<DispMemberAnaDemo>(member)) {
        question->open = 0;
        question->answerYes = 0;
    } else if (auto* kanketu = memberAs<DispMemberKanketuMenu>(member)) {
        kanketu->open = 0;
        kanketu->answerYes = 0;
    } else if (auto* caveMore = memberAs<DispMemberCaveMore>(member)) {
        caveMore->open = 0;
        caveMore->answerYes = 0;
    } else if (auto* contena = memberAs<DispMemberContena>(member)) {
        cancelContena(*contena);
    } else if (auto* ship = memberAs<DispMemberUfoGroup>(member)) {
        // The ship's member holds the menu and both containers, so all three are reset. A choice
        // of 0 also keeps Contena::doCreateObjects from taking either ship identifier.
        ship->ufoMenu.choice = 0;
        cancelContena(ship->contenaA);
        cancelContena(ship->contenaB);
    } else if (auto* kantei = memberAs<DispMemberKantei>(member)) {
        kantei->finished = 1;
    } else if (auto* message = memberAs<DispMemberFinalMessage>(member)) {
        message->answer = kFinalMessageNo;
    } else if (auto* window0 = memberAs<DispMemberWorldMapInfoWin0>(member)) {
        window0->result = 0;
    } else if (auto* window1 = memberAs<DispMemberWorldMapInfoWin1>(member)) {
        // The second window's cancel is 1 where the first window's is 0.
        // WorldMapInfoWindow::doFinishState passes both on as they are, so the two must not be
        // made alike.
        window1->result = 1;
    } else if (auto* winLose = memberAs<wn::Screen::DispWinLose>(member)) {
        winLose->result = kWinLoseClosed;
    } else if (auto* caveResult = memberAs<wn::Screen::DispCaveResult>(member)) {
        caveResult->result = wn::Screen::kResultClosed;
    } else if (auto* finalResult = memberAs<wn::Screen::DispFinalResult>(member)) {
        finalResult->result = wn::Screen::kResultClosed;
    } else if (auto* dayEnd = memberAs<wn::Screen::DispDayEndResult>(member)) {
        dayEnd->mail.result = wn::Screen::DispDayEndResultMail::kGoOn;
    } else if (auto* highScores = memberAs<Halvick::DispMemberHighScore>(member)) {
        highScores->flag = 1;
    }
}

StandInObj::StandInObj(const char* name_, StandInEnd end_) : ::Screen::ObjBase(name_), end(end_) {}

namespace {
constexpr int kFinalFloorNotice = 20002;

// The day-end result's pages in the order the player turns them: the title,
// the treasures, the creatures gained and lost, the mail (0 after the last).
int nextDayEndPage(int page) {
    // A scene type outside the sequence also gives 0, so turnPage opens nothing for it.
    switch (page) {
    case 20010: return 20003;
    case 20003: return 20004;
    case 20004: return 20005;
    default: return 0;
    }
}
} // namespace

// The next page takes the record the pages share, from this page's copy.
bool StandInObj::turnPage(::Screen::SceneBase& scene) {
    const int page = nextDayEndPage(scene.getSceneType());
    if (page && scene.setScene(::Screen::SetSceneArg(page, ::Screen::SwitchTiming::AfterEnd, ::Screen::Backup::Drop,
                                                     scene.getDispMember())))
        scene.startScene(nullptr);
    // The object is done even when there is no further page or the manager refuses it; in those
    // cases no scene is started from here.
    return true;
}

// The "go" comes at the first frame; a frame later the notice returns to the
// HUD below it, or leads on to the last-floor notice, which returns there.
bool StandInObj::readyGoFrame(::Screen::SceneBase& scene) {
    auto* readyGo = sceneMemberAs<wn::Screen::DispReadyGo>(scene);
    // doUpdate has already raised the counter, so 1 means the first frame.
    if (updates == 1) {
        if (readyGo) readyGo->result = 1;
        return false;
    }
    if (readyGo && readyGo->toFinalFloor) {
        wn::Screen::DispFinalFloor notice;
        notice.twoPlayers = readyGo->twoPlayers;
        if (scene.setScene(::Screen::SetSceneArg(kFinalFloorNotice, ::Screen::SwitchTiming::AfterEnd,
                                                 ::Screen::Backup::Drop, &notice)))
            scene.startScene(nullptr);
        return true;
    }
    // The scene is started only if the back-up was really put in place.
    if (scene.setBackupScene()) scene.startScene(nullptr);
    return true;
}

// Returns true when the object has finished and false while it stays. The counter is raised before
// the switch, so each case sees 1 on its first frame.
bool StandInObj::doUpdate() {
    ++updates;
    ::Screen::SceneBase* scene = getOwner();
    switch (end) {
    case StandInEnd::RunsOn: return false;
    case StandInEnd::Answers:
        // Answers once and then stays, leaving it to others to end the scene. Repeating the write
        // would overwrite whatever the member receives later.
        if (updates == 1 && scene->getDispMember()) writeCancelAnswer(*scene->getDispMember());
        return false;
    case StandInEnd::Cancels:
        // Answers and finishes in the same frame, so no test of the counter is needed.
        if (scene->getDispMember()) writeCancelAnswer(*scene->getDispMember());
        return true;
    case StandInEnd::CancelsBack:
        // The answer is written one frame before the back-up scene is asked for, so it stands in
        // the member for a frame before the change.
        if (updates == 1) {
            if (scene->getDispMember()) writeCancelAnswer(*scene->getDispMember());
            return false;
        }
        if (scene->setBackupScene()) scene->startScene(nullptr);
        return true;
    case StandInEnd::ReadyGo: return readyGoFrame(*scene);
    case StandInEnd::NextPage: return turnPage(*scene);
    case StandInEnd::Back:
        // Waits a frame as CancelsBack does, but writes no answer.
        if (updates == 1) return false;
        if (scene->setBackupScene()) scene->startScene(nullptr);
        return true;
    case StandInEnd::ClosesPage:
        // finishState belongs to SceneSMenuBase. In a scene of another class the cast gives null,
        // and the object finishes without reporting a closed page.
        if (auto* page = dynamic_cast<SceneSMenuBase*>(scene)) page->finishState = kPageClosed;
        return true;
    }
    // Each case above returns, so this is reached only with a value outside the enumeration, which
    // then behaves like RunsOn.
    return false;
}

} // namespace dr::newScreen
