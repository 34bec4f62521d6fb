// The pause page in a cave: the money found in this cave, the player's money
// with it added and the debt mark; continue, or give up the cave after a
// yes/no window that, for dangerous caves, has its own texts and a warning
// sound half a second after it opens.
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

const char* const kDrObjSMenuPauseDoukutuSource = "drObjSMenuPauseDoukutu";
using ::dr::Screen::AnimText_Screen;
using ::dr::Screen::DispMemberSMenuPauseDoukutu;
using ::Screen::tag;

// These are places in texts, not pane numbers: there is no 'h_02' in the list, so kQuestion is 2
// while its pane is 'h_03'.
enum CaveText : int { kRow0 = 0, kRow1 = 1, kQuestion = 2, kYes = 3, kNo = 4 };
constexpr const char* kCaveTextPanes[5] = {"h_00", "h_01", "h_03", "h_04", "h_05"};
constexpr float kBlinkPeriod = 0.6f;
constexpr float kCaveNsizeY = 0.91f;
constexpr std::uint16_t kCaveMoneyPlaces = 10;
constexpr const char* kCaveAnims[4] = {"s_menu_pause_doukutu_l.btk", "s_menu_pause_doukutu_l_02.btk",
                                       "s_menu_pause_doukutu_l_03.btk", "s_menu_pause_doukutu_l_04.btk"};

// Counts frame time up to the cave page's own kArmSeconds and then stays armed until the struct is
// reset, which openConfirm and backToMain do for the step they lead to.
void armCave(ObjSMenuPause::Arming& a) {
    if (a.armed) return;
    a.armTime += ::dr::Screen::frameTime();
    if (a.armTime >= ObjSMenuPauseDoukutu::kArmSeconds) a.armed = true;
}

// Keeps negative amounts from wrapping when they are made unsigned: -14 gives 0, not 4294967282.
std::uint32_t shownFigure(std::int32_t value) { return value < 0 ? 0u : static_cast<std::uint32_t>(value); }

// A cave page opened without its record shows these; it makes its own record
// only, not a whole menu's.
DispMemberSMenuPauseDoukutu* makeTestCaveRecord() {
    auto* record = new DispMemberSMenuPauseDoukutu();
    // With these figures the page shows 86 for the cave and 86 + 2469 = 2555 as the total, with
    // Nfin visible and the ordinary question texts.
    record->caveMoney = 86;
    record->money = 2469;
    record->debtOpen = 1;
    record->warningTexts = 0;
    record->finishCode = 1;
    return record;
}

} // namespace

// Relies on doCreate having built the animation group. Rewinding to frame 0 gives each start the
// same first picture.
bool ObjSMenuPauseDoukutu::doStart(const ::Screen::StartSceneArg* arg) {
    anims->setFrame(0.0f);
    anims->setRepeat(true);
    anims->setSpeed(1.0f);
    anims->start();
    setArrowTexts("6050_00", "6051_00");
    hideArrows();
    return startPage(arg);
}

