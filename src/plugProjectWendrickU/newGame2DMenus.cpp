// The facade's questions, containers, ship menu, treasure zoom screens,
// banners, save, payment, final message and world-map windows: each turns
// the game's request into a scene of the table with the caller's member, and
// what the screen leaves in its copy of the member into a small answer.
#include <iterator>

#include "QSystem/QUtility/QUTException.h"
#include "Screen/DispMembers.h"
#include "Screen/SceneArg.h"
#include "Screen/SceneBase.h"
#include "dr/ScreenSound.h"
#include "dr/newScreen.h"
#include "hooks/game.h"
#include "hooks/sound.h"
#include "newScreen/Facade.h"

namespace newScreen {

namespace {

const char* const kNewGame2DMenusSource = "newGame2DMgr";

using namespace dr::Screen;
using ::Screen::SwitchTiming;
using wn::Screen::DispPayDept;

// The container scene of each kind: the two ship containers swapped
// against the order of the kinds.
constexpr int kContenaScenes[] = {10004, 10005, 10006, 10008, 10007};
// Kinds 0-2 are the Onions' containers, 3 and 4 the ship's.
constexpr int kLastOnionKind = 2;
constexpr int kShipContenaA = 10007;
constexpr int kShipContenaB = 10008;
constexpr int kPayDept = 20007;
// A total from which the appraisal shows its large window.
constexpr int kLargeTotal = 10000;
// The share of the day left below which the containers stay shut.
constexpr float kLastShareOfDay = 0.08f;
constexpr int kNoFinalMessage = -10;
// The world-map windows' answers while they are not current or still open.
constexpr int kWindowNotCurrent = 2;
constexpr int kWindowOpen = 3;

bool isContenaScene(int sceneType) {
    return sceneType >= dr::newScreen::kContenaFirst && sceneType <= dr::newScreen::kContenaLast;
}

// What a container screen moved, signed as its caller reads it: positive
// put into the container, negative taken out. The record's `count` holds
// only the size, so a taking out read from it would be put back in.
int movedBy(const DispMemberContena& contena) { return contena.netChange; }

bool isOneOf(int sceneType, std::initializer_list<int> ids) {
    for (int id : ids) {
        if (id == sceneType) return true;
    }
    return false;
}

// The answer of a container closed by the player.
int contenaAnswer(const DispMemberContena& contena, bool backToMenu) {
    switch (contena.result) {
    case DispMemberContena::kCancelled: return backToMenu ? 0 : 1;
    case DispMemberContena::kConfirmed: return 2;
    default: return 0;
    }
}

} // namespace

DispMemberBase* Facade::currentMember(std::uint32_t owner, std::uint64_t member) const {
    DispMemberBase* current = mgr->getDispMember();
    return current && current->isID(owner, member) ? current : nullptr;
}

// The play's sound scene pauses while a question, a container, the ship's
// menu or a zoom screen is up, and goes on with its answer or close.
int Facade::openQuestion(int sceneType, const DispMemberAnaDemo& member, std::initializer_list<int> over) {
    if (mgr->isSceneChangePending() || !isOneOf(mgr->getCurrentSceneType(), over)) return 0;
    const int started = open(sceneType, SwitchTiming::AfterEnd, &member);
    if (started) zs_scene_pause_on();
    return started;
}

int Facade::openAnaDemo(const DispMemberAnaDemo& member) {
    return openQuestion(dr::newScreen::kAnaDemo, member, {dr::newScreen::kGround});
}

int Facade::openKanketuMenu(const DispMemberKanketuMenu& member) {
    return openQuestion(dr::newScreen::kKanketuMenu, member, {dr::newScreen::kCave});
}

int Facade::openKanketuMenuChallenge(const DispMemberKanketuMenu& member) {
    DispMemberKanketuMenu challenge = member;
    challenge.challenge = 1;
    return openQuestion(dr::newScreen::kKanketuMenu, challenge,
                        {dr::newScreen::kChallenge1P, dr::newScreen::kChallenge2P});
}

int Facade::openCaveMoreMenu(const DispMemberCaveMore& member) {
    return openQuestion(dr::newScreen::kCaveMore, member,
                        {dr::newScreen::kCave, dr::newScreen::kChallenge1P, dr::newScreen::kChallenge2P});
}

// A question that still loads has not been shown: it counts as open.
int Facade::checkQuestion(std::uint64_t memberTag) {
    DispMemberBase* current = mgr->getDispMember();
    if (!current) return -2;
    if (!current->isID(kDrmOwner, memberTag)) return -1;
    const auto* question = static_cast<const DispMemberAnaDemo*>(current);
    if (question->open || mgr->isCurrentSceneLoading()) return 0;
    zs_scene_pause_off();
    return question->answerYes ? 1 : 2;
}

int Facade::checkAnaDemo() { return checkQuestion(DispMemberAnaDemo::kMember); }
int Facade::checkKanketuMenu() { return checkQuestion(DispMemberKanketuMenu::kMember); }
int Facade::checkCaveMoreMenu() { return checkQuestion(DispMemberCaveMore::kMember); }

// r = (1 - sun gauge) / (1 - the count-down hour's point of the day); a day
// without hours (start and end equal) never refuses.
bool Facade::isDayNearlyOver() {
    GameDayClock clock;
    if (!game_day_clock(&clock)) return false;
    const float span = clock.endHour - clock.startHour;
    if (!(span > 0.0f)) return false;
    const float left = 1.0f - (clock.countDownHour - clock.startHour) / span;
    if (!(left > 0.0f)) return false;
    return (1.0f - clock.sunGaugeRatio) / left < kLastShareOfDay;
}

// A kind past the table asks for no scene, which the manager stops on.
int Facade::openContena(const DispMemberContena& member) {
    if (mgr->isSceneChangePending() || isDayNearlyOver()) return 0;
    const bool known = member.kind >= 0 && member.kind < int(std::size(kContenaScenes));
    const int started = open(known ? kContenaScenes[member.kind] : 0, SwitchTiming::AfterEnd, &member);
    // The Onions' containers; the ship's pause with its menu.
    if (started && known && member.kind <= kLastOnionKind) zs_scene_pause_on();
    return started;
}

int Facade::checkContena() {
    if (!isContenaScene(mgr->getCurrentSceneType())) return -1;
    auto* contena = static_cast<DispMemberContena*>(currentMember(kDrmOwner, DispMemberContena::kMember));
    if (!contena) return -1;
    const int answer = contenaAnswer(*contena, false);
    if (answer != 0) zs_scene_pause_off();
    return answer;
}

int Facade::getContenaCount() {
    if (!isContenaScene(mgr->getCurrentSceneType()))
        QUTException::panic(kNewGame2DMenusSource, __LINE__, "Illegal call.\n");
    auto* contena = static_cast<DispMemberContena*>(currentMember(kDrmOwner, DispMemberContena::kMember));
    return contena ? movedBy(*contena) : 0;
}

int Facade::openUfoMenu(const DispMemberUfoGroup& member) {
    if (mgr->isSceneChangePending() || isDayNearlyOver()) return 0;
    DispMemberUfoGroup group = member;
    if (group.hasContenaA && group.hasContenaB) {
        group.contenaA.inGroup = 1;
        group.contenaB.inGroup = 1;
        const bool started = open(dr::newScreen::kUfoMenu, SwitchTiming::AfterEnd, &group);
        if (started) {
            zs_scene_pause_on();
            dr::Screen::se6147();
        }
        return started;
    }
    if (group.hasContenaA) {
        group.contenaA.inGroup = 0;
        group.ufoMenu.choice = 1;
        return open(kShipContenaA, SwitchTiming::AfterEnd, &group);
    }
    if (group.hasContenaB) {
        group.contenaB.inGroup = 0;
        group.ufoMenu.choice = 2;
        return open(kShipContenaB, SwitchTiming::AfterEnd, &group);
    }
    return 0;
}

// A ship container cancelled from the choice menu goes back to the menu;
// the menu still loading or choosing is open.
int Facade::checkUfoMenu() {
    auto* group = static_cast<DispMemberUfoGroup*>(currentMember(kDrmOwner, DispMemberUfoGroup::kMember));
    if (!group) return 0;
    int answer = 0;
    switch (mgr->getCurrentSceneType()) {
    case kShipContenaA: answer = contenaAnswer(group->contenaA, group->contenaA.inGroup); break;
    case kShipContenaB: answer = contenaAnswer(group->contenaB, group->contenaB.inGroup); break;
    case dr::newScreen::kUfoMenu: answer = group->ufoMenu.choice != 0 || mgr->isCurrentSceneLoading() ? 0 : 1; break;
    default: break;
    }
    if (answer != 0) zs_scene_pause_off();
    return answer;
}

void Facade::getUfoMenuCounts(int& countA, int& countB) {
    countA = 0;
    countB = 0;
    auto* group = static_cast<DispMemberUfoGroup*>(currentMember(kDrmOwner, DispMemberUfoGroup::kMember));
    if (!group) return;
    if (mgr->getCurrentSceneType() == kShipContenaA) countA = movedBy(group->contenaA);
    if (mgr->getCurrentSceneType() == kShipContenaB) countB = movedBy(group->contenaB);
}

void Facade::openKantei(const DispMemberKantei& member) {
    DispMemberKantei kantei = member;
    kantei.inCave = mgr->inCave;
    const bool large = kantei.total >= kLargeTotal;
    kantei.totalReached = large;
    kantei.windowKind = large ? 1 : 0;
    if (!open(dr::newScreen::kKantei, SwitchTiming::AfterEnd, &kantei))
        QUTException::panic(kNewGame2DMenusSource, __LINE__, "fail to open Kantei!\n");
    zs_scene_pause_on();
}

void Facade::closeToBackup(int sceneType) {
    if (mgr->getCurrentSceneType() != sceneType) return;
    if (!mgr->setBackupScene()) QUTException::panic(kNewGame2DMenusSource, __LINE__, "call to DR san");
    mgr->startScene(nullptr);
    zs_scene_pause_off();
}

void Facade::closeKantei() { closeToBackup(dr::newScreen::kKantei); }

bool Facade::isKanteiNotFinished() {
    auto* kantei = static_cast<DispMemberKantei*>(currentMember(kDrmOwner, DispMemberKantei::kMember));
    return !kantei || !kantei->finished;
}

void Facade::openSpecialItem(const DispMemberSpecialItem& member) {
    mgr->setScene(::Screen::SetSceneArg(dr::newScreen::kSpecialItem, SwitchTiming::AfterEnd, ::Screen::Backup::Keep,
                                        const_cast<DispMemberSpecialItem*>(&member)));
    mgr->startScene(nullptr);
    zs_scene_pause_on();
}

void Facade::closeSpecialItem() { closeToBackup(dr::newScreen::kSpecialItem); }

void Facade::openFloor(const DispMemberFloor& member) { open(dr::newScreen::kFloor, SwitchTiming::Immediate, &member); }

void Facade::closeFloor() {
    if (mgr->getCurrentSceneType() != dr::newScreen::kFloor) return;
    const ::Screen::EndSceneArg immediate(SwitchTiming::Immediate);
    mgr->endScene(&immediate);
}

void Facade::setFloorReady() {
    auto* floor = static_cast<DispMemberFloor*>(currentMember(kDrmOwner, DispMemberFloor::kMember));
    if (!floor) return;
    DispMemberFloor ready = *floor;
    ready.ready = 1;
    mgr->setDispMember(ready);
}

void Facade::startFloorHold() {
    if (auto* floor = static_cast<DispMemberFloor*>(currentMember(kDrmOwner, DispMemberFloor::kMember)))
        floor->startHold = 1;
}

void Facade::liftFloorBlack() {
    if (auto* floor = static_cast<DispMemberFloor*>(currentMember(kDrmOwner, DispMemberFloor::kMember)))
        floor->liftBlack = 1;
}

void Facade::openCourseName(const DispMemberCourseName& member) {
    open(dr::newScreen::kCourseName, SwitchTiming::Immediate, &member);
}

void Facade::closeCourseName() {
    if (mgr->getCurrentSceneType() != dr::newScreen::kCourseName) return;
    const ::Screen::EndSceneArg immediate(SwitchTiming::Immediate);
    mgr->endScene(&immediate);
}

void Facade::startCourseNameHold() {
    if (auto* course = static_cast<DispMemberCourseName*>(currentMember(kDrmOwner, DispMemberCourseName::kMember)))
        course->startHold = 1;
}

void Facade::liftCourseNameBlack() {
    if (auto* course = static_cast<DispMemberCourseName*>(currentMember(kDrmOwner, DispMemberCourseName::kMember)))
        course->liftBlack = 1;
}

void Facade::openSave(const DispMemberSave& member) { open(dr::newScreen::kSave, SwitchTiming::AfterEnd, &member); }

bool Facade::isSaveFinished() const { return isCurrent(dr::newScreen::kSave) && mgr->isCurrentSceneFinished(); }

void Facade::openPayDept(const DispPayDept& member) {
    payDeptShown = false;
    open(kPayDept, SwitchTiming::AfterEnd, &member);
}

bool Facade::isPayDeptFinished() const {
    if (isCurrent(kPayDept)) return mgr->isCurrentSceneFinished();
    return payDeptShown;
}

void Facade::openFinalMessage(const DispMemberFinalMessage& member) {
    open(dr::newScreen::kFinalMsg, SwitchTiming::AfterEnd, &member);
}

int Facade::getFinalMessageState() const {
    return isCurrent(dr::newScreen::kFinalMsg) ? mgr->getFinishState() : kNoFinalMessage;
}

int Facade::openWorldMapInfoWin0(const DispMemberWorldMapInfoWin0& member) {
    return open(dr::newScreen::kWorldMapInfoWindow0, SwitchTiming::AfterEnd, &member);
}

int Facade::openWorldMapInfoWin1(const DispMemberWorldMapInfoWin1& member) {
    return open(dr::newScreen::kWorldMapInfoWindow1, SwitchTiming::AfterEnd, &member);
}

int Facade::checkWindow(int sceneType) const {
    if (!isCurrent(sceneType)) return kWindowNotCurrent;
    if (!mgr->isCurrentSceneFinished()) return kWindowOpen;
    const int state = mgr->getFinishState();
    return state == 0 || state == 1 ? state : kWindowOpen;
}

int Facade::checkWorldMapInfoWin0() const { return checkWindow(dr::newScreen::kWorldMapInfoWindow0); }
int Facade::checkWorldMapInfoWin1() const { return checkWindow(dr::newScreen::kWorldMapInfoWindow1); }

} // namespace newScreen
