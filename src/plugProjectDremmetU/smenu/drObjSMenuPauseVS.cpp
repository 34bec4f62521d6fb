// The two-player modes' pause: one window with continue and quit, coming in
// from the right and leaving to the left; A is taken only 0.8 s after the
// window started, B and Start close it at once.
#include "dr/ObjSMenu.h"

#include "Graphics.h"
#include "QSystem/Q2D/Q2DPane.h"
#include "QSystem/QUtility/QUTException.h"
#include "Screen/DispMembers.h"
#include "Screen/SceneBase.h"
#include "Z2DScreen/Z2DScreen.h"
#include "dr/ScreenCallBack.h"
#include "dr/ScreenSound.h"
#include "dr/ScreenSwing.h"
#include "dr/newScreen.h"

namespace dr::newScreen {

namespace {

const char* const kDrObjSMenuPauseVSSource = "drObjSMenuPauseVS";
using ::dr::Screen::DispMemberSMenuPauseVS;
using ::Screen::tag;
constexpr float kVsBlinkPeriod = 0.6f;
constexpr std::int32_t kModeTwo = 2;

} // namespace

// Each start begins unarmed with a zero clock, so menuStep counts the whole of kArmSeconds again
// when the object is started a second time.
bool ObjSMenuPauseVS::doStart(const ::Screen::StartSceneArg*) {
    startPage(nullptr);
    armed = false;
    armTime = 0.0f;
    return true;
}

// The layout holds several menu groups, and the caller names the two it does not use. Its cursor,
// texts and messages must then come from the group left showing: hiding Nmenu00 and Nmenu02 here
// goes with the 01 panes in doCreate. It has to run before any pane lookup, since it makes
// pageScreen.
void ObjSMenuPauseVS::loadWindow(QKRArchive* archive, const char* hidden1, const char* hidden2) {
    pageScreen = new Z2DScreen::Mgr_tuning;
    if (!pageScreen->set("info_window.blo", kWindowLoadFlags, archive))
        QUTException::panicMissingFile(kDrObjSMenuPauseVSSource, __LINE__, "info_window.blo", "Z2Assert");
    ::dr::Screen::searchPane(pageScreen, tag(hidden1))->hide();
    ::dr::Screen::searchPane(pageScreen, tag(hidden2))->hide();
    ::dr::Screen::setCallBack_FurikoAll(pageScreen);
}

void ObjSMenuPauseVS::doCreate(QKRArchive* archive) {
    using namespace ::dr::Screen;
    // The record is looked for in two places: the given record itself, then a sub-record inside
    // it. Both can come up empty, and then the window makes its own, so member is never null after
    // this.
    DispMemberBase* given = getDispMember();
    DispMemberBase* own =
        given ? (given->isID(DispMemberSMenuPauseVS::kOwner, DispMemberSMenuPauseVS::kMember)
                     ? given
                     : given->getSubMember(DispMemberSMenuPauseVS::kOwner, DispMemberSMenuPauseVS::kMember))
              : nullptr;
    if (!own) {
        auto* record = new DispMemberSMenuPauseVS();
        record->finishCode = 1;
        own = record;
    }
    member = static_cast<DispMemberSMenuPauseVS*>(own);
    const DispMemberSMenuAll* menu = menuRecord();
    // Without a menu record the mode counts as not two, which picks message 6081_00 for the second
    // row.
    modeTwo = menu && menu->menuMode == kModeTwo;
    loadWindow(archive, "Nmenu00", "Nmenu02");
    menuCursor = new CursorMenu;
    // The y panes come first and so are row 0, the n panes row 1. menuStep and rowHighlight rely
    // on this order.
    menuCursor->initTwo(pageScreen, tag("Nm01y"), tag("Tm01y"), tag("Pm01y_il"), tag("Pm01y_ir"), tag("Nm01n"),
                        tag("Tm01n"), tag("Pm01n_il"), tag("Pm01n_ir"));
    row = 0;
    // The message ids are put on the panes before setCallBack_Message goes over the screen, so
    // they are in place when it runs.
    searchPane(pageScreen, tag("Tm01y"))->setUserInfo(tag("6080_00"));
    searchPane(pageScreen, tag("Tm01n"))->setUserInfo(tag(modeTwo ? "6082_00" : "6081_00"));
    setCallBack_Message(pageScreen);
    textYes = setAnimTextScreenColor1(archive, pageScreen, tag("Tm01y"));
    textNo = setAnimTextScreenColor1(archive, pageScreen, tag("Tm01n"));
    textYes->open(0.5f);
    textNo->open(0.6f);
    rowHighlight();
}

// The row under the cursor gets the blink period and the other gets 0. It must be called after
// every change of row, or the blinking text and the cursor disagree. The null tests allow a call
// before the texts are made.
void ObjSMenuPauseVS::rowHighlight() {
    if (textYes) textYes->blink(row == 0 ? kVsBlinkPeriod : 0.0f, 0.0f);
    if (textNo) textNo->blink(row == 1 ? kVsBlinkPeriod : 0.0f, 0.0f);
}

bool ObjSMenuPauseVS::doFadeIn() {
    updateLayout();
    return updateSlideIn();
}

void ObjSMenuPauseVS::doFadeInDone() {
    // The cursor starts only once the slide is over. setSettled then lets doUpdate pass control to
    // menuStep; until that, buttons are not read.
    menuCursor->start(0.0f);
    setSettled();
}

// Fade-in, update and fade-out all call this first, so cursor and window keep moving together in
// every phase.
void ObjSMenuPauseVS::updateLayout() {
    menuCursor->updateCursor();
    menuCursor->updateScale();
    menuCursor->updateHighlight();
    placePageScreen();
}

// Only the answer is set here; unlike onCancel, no slide is begun.
void ObjSMenuPauseVS::onClose() { member->finishCode = kContinue; }

void ObjSMenuPauseVS::onCancel() {
    member->finishCode = kContinue;
    setSlideOutLeft();
}

void ObjSMenuPauseVS::onChooseRow0() {
    member->finishCode = kContinue;
    setSlideOutLeft();
}

void ObjSMenuPauseVS::onChooseRow1() {
    member->finishCode = kQuit;
    setSlideOutLeft();
}

int ObjSMenuPauseVS::getResult() { return member->finishCode; }

// Returns true when the window should end. The arming clock advances only in here, and doUpdate
// calls this only while settled, so the time spent sliding in does not count towards kArmSeconds.
bool ObjSMenuPauseVS::menuStep() {
    if (!armed) {
        armTime += ::dr::Screen::frameTime();
        if (armTime >= kArmSeconds) armed = true;
    }
    const std::uint32_t pressed = pressedButtons();
    // The row stays within 0 and 1. A move returns at once, so Up or Down pressed together with A
    // moves the cursor and chooses nothing. Up on row 0 is no move and falls through to the
    // buttons.
    if ((pressed & smenu_button::kUp) && row >= 1) {
        menuCursor->selectWithSound(static_cast<std::uint16_t>(--row));
        rowHighlight();
        return false;
    }
    if ((pressed & smenu_button::kDown) && row <= 0) {
        menuCursor->selectWithSound(static_cast<std::uint16_t>(++row));
        rowHighlight();
        return false;
    }
    // Before arming, A is ignored but B and Start still work. Once armed, A wins when A and B are
    // pressed in the same frame.
    if (!armed || !(pressed & smenu_button::kA)) {
        if (pressed & (smenu_button::kB | smenu_button::kStart)) {
            onCancel();
            ::dr::Screen::se6148();
            return true;
        }
        return false;
    }
    if (row == 0) {
        onChooseRow0();
    } else {
        onChooseRow1();
    }
    ::dr::Screen::se6144();
    menuCursor->stop();
    return true;
}

bool ObjSMenuPauseVS::doUpdate() {
    updateLayout();
    return slideMode == kSettled ? menuStep() : false;
}

// slideTime goes back to zero so that the slide out is timed from its own start. The direction is
// set again here, which also covers an end that did not come from menuStep.
void ObjSMenuPauseVS::doActiveDone() {
    slideTime = 0.0f;
    setSlideOutLeft();
    menuCursor->stop();
}

bool ObjSMenuPauseVS::doFadeOut() {
    updateLayout();
    return updateSlideOut();
}

void ObjSMenuPauseVS::doFadeOutDone() {
    // The answer is read once, before the scene is changed. Continue brings back the scene below,
    // quit ends this one, and the code is reported as the finish state in either case.
    const int code = getResult();
    if (code == kContinue) returnToBackupScene();
    if (code == kQuit) getOwner()->endScene(nullptr);
    setFinishState(code);
}

void ObjSMenuPauseVS::doDraw(Graphics& gfx) { drawPageScreen(gfx); }

} // namespace dr::newScreen