void ObjSMenuPauseDoukutu::doCreate(QKRArchive* archive) {
    using namespace ::dr::Screen;
    DispMemberBase* given = getDispMember();
    // The record handed over may be the cave page's own or one that holds it as a sub-record, so
    // both are tried; own ends up null when neither fits.
    DispMemberBase* own =
        given ? (given->isID(DispMemberSMenuPauseDoukutu::kOwner, DispMemberSMenuPauseDoukutu::kMember)
                     ? given
                     : given->getSubMember(DispMemberSMenuPauseDoukutu::kOwner, DispMemberSMenuPauseDoukutu::kMember))
              : nullptr;
    member = own ? static_cast<DispMemberSMenuPauseDoukutu*>(own) : makeTestCaveRecord();
    // The menu's record is looked up only when a real cave record was found. With the stand-alone
    // record menu stays null, and giving up is therefore not locked.
    const DispMemberSMenuAll* menu = own ? menuRecord() : nullptr;
    confirmLocked = menu && menu->confirmLock;
    auto* screen = new Z2DScreen::Mgr_tuning;
    if (!screen->set("s_menu_pause_doukutu_l.blo", kPageLoadFlags, archive))
        QUTException::panicMissingFile(kDrObjSMenuPauseDoukutuSource, __LINE__, "s_menu_pause_doukutu_l.blo",
                                       "Z2Assert");
    // Changes the message tags of the question and both answers on their panes, before the text
    // objects are built from those same panes further down.
    if (member->warningTexts) {
        searchPane(screen, tag("h_03"))->setUserInfo(tag("8610_00"));
        searchPane(screen, tag("h_04"))->setUserInfo(tag("8611_00"));
        searchPane(screen, tag("h_05"))->setUserInfo(tag("8612_00"));
    }
    mainCursor = new CursorMenu;
    mainCursor->init(screen, 2, tag("nu_00"), tag("h_00"), tag("s_00"), tag("il00"), tag("ir00"));
    window = kMain;
    confirmCursor = new CursorMenu;
    confirmCursor->init(screen, 2, tag("nu_04"), tag("h_04"), tag("s_04"), tag("il04"), tag("ir04"));
    mainRow = 0;
    // Row 1 is "no", the answer the cursor rests on when the window opens.
    confirmRow = 1;
    menuPane = searchPane(screen, tag("Nmenu1"));
    for (int i = 0; i < 5; ++i) {
        // The question takes a different colour set from the rows and answers, which can be
        // chosen.
        texts[i] = i == kQuestion ? setAnimTextScreenColor3(archive, screen, tag(kCaveTextPanes[i]))
                                  : setAnimTextScreenColor1(archive, screen, tag(kCaveTextPanes[i]));
    }
    mainHighlight();
    texts[kRow0]->open(0.5f);
    texts[kRow1]->open(0.6f);
    caveMoneyShown = shownFigure(member->caveMoney);
    // The sum uses the signed amounts, and only the result is clamped. With 86 found and -100 held
    // the total is -14, shown as 0, while the cave's own counter still shows 86.
    total = member->caveMoney + member->money;
    totalShown = shownFigure(total);
    CallBack_CounterRV::init(screen, tag("Pana01"), &caveMoneyShown, kCaveMoneyPlaces, false,
                             CallBack_CounterRV::kCopyAll, archive);
    // Both counters read totalShown, so the figure is the same whichever of Nfin and Ncomp is
    // visible.
    for (const char* digits : {"Pfin01", "Pcomp01"})
        CallBack_CounterRV::init(screen, tag(digits), &totalShown, kCaveMoneyPlaces, false,
                                 CallBack_CounterRV::kCopyAll, archive);
    // The mark follows the record's debtOpen flag, unlike the surface page, which compares the
    // money itself. It is not worked out from the total shown beside it.
    searchPane(screen, tag("Nfin"))->setVisible(member->debtOpen != 0);
    searchPane(screen, tag("Ncomp"))->setVisible(member->debtOpen == 0);
    anims = new AnimGroup(4);
    for (const char* file : kCaveAnims) anims->addScreenAnim(archive, screen, file, sMenuTuning.animSpeed);
    setupArrows(archive, screen);
}

// Giving up turns faint and gets no blink when locked, while the continue row blinks by mainRow in
// both cases.
void ObjSMenuPauseDoukutu::mainHighlight() {
    texts[kRow0]->blink(mainRow == 0 ? kBlinkPeriod : 0.0f, 0.0f);
    if (confirmLocked) {
        texts[kRow1]->colorType = AnimText_Screen::kFaintBlue;
        return;
    }
    texts[kRow1]->blink(mainRow == 1 ? kBlinkPeriod : 0.0f, 0.0f);
}

