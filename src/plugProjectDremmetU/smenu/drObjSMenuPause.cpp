// The surface pause page: the player's money with the debt mark, and three
// rows (continue, end the day, the third row), the last two asked again in
// a yes/no window. A is taken only once a window has been open a second, so
// that a press meant for the page before cannot choose.
#include "dr/ObjSMenu.h"

#include "Graphics.h"
#include "QSystem/Q2D/Q2DPane.h"
#include "QSystem/QUtility/QUTException.h"
#include "Screen/DispMembers.h"
#include "Screen/SceneBase.h"
#include "Z2DScreen/Z2DScreen.h"
#include "dr/Counter.h"
#include "dr/ScreenAnime.h"
#include "dr/ScreenCallBack.h"
#include "dr/ScreenSound.h"
#include "dr/newScreen.h"

namespace dr::newScreen {

namespace {

const char* const kDrObjSMenuPauseSource = "drObjSMenuPause";
using ::dr::Screen::AnimText_Screen;
using ::Screen::tag;

// Each row starts opening 0.1 s after the one above it. These delays serve the first opening in
// doCreate; windows, and the main rows on the way back from one, use the later set below.
constexpr float kMainOpenDelays[3] = {0.3f, 0.4f, 0.5f};
constexpr float kWindowOpenDelays[3] = {0.5f, 0.6f, 0.7f};
constexpr float kBlinkPeriod = 0.6f;
// Ten places hold the largest 32-bit unsigned figure, 4294967295, so no value of moneyShown runs
// out of digits.
constexpr std::uint16_t kMoneyPlaces = 10;
constexpr const char* kPauseAnims[4] = {"s_menu_pause_l.btk", "s_menu_pause_l_02.btk", "s_menu_pause_l_03.btk",
                                        "s_menu_pause_l_04.btk"};

// Texts by their pane's number: 'h_00'..'h_02' the main rows, 'h_03' and
// 'h_06' the windows' questions, each followed by its two answers.
enum TextIndex : int { kMainFirst = 0, kWindow1First = 3, kWindow2First = 6 };

// Adds up frame time until kArmSeconds is reached, then latches armed; the early return keeps it
// set until the owner resets the whole struct. With a limit of one second and frames of 0.25 s,
// the fourth call arms it, since reaching the limit exactly is enough.
void arm(ObjSMenuPause::Arming& a) {
    if (a.armed) return;
    a.armTime += ::dr::Screen::frameTime();
    if (a.armTime >= ObjSMenuPause::kArmSeconds) a.armed = true;
}

} // namespace

// One of the two yes/no windows, by the fields that are its own.
struct ObjSMenuPause::ConfirmWindow {
    std::int32_t id;
    // Row, cursor and arming are pointers into the page, so a ConfirmWindow can be built afresh
    // for each call and thrown away while changes made through it stay.
    std::int32_t* row;
    ::dr::Screen::CursorMenu* cursor;
    Arming* arming;
    // Index in texts of the question; its answers lie at firstText + 1 (yes) and firstText + 2
    // (no), in the order of the rows 0 and 1.
    int firstText;
    std::int32_t yesFinish;
};

// Lets openWindow, windowStep and backToMain share one body for both windows. Every value other
// than kConfirm2 yields the first window, so callers must not pass kMain.
ObjSMenuPause::ConfirmWindow ObjSMenuPause::windowOf(std::int32_t which) {
    if (which == kConfirm2) return {kConfirm2, &confirmRow2, confirmCursor2, &confirmArm2, kWindow2First, kThirdRow};
    return {kConfirm1, &confirmRow1, confirmCursor1, &confirmArm1, kWindow1First, kEndDay};
}

// Needs doCreate to have run, because it uses the animation group built there. The animations are
// rewound to frame 0 so that a start always begins from the same picture.
bool ObjSMenuPause::doStart(const ::Screen::StartSceneArg* arg) {
    anims->setFrame(0.0f);
    anims->setRepeat(true);
    anims->setSpeed(1.0f);
    anims->start();
    setArrowTexts("6050_00", "6051_00");
    hideArrows();
    return startPage(arg);
}

void ObjSMenuPause::doCreate(QKRArchive* archive) {
    using namespace ::dr::Screen;
    member =
        static_cast<DispMemberSMenuPause*>(pageRecord(DispMemberSMenuPause::kOwner, DispMemberSMenuPause::kMember));
    const DispMemberSMenuAll* menu = menuRecord();
    // Without a menu record the confirmations stay open to the player; the lock needs both a
    // record and its flag.
    confirmLocked = menu && menu->confirmLock;
    auto* screen = new Z2DScreen::Mgr_tuning;
    if (!screen->set("s_menu_pause_l.blo", kPageLoadFlags, archive))
        QUTException::panicMissingFile(kDrObjSMenuPauseSource, __LINE__, "s_menu_pause_l.blo", "Z2Assert");
    mainCursor = new CursorMenu;
    mainCursor->init(screen, 3, tag("nu_00"), tag("h_00"), tag("s_00"), tag("il00"), tag("ir00"));
    window = kMain;
    confirmCursor1 = new CursorMenu;
    confirmCursor1->init(screen, 2, tag("nu_04"), tag("h_04"), tag("s_04"), tag("il04"), tag("ir04"));
    mainRow = 0;
    confirmCursor2 = new CursorMenu;
    confirmCursor2->init(screen, 2, tag("nu_07"), tag("h_07"), tag("s_07"), tag("il07"), tag("ir07"));
    // Row 1 is "no" in both windows, so the cursor rests on the harmless answer until the player
    // moves up.
    confirmRow1 = confirmRow2 = 1;
    for (int i = 0; i < kTexts; ++i) {
        // The loop index is also the pane number: i = 4 gives 'h_04', the first window's "yes".
        // The TextIndex values rely on this match, so a new text has to keep both in step.
        const std::uint64_t pane = makeTag2Digit(tag("h_00"), i);
        const bool question = i == kWindow1First || i == kWindow2First;
        texts[i] =
            question ? setAnimTextScreenColor3(archive, screen, pane) : setAnimTextScreenColor1(archive, screen, pane);
    }
    for (int i = 0; i < 3; ++i) texts[kMainFirst + i]->open(kMainOpenDelays[i]);
    mainHighlight();
    anims = new AnimGroup(4);
    for (const char* file : kPauseAnims) anims->addScreenAnim(archive, screen, file, sMenuTuning.animSpeed);
    // A negative amount is shown as 0; a bare cast would turn -1 into 4294967295. The counters
    // below are given the address of moneyShown, which is why it is a field and not a local.
    moneyShown = member->money < 0 ? 0u : static_cast<std::uint32_t>(member->money);
    for (const char* digits : {"Pfin01", "Pcomp01"})
        CallBack_CounterRV::init(screen, tag(digits), &moneyShown, kMoneyPlaces, false, CallBack_CounterRV::kCopyAll,
                                 archive);
    // Just one of the two marks is visible. The test is strict, so money equal to kDebtLine still
    // shows Nfin.
    const bool repaid = member->money > kDebtLine;
    searchPane(screen, tag("Ncomp"))->setVisible(repaid);
    searchPane(screen, tag("Nfin"))->setVisible(!repaid);
    setupArrows(archive, screen);
}

// With the confirmations locked only "continue" blinks; the two rows that
// would ask are shown faint.
void ObjSMenuPause::mainHighlight() {
    if (!confirmLocked) {
        // Rows that are not chosen get a period of 0, which clears the blink left on the row the
        // cursor has just come from.
        for (int i = 0; i < 3; ++i) texts[kMainFirst + i]->blink(i == mainRow ? kBlinkPeriod : 0.0f, 0.0f);
        return;
    }
    texts[kMainFirst]->blink(mainRow == 0 ? kBlinkPeriod : 0.0f, 0.0f);
    texts[kMainFirst + 1]->colorType = AnimText_Screen::kFaintBlue;
    texts[kMainFirst + 2]->colorType = AnimText_Screen::kFaintBlue;
}

// Reads the row through the window's pointer, so the row must be set before the call. In the first
// window with row 1, texts[5] gets the 0.6 s period and texts[4] gets 0.
void ObjSMenuPause::windowHighlight(const ConfirmWindow& w) {
    for (int answer = 0; answer < 2; ++answer)
        texts[w.firstText + 1 + answer]->blink(answer == *w.row ? kBlinkPeriod : 0.0f, 0.0f);
}

void ObjSMenuPause::setSettled() {
    slideMode = kSettled;
    mainCursor->start(kCursorDelay);
}

// Records the same result as the continue row, so a close without a pending action takes the
// kContinue branch in doFadeOutDone.
void ObjSMenuPause::onClose() { member->finishCode = kContinue; }

void ObjSMenuPause::goRight() { goToScene(ringNeighbour(kSMenuPause, RingSide::Right, false), true); }

void ObjSMenuPause::goLeft() { goToScene(ringNeighbour(kSMenuPause, RingSide::Left, false), false); }

void ObjSMenuPause::updateLayout() {
    updateArrows();
    setSizeScale(1.0f, 1.0f);
    moneyShown = member->money < 0 ? 0u : static_cast<std::uint32_t>(member->money);
    for (::dr::Screen::CursorMenu* cursor : {mainCursor, confirmCursor1, confirmCursor2}) {
        cursor->updateCursor();
        cursor->updateScale();
        cursor->updateHighlight();
    }
    placePageScreen();
    anims->update();
}

// Resets the row to "no" on each opening, before the highlight and the cursor read it, so an
// earlier "yes" is not carried over. Clearing the arming makes the A press that opened the window
// unable to answer it as well. The caller stops the main cursor.
void ObjSMenuPause::openWindow(std::int32_t which) {
    const ConfirmWindow w = windowOf(which);
    *w.row = 1;
    for (int i = 0; i < 3; ++i) texts[kMainFirst + i]->close();
    for (int i = 0; i < 3; ++i) texts[w.firstText + i]->open(kWindowOpenDelays[i]);
    windowHighlight(w);
    w.cursor->setSelectedNow(static_cast<std::uint16_t>(*w.row));
    w.cursor->start(kWindowCursorDelay);
    *w.arming = {};
    window = which;
}

// mainRow is left alone, so the player lands on the row that opened the window. The main arming
// starts again, or the A that answered "no" could soon reopen the window. Stopping the window's
// cursor is left to the caller.
void ObjSMenuPause::backToMain(const ConfirmWindow& w) {
    for (int i = 0; i < 3; ++i) texts[kMainFirst + i]->open(kWindowOpenDelays[i]);
    mainHighlight();
    mainCursor->setSelectedNow(static_cast<std::uint16_t>(mainRow));
    mainCursor->start(kWindowCursorDelay);
    mainArm = {};
    for (int i = 0; i < 3; ++i) texts[w.firstText + i]->close();
    window = kMain;
}

// Runs one frame of the main rows and returns true only when the page should end. Moves are tested
// before A, so a frame with both up and A moves the cursor and drops the A.
bool ObjSMenuPause::mainStep() {
    arm(mainArm);
    const std::uint32_t pressed = pressedButtons();
    if ((pressed & smenu_button::kUp) && mainRow > 0) {
        mainCursor->selectWithSound(static_cast<std::uint16_t>(--mainRow));
        mainHighlight();
        return false;
    }
    if ((pressed & smenu_button::kDown) && mainRow <= 0) {
        mainCursor->selectWithSound(static_cast<std::uint16_t>(++mainRow));
        mainHighlight();
        return false;
    }
    // Until the arming is done an A press is not swallowed here but falls through to
    // checkPageInput.
    if (mainArm.armed && (pressed & smenu_button::kA)) {
        if (mainRow == 0) {
            member->finishCode = kContinue;
            setSlideOutLeft();
            ::dr::Screen::se6144();
            return true;
        }
        // A locked row answers with a sound only; the window, the cursor and finishCode stay as
        // they were.
        if (confirmLocked) {
            ::dr::Screen::se6151();
            return false;
        }
        openWindow(mainRow == 1 ? kConfirm1 : kConfirm2);
        mainCursor->stop();
        ::dr::Screen::se6144();
        return false;
    }
    return checkPageInput();
}

// Runs one frame of an open window. B and an A on "no" both lead back to the main rows but with
// different sounds; only "yes" ends the page.
bool ObjSMenuPause::windowStep(std::int32_t which) {
    const ConfirmWindow w = windowOf(which);
    arm(*w.arming);
    const std::uint32_t pressed = pressedButtons();
    if ((pressed & smenu_button::kUp) && *w.row > 0) {
        w.cursor->selectWithSound(static_cast<std::uint16_t>(--*w.row));
        windowHighlight(w);
        return false;
    }
    if ((pressed & smenu_button::kDown) && *w.row <= 0) {
        w.cursor->selectWithSound(static_cast<std::uint16_t>(++*w.row));
        windowHighlight(w);
        return false;
    }
    if (w.arming->armed && (pressed & smenu_button::kB)) {
        backToMain(w);
        w.cursor->stop();
        ::dr::Screen::se6145();
        return false;
    }
    if (w.arming->armed && (pressed & smenu_button::kA)) {
        // Stopped before the answer is looked at, because both answers leave the window and
        // backToMain does not stop this cursor.
        w.cursor->stop();
        ::dr::Screen::se6144();
        if (*w.row == 1) {
            backToMain(w);
            return false;
        }
        // The code must be stored before the slide out, since doFadeOutDone decides from it what
        // happens to the scene.
        member->finishCode = w.yesFinish;
        setSlideOutLeft();
        return true;
    }
    return checkPageInput();
}

bool ObjSMenuPause::doUpdate() {
    // Layout comes before the early returns, so arrows, figures and animations keep running while
    // the page slides or waits to end.
    updateLayout();
    if (actionLatched) return true;
    // Input is read only on a settled page. The main cursor is stopped during a slide and started
    // again by the kMain case below.
    if (slideMode != kSettled) {
        if (mainCursor->active) mainCursor->stop();
        return false;
    }
    switch (window) {
    case kMain:
        if (!mainCursor->active) mainCursor->start(kCursorDelay);
        return mainStep();
    case kConfirm1:
    case kConfirm2: return windowStep(window);
    default: return false;
    }
}

void ObjSMenuPause::stopCursors() {
    mainCursor->stop();
    confirmCursor1->stop();
    confirmCursor2->stop();
}

void ObjSMenuPause::doActiveDone() {
    slideOutForAction();
    stopCursors();
}

// A chosen row ends the page to the left without a pending action: continue
// goes back to play, the day's end and the third row end the menu's scene and
// leave the rest to the game.
void ObjSMenuPause::doFadeOutDone() {
    switch (pendingAction) {
    case kNoAction:
        // The scene is handled first, then the cursors are stopped and the code is passed on as
        // the finish state. A pending action skips all this and goes to finishPageMove.
        if (member->finishCode == kContinue) returnToBackupScene();
        if (member->finishCode == kEndDay || member->finishCode == kThirdRow) getOwner()->endScene(nullptr);
        stopCursors();
        setFinishState(member->finishCode);
        return;
    default: finishPageMove(); return;
    }
}

void ObjSMenuPause::doDraw(Graphics& gfx) {
    drawPageScreen(gfx);
    drawArrows(gfx);
}

} // namespace dr::newScreen
