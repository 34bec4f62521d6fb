// What every pause-menu page shares: its slide in and out, the arrows that
// name its neighbours, the ring's L, R, B and Start, and how the page hands
// over to the next page or back to play.
#include "dr/ObjSMenu.h"

#include "Graphics.h"
#include "QSystem/Q2D/Q2DPane.h"
#include "QSystem/QUtility/QUTException.h"
#include "QSystem/QUtility/QUTGamePad.h"
#include "Screen/DispMembers.h"
#include "Screen/SceneBase.h"
#include "Z2DScreen/Z2DScreen.h"
#include "dr/ScreenCallBack.h"
#include "dr/ScreenSound.h"
#include "dr/ScreenSwing.h"
#include "dr/newScreen.h"

namespace dr::newScreen {

namespace {

const char* const kDrObjSMenuBaseSource = "drObjSMenuBase";
using ::Screen::tag;

// For panes a page uses without testing them; optionalPane is for those that may be absent, and
// its callers have to handle null.
Q2DPane* requiredPane(Q2DPane* root, const char* name) { return ::dr::Screen::searchPane(root, tag(name)); }

Q2DPane* optionalPane(Z2DScreen::Mgr_tuning* screen, const char* name) { return screen->search(tag(name)); }

// startPage uses this to decide whether a start argument may choose the slide direction. The
// versus pause page counts here, though ringNeighbour gives it no neighbour but itself.
bool isRingPage(int sceneType) {
    switch (sceneType) {
    case kSMenuMap:
    case kSMenuItem:
    case kSMenuCont:
    case kSMenuPause:
    case kSMenuPauseDoukutu:
    case kSMenuPauseVS: return true;
    default: return false;
    }
}

} // namespace

// Shared by all pages: whether the controls page is in the ring, how long a slide lasts and how
// fast the arrows pulse.
SMenuTuning sMenuTuning;

// To the right the ring runs pause, controls, item, map and back to pause; to the left it runs the
// other way. With controlsPage off, pause and item become direct neighbours. inCave picks which
// pause page stands in the ring. When a page is added, both directions must be changed together,
// so that going right and then left ends where it began.
int ringNeighbour(int page, RingSide side, bool inCave) {
    const int pause = inCave ? kSMenuPauseDoukutu : kSMenuPause;
    const bool controls = sMenuTuning.controlsPage;
    const bool right = side == RingSide::Right;
    switch (page) {
    case kSMenuPause:
    case kSMenuPauseDoukutu: return right ? (controls ? kSMenuCont : kSMenuItem) : kSMenuMap;
    case kSMenuCont: return right ? kSMenuItem : pause;
    case kSMenuItem: return right ? kSMenuMap : (controls ? kSMenuCont : pause);
    case kSMenuMap: return right ? pause : kSMenuItem;
    default: return page;
    }
}

::dr::Screen::DispMemberSMenuAll* makeTestMenuRecord() {
    auto* menu = new ::dr::Screen::DispMemberSMenuAll();
    menu->pause.value = 1234;
    menu->pause.money = 2469;
    menu->pause.finishCode = 1;
    menu->pauseDoukutu.caveMoney = 86;
    menu->pauseDoukutu.money = 2469;
    menu->pauseDoukutu.debtOpen = 1;
    menu->pauseDoukutu.warningTexts = 0;
    menu->pauseDoukutu.finishCode = 1;
    menu->item.upCount = 111;
    menu->item.upSubCount = 22;
    menu->item.downCount = 333;
    menu->item.downSubCount = 44;
    ::dr::Screen::SMenuMapCounts& counts = menu->map.counts;
    counts.first = 1;
    // The five amounts differ in their number of digits, from seven down to three, so a test page
    // shows counters of several widths.
    const std::int32_t inOnion[5] = {7654321, 654321, 54321, 4321, 321};
    const std::int32_t onField[5] = {10, 20, 30, 40, 50};
    for (int i = 0; i < 5; ++i) {
        counts.inOnion[i] = inOnion[i];
        counts.onField[i] = onField[i];
        menu->map.colourFound[i] = 1;
    }
    counts.free = 60;
    counts.spare = 70;
    menu->map.area = 0;
    menu->map.caveId = static_cast<std::uint32_t>(tag("t_01"));
    menu->pauseVs.finishCode = 1;
    menu->menuMode = 0;
    menu->confirmLock = 0;
    // Comes after the fields are filled and before the record is handed out, because pageRecord
    // asks the result for a sub-record straight away.
    menu->setSubMember();
    return menu;
}

::dr::Screen::DispMemberSMenuAll* ObjSMenuBase::menuRecord() {
    using ::dr::Screen::DispMemberSMenuAll;
    ::dr::Screen::DispMemberBase* member = getDispMember();
    // Null here means the scene has no record or one of another kind, so callers must test the
    // result. The ID check is what makes the static_cast below valid.
    if (!member || !member->isID(DispMemberSMenuAll::kOwner, DispMemberSMenuAll::kMember)) return nullptr;
    return static_cast<DispMemberSMenuAll*>(member);
}

::dr::Screen::DispMemberBase* ObjSMenuBase::pageRecord(std::uint32_t ownerTag, std::uint64_t memberTag) {
    ::dr::Screen::DispMemberBase* member = getDispMember();
    // The lookup goes from the nearest match outwards: the scene's record itself, then one of its
    // sub-records, then the matching part of a newly built test record. A page opened on its own
    // therefore still gets numbers to show.
    if (member && member->isID(ownerTag, memberTag)) return member;
    if (member) {
        if (::dr::Screen::DispMemberBase* sub = member->getSubMember(ownerTag, memberTag)) return sub;
    }
    return makeTestMenuRecord()->getSubMember(ownerTag, memberTag);
}

// Without a full menu record this answers false, so the page is treated as being above ground.
bool ObjSMenuBase::inCave() {
    const ::dr::Screen::DispMemberSMenuAll* menu = menuRecord();
    return menu && menu->map.inCave;
}

// With no pad, no bit is set and the page simply stays open.
std::uint32_t ObjSMenuBase::pressedButtons() {
    QUTGamePad* pad = getGamePad();
    return pad ? pad->getTrigger() : 0;
}

void ObjSMenuBase::setSlideOutLeft() {
    slideMode = kOutLeft;
    ::dr::Screen::se6150();
}

void ObjSMenuBase::setSlideOutRight() {
    slideMode = kOutRight;
    ::dr::Screen::se6150();
}

// An owner that is not a pause-menu scene is left alone, without an error.
void ObjSMenuBase::setFinishState(int code) {
    if (auto* scene = dynamic_cast<SceneSMenuBase*>(getOwner())) scene->finishState = code;
}

void ObjSMenuBase::returnToBackupScene() {
    ::Screen::SceneBase* scene = getOwner();
    // The backup scene is started only if it could be set. Having none to return to is accepted
    // quietly, but one that is set and then refuses to start is a panic.
    if (scene->setBackupScene() && !scene->startScene(nullptr))
        QUTException::panic(kDrObjSMenuBaseSource, __LINE__, "だめです\n");
}

// The pages of the ring never go onto the back-up stack, so closing any of
// them returns to the scene that was current before the menu opened.
void ObjSMenuBase::goToScene(int sceneType, bool fromRight) {
    ::Screen::SceneBase* scene = getOwner();
    ::Screen::SetSceneArg arg(sceneType, ::Screen::SwitchTiming::AfterEnd, ::Screen::Backup::Drop,
                              scene->getDispMember());
    // A refused switch leaves the current page in place without an error; only a failed start
    // after a successful switch panics. The new scene was given this scene's record, so both pages
    // show the same data.
    if (!scene->setScene(arg)) return;
    const StartSceneArgSMenu start(sceneType, fromRight);
    if (!scene->startScene(&start)) QUTException::panic(kDrObjSMenuBaseSource, __LINE__, "だめです\n");
}

// Has to run before the arrow texts, the arrow update and the page placement, which rely on the
// screens and panes found here. The page's screen is kept by pointer, while the arrow screen is
// created here.
void ObjSMenuBase::setupArrows(QKRArchive* archive, Z2DScreen::Mgr_tuning* screen) {
    pageScreen = screen;
    effectPane1 = optionalPane(screen, "Peffect1");
    effectPane2 = optionalPane(screen, "Peffect2");
    effectPane = requiredPane(screen, "Peffect");
    ::dr::Screen::setInfluencedAlphaAll(screen);
    sizePane = optionalPane(screen, "Nsize");
    ::dr::Screen::setCallBack_Message(screen);
    ::dr::Screen::setCallBack_FurikoAll(screen);
    arrowScreen = new Z2DScreen::Mgr_tuning;
    if (!arrowScreen->set("s_menu_yajirushi_LR.blo", kPageLoadFlags, archive))
        QUTException::panicMissingFile(kDrObjSMenuBaseSource, __LINE__, "s_menu_yajirushi_LR.blo", "Z2Assert");
    ::dr::Screen::setInfluencedAlphaAll(arrowScreen);
    arrowLeft = requiredPane(arrowScreen, "Nyaji_l");
    arrowRight = requiredPane(arrowScreen, "Nyaji_r");
    // The rest positions are read once from the layout. updateArrows puts the arrows back to them
    // on each update, so a shift made elsewhere does not add up.
    arrowLeftBase = {arrowLeft->getTranslateX(), arrowLeft->getTranslateY()};
    arrowRightBase = {arrowRight->getTranslateX(), arrowRight->getTranslateY()};
    arrowTextLeft = requiredPane(arrowScreen, "Tyaji_l");
    arrowTextRight = requiredPane(arrowScreen, "Tyaji_r");
    ::dr::Screen::setCallBack_Message(arrowScreen);
}

void ObjSMenuBase::setArrowTexts(const char* left, const char* right) {
    if (!arrowTextLeft || !arrowTextRight) QUTException::panic(kDrObjSMenuBaseSource, __LINE__, "setYajiName ERR! \n");
    arrowTextLeft->setUserInfo(tag(left));
    arrowTextRight->setUserInfo(tag(right));
}

void ObjSMenuBase::setSizeScale(float x, float y) {
    // Not every page layout has this pane, so a page may call this without checking.
    if (!sizePane) return;
    sizePane->setScale(x, y);
    sizePane->calcMtx();
}

// The fade steps on game ticks only, so that it keeps its pace at any
// display rate: in by a seventh of what is left (at least one), out by half.
void ObjSMenuBase::updateArrows() {
    arrowLeft->setTranslation(arrowLeftBase.x, arrowLeftBase.y);
    arrowLeft->calcMtx();
    arrowRight->setTranslation(arrowRightBase.x, arrowRightBase.y);
    arrowRight->calcMtx();
    if (::dr::Screen::frameClock().tick) {
        if (arrowsShown && arrowAlpha < kArrowsOpaque) {
            // Integer division gives 0 once fewer than 7 steps are left; the added 1 keeps the
            // fade moving and cannot overshoot. With 20 left it adds 20 / 7 + 1 = 3.
            arrowAlpha = static_cast<std::uint8_t>(arrowAlpha + (kArrowsOpaque - arrowAlpha) / 7 + 1);
        } else if (!arrowsShown && arrowAlpha > 0) {
            // From 200 this gives 200 - 1 - 100 = 99, then 49, 24, 11, 5, 2 and 0. For any alpha
            // of at least 1 the result is not negative, so the unsigned value does not wrap.
            arrowAlpha = static_cast<std::uint8_t>(arrowAlpha - 1 - arrowAlpha / 2);
        }
    }
    arrowPulse.setSpeed(sMenuTuning.arrowPulseSpeed);
    const float pulse = arrowPulse.calc();
    // The pulse is applied to a copy. Writing it back to arrowAlpha would feed the pulse into the
    // fade.
    const auto pulsed = static_cast<std::uint8_t>(float(arrowAlpha) * pulse);
    arrowLeft->setAlpha(pulsed);
    arrowRight->setAlpha(pulsed);
    arrowScreen->setAlpha(arrowAlpha);
    arrowScreen->update();
}

void ObjSMenuBase::drawArrows(Graphics& gfx) {
    if (!arrowScreen) return;
    gfx.orthoGraph.setPort();
    arrowScreen->draw(gfx, gfx.orthoGraph);
}

void ObjSMenuBase::drawPageScreen(Graphics& gfx) {
    if (!pageScreen) return;
    gfx.orthoGraph.setPort();
    pageScreen->draw(gfx, gfx.orthoGraph);
}

// pageOffset is the slide alone, 0 when the page is in place. The fixed inset is added here, so
// the slide code can ignore it.
void ObjSMenuBase::placePageScreen() {
    pageScreen->offsetX = pageOffset + kScreenInset;
    pageScreen->offsetY = kScreenInset;
    pageScreen->update();
}

// With no argument the page comes in from the right. A ring argument picks the side; any other
// argument leaves the offset and slide mode as they were.
bool ObjSMenuBase::startPage(const ::Screen::StartSceneArg* arg) {
    if (!arg) {
        pageOffset = kSlideDistance;
        setSlideInFromRight();
        return true;
    }
    const auto* ring = dynamic_cast<const StartSceneArgSMenu*>(arg);
    if (!ring || !isRingPage(ring->sceneType)) return true;
    if (ring->fromRight) {
        pageOffset = kSlideDistance;
        setSlideInFromRight();
    } else {
        pageOffset = -kSlideDistance;
        setSlideInFromLeft();
    }
    return true;
}

float ObjSMenuBase::slideShare() const { return ::dr::Screen::calcSmooth0to1(slideTime, sMenuTuning.slideSeconds); }

// Only a press toward the side the page comes from is remembered; it is
// carried out as soon as the page has reached its place.
bool ObjSMenuBase::updateSlideIn() {
    const bool fromRight = slideMode == kInFromRight;
    if (slideMode == kSettled) return false;
    if (!fromRight && slideMode != kInFromLeft) QUTException::panic(kDrObjSMenuBaseSource, __LINE__, "FadeIn ERR!\n");
    // The offset shrinks from one full distance to 0. From the right, at a share of 0.25, the page
    // still stands at 0.75 of kSlideDistance; from the left the sign is reversed.
    const float side = fromRight ? kSlideDistance : -kSlideDistance;
    slideTime += ::dr::Screen::frameTime();
    if (slideTime > sMenuTuning.slideSeconds) {
        pageOffset = (1.0f - slideShare()) * side;
        return true;
    }
    if (pressedButtons() & (fromRight ? rightButton : leftButton)) {
        pendingAction = fromRight ? kGoRight : kGoLeft;
        actionLatched = true;
    }
    pageOffset = (1.0f - slideShare()) * side;
    return false;
}

bool ObjSMenuBase::updateSlideOut() {
    // A settled page has no slide to run and never reports the end of one, so slideOutForAction
    // must have set a direction first.
    if (slideMode == kSettled) return false;
    if (slideMode != kOutLeft && slideMode != kOutRight)
        QUTException::panic(kDrObjSMenuBaseSource, __LINE__, "FadeOut ERR!\n");
    slideTime += ::dr::Screen::frameTime();
    pageOffset = slideShare() * (slideMode == kOutLeft ? -kSlideDistance : kSlideDistance);
    return slideTime > sMenuTuning.slideSeconds;
}

// Normally the fade ends when the slide time has run out. With a press remembered it may end
// sooner, as soon as the offset has reached 0 from its own side.
bool ObjSMenuBase::doFadeIn() {
    updateLayout();
    if (updateSlideIn()) return true;
    if (!actionLatched) return false;
    return slideMode == kInFromRight ? pageOffset <= 0.0f : pageOffset >= 0.0f;
}

void ObjSMenuBase::doFadeInDone() {
    // With a press remembered, the page is about to leave again, so the arrows stay hidden and the
    // mode is not settled. slideTime is cleared either way because the slide out counts in it too.
    if (!actionLatched) {
        showArrows();
        setSettled();
    }
    slideTime = 0.0f;
}

bool ObjSMenuBase::checkPageInput() {
    // A press remembered during the slide in counts as this page's input, so the page leaves
    // without waiting for another.
    if (actionLatched) {
        if (pendingAction != kGoLeft && pendingAction != kGoRight)
            QUTException::panic(kDrObjSMenuBaseSource, __LINE__, "Cancel ERR!\n");
        return true;
    }
    const std::uint32_t pressed = pressedButtons();
    // The order decides when several buttons arrive together: right before left, and either before
    // closing.
    if (pressed & rightButton) {
        pendingAction = kGoRight;
        return true;
    }
    if (pressed & leftButton) {
        pendingAction = kGoLeft;
        return true;
    }
    if (pressed & (smenu_button::kB | smenu_button::kStart)) {
        pendingAction = kClose;
        onClose();
        return true;
    }
    return false;
}

// The page leaves on the side opposite the button: going right slides it out to the left. Ending
// with no action chosen is treated like going right.
void ObjSMenuBase::slideOutForAction() {
    hideArrows();
    slideTime = 0.0f;
    switch (pendingAction) {
    case kNoAction:
    case kGoRight: setSlideOutLeft(); return;
    case kGoLeft: setSlideOutRight(); return;
    case kClose:
        // A close leaves to the left with its own sound, not the slide's.
        slideMode = kOutLeft;
        ::dr::Screen::se6148();
        return;
    default: QUTException::panic(kDrObjSMenuBaseSource, __LINE__, "updateFinish ERR!\n");
    }
}

void ObjSMenuBase::doActiveDone() { slideOutForAction(); }

bool ObjSMenuBase::doFadeOut() {
    updateLayout();
    return updateSlideOut();
}

// Runs after the slide out, and here the scene actually changes. False means that no action was
// chosen and no switch was made.
bool ObjSMenuBase::finishPageMove() {
    switch (pendingAction) {
    case kClose:
        returnToBackupScene();
        setFinishState(kClosed);
        return true;
    case kGoLeft:
        goLeft();
        setFinishState(kNextPage);
        return true;
    case kGoRight:
        goRight();
        setFinishState(kNextPage);
        return true;
    case kNoAction: return false;
    default: QUTException::panic(kDrObjSMenuBaseSource, __LINE__, "updateFinish ERR!\n");
    }
    return false;
}

void ObjSMenuBase::doFadeOutDone() {
    // Even without an action the scene is given a finish state, the same one as for moving to a
    // neighbour.
    if (!finishPageMove()) setFinishState(kNextPage);
}

} // namespace dr::newScreen