// Sets both answers each time, so the one the cursor has left gets period 0 and stops blinking.
// confirmRow must be up to date before the call.
void ObjSMenuPauseDoukutu::confirmHighlight() {
    texts[kYes]->blink(confirmRow == 0 ? kBlinkPeriod : 0.0f, 0.0f);
    texts[kNo]->blink(confirmRow == 1 ? kBlinkPeriod : 0.0f, 0.0f);
}

// Closing counts as continuing, so doFadeOutDone tries to go back to the backup scene when no
// other action is pending.
void ObjSMenuPauseDoukutu::onClose() { member->finishCode = kContinue; }

void ObjSMenuPauseDoukutu::goRight() { goToScene(ringNeighbour(kSMenuPauseDoukutu, RingSide::Right, true), true); }

void ObjSMenuPauseDoukutu::goLeft() { goToScene(ringNeighbour(kSMenuPauseDoukutu, RingSide::Left, true), false); }

// The total follows the record while the page is open.
void ObjSMenuPauseDoukutu::updateLayout() {
    updateArrows();
    setSizeScale(1.0f, kCaveNsizeY);
    // Worked out again from the record each frame and clamped into the fields whose addresses the
    // counters hold, so a change in either amount reaches the digits without setting the counters
    // up again.
    total = member->caveMoney + member->money;
    caveMoneyShown = shownFigure(member->caveMoney);
    totalShown = shownFigure(total);
    for (::dr::Screen::CursorMenu* cursor : {mainCursor, confirmCursor}) {
        cursor->updateCursor();
        cursor->updateScale();
        cursor->updateHighlight();
    }
    anims->update();
    placePageScreen();
}

// Switches the texts and restarts the arming, so the A press that opened the window cannot also
// answer it. It does not set confirmRow or touch the cursors; mainStep does that first, because
// confirmHighlight reads the row.
void ObjSMenuPauseDoukutu::openConfirm() {
    window = kConfirm;
    texts[kRow0]->close();
    texts[kRow1]->close();
    texts[kQuestion]->open(0.6f);
    texts[kYes]->open(0.7f);
    texts[kNo]->open(0.8f);
    confirmHighlight();
    confirmArm = {};
    // Set on every opening, whatever the texts; doUpdate counts it down only when warningTexts is
    // set.
    warningTime = kWarningDelay;
}

// Undoes openConfirm and, unlike it, handles both cursors too. mainRow is kept, so the cursor
// returns to the row that was chosen, and the fresh arming makes a new A press wait again.
void ObjSMenuPauseDoukutu::backToMain() {
    window = kMain;
    texts[kRow0]->open(0.6f);
    texts[kRow1]->open(0.7f);
    for (int i : {kQuestion, kYes, kNo}) texts[i]->close();
    mainHighlight();
    mainArm = {};
    mainCursor->setSelectedNow(static_cast<std::uint16_t>(mainRow));
    mainCursor->start(kWindowCursorDelay);
    confirmCursor->stop();
}

// Handles one frame of the two rows; true means the page is to end. A move returns at once, so an
// A pressed in the same frame is ignored.
bool ObjSMenuPauseDoukutu::mainStep() {
    armCave(mainArm);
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
    if (mainArm.armed && (pressed & smenu_button::kA)) {
        if (mainRow == 0) {
            mainCursor->stop();
            // Stored before the slide out because doFadeOutDone reads it once the page has gone.
            member->finishCode = kContinue;
            setSlideOutLeft();
            ::dr::Screen::se6144();
            return true;
        }
        // Checked before any cursor or row is changed, so a locked page only plays the sound and
        // stays as it is.
        if (confirmLocked) {
            ::dr::Screen::se6151();
            return false;
        }
        mainCursor->stop();
        // Puts the answer back to "no" on each opening, so that a "yes" left from an earlier visit
        // is not offered. It has to come before both the cursor and openConfirm, which use it.
        confirmRow = 1;
        confirmCursor->setSelectedNow(static_cast<std::uint16_t>(confirmRow));
        confirmCursor->start(kWindowCursorDelay);
        openConfirm();
        ::dr::Screen::se6144();
        return false;
    }
    return checkPageInput();
}

// Handles one frame of the question. B or "no" goes back to the rows and returns false; only "yes"
// returns true. Before the arming is done, A and B fall through to checkPageInput.
bool ObjSMenuPauseDoukutu::confirmStep() {
    armCave(confirmArm);
    const std::uint32_t pressed = pressedButtons();
    if ((pressed & smenu_button::kUp) && confirmRow > 0) {
        confirmCursor->selectWithSound(static_cast<std::uint16_t>(--confirmRow));
        confirmHighlight();
        return false;
    }
    if ((pressed & smenu_button::kDown) && confirmRow <= 0) {
        confirmCursor->selectWithSound(static_cast<std::uint16_t>(++confirmRow));
        confirmHighlight();
        return false;
    }
    if (confirmArm.armed && (pressed & smenu_button::kB)) {
        backToMain();
        ::dr::Screen::se6145();
        return false;
    }
    if (confirmArm.armed && (pressed & smenu_button::kA)) {
        ::dr::Screen::se6144();
        if (confirmRow == 1) {
            backToMain();
            return false;
        }
        // The window and its cursor are left as they are here; stopCursors ends the cursor from
        // doActiveDone and doFadeOutDone.
        member->finishCode = kGiveUp;
        setSlideOutLeft();
        return true;
    }
    return checkPageInput();
}

bool ObjSMenuPauseDoukutu::doUpdate() {
    // Done before every return below, so the page keeps animating and following the record while
    // it slides or is about to end.
    updateLayout();
    if (actionLatched) return true;
    // No button is read and no warning time runs off until the page has settled. The main cursor
    // stopped here is started again in the kMain branch.
    if (slideMode != kSettled) {
        if (mainCursor->active) mainCursor->stop();
        return false;
    }
    if (window == kMain) {
        if (!mainCursor->active) mainCursor->start(0.0f);
        return mainStep();
    }
    // The test for time left lets the sound play at most once per opening. With 0.1 s left and a
    // frame of 0.125 s the timer falls to -0.025, the sound plays, and the next frame skips this
    // block.
    if (member->warningTexts && warningTime > 0.0f) {
        warningTime -= ::dr::Screen::frameTime();
        if (warningTime < 0.0f) ::dr::Screen::se6291();
    }
    return confirmStep();
}

void ObjSMenuPauseDoukutu::stopCursors() {
    mainCursor->stop();
    confirmCursor->stop();
}

// Both cursors are stopped whichever window is open, since the page may leave from the rows or
// from the question.
void ObjSMenuPauseDoukutu::doActiveDone() {
    slideOutForAction();
    stopCursors();
}

void ObjSMenuPauseDoukutu::doFadeOutDone() {
    ::Screen::SceneBase* scene = getOwner();
    switch (pendingAction) {
    case kNoAction:
        // The backup scene is started only if setBackupScene succeeds. If it fails, the cursors
        // are still stopped and the finish state is still set.
        if (member->finishCode == kContinue && scene->setBackupScene()) scene->startScene(nullptr);
        // Giving up ends the scene instead of returning to the backup one, then sets all four
        // background colour values to 0.
        if (member->finishCode == kGiveUp) {
            scene->endScene(nullptr);
            scene->setColorBG(0, 0, 0, 0);
        }
        stopCursors();
        setFinishState(member->finishCode);
        return;
    // A pending action means the page is leaving for some other reason than a chosen row, so
    // finishCode is not looked at.
    default: finishPageMove(); return;
    }
}

void ObjSMenuPauseDoukutu::doDraw(Graphics& gfx) {
    drawPageScreen(gfx);
    drawArrows(gfx);
}

} // namespace dr::newScreen
