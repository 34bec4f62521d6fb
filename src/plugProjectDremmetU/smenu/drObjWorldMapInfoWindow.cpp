// The world map's two yes/no windows, built on the two-player pause window:
// they slide in from the right with the window-open sound, take A only 0.8 s
// after their start, and report their answer as the scene's finish state.
#include "dr/ObjSMenu.h"

#include "QSystem/Q2D/Q2DPane.h"
#include "Screen/DispMembers.h"
#include "Screen/SceneBase.h"
#include "Z2DScreen/Z2DScreen.h"
#include "dr/ScreenCallBack.h"
#include "dr/ScreenSound.h"
#include "dr/ScreenSwing.h"

namespace dr::newScreen {

namespace {

using ::dr::Screen::DispMemberWorldMapInfoWin0;
using ::dr::Screen::DispMemberWorldMapInfoWin1;
using ::Screen::tag;

// Gives the caller's record when its ids match the type, and otherwise the fallback passed in.
// Both windows pass null, so a new record is made only when it is needed.
template <typename Member>
Member* windowRecord(::dr::Screen::DispMemberBase* given, Member* own) {
    if (given && given->isID(Member::kOwner, Member::kMember)) return static_cast<Member*>(given);
    return own;
}

// The window's pendulum hangs at rest as it opens.
void stopPendulum(Z2DScreen::Mgr* screen) {
    // A layout without this pendulum is accepted and left as it is.
    if (::dr::Screen::CallBack_Furiko* pendulum = ::dr::Screen::getCallBack_Furiko(screen, tag("furiko00")))
        pendulum->stop();
}

// The defaults used when the caller gave no matching record: answer 0, the cursor on row 0 and two
// fixed messages.
DispMemberWorldMapInfoWin0* ownFirstRecord() {
    auto* record = new DispMemberWorldMapInfoWin0();
    record->result = 0;
    record->textYes = tag("4710_00");
    record->textNo = tag("4711_00");
    record->startRow = 0;
    return record;
}

} // namespace

// ---- the first window: the caller's two rows ----

void ObjWorldMapInfoWindow0::doCreate(QKRArchive* archive) {
    using namespace ::dr::Screen;
    DispMemberWorldMapInfoWin0* given = windowRecord<DispMemberWorldMapInfoWin0>(getDispMember(), nullptr);
    member = given ? given : ownFirstRecord();
    // Groups 00 and 02 are hidden, so every pane used below is from group 01. The second window
    // hides 01 instead and uses the 00 panes.
    loadWindow(archive, "Nmenu00", "Nmenu02");
    menuCursor = new CursorMenu;
    menuCursor->initTwo(pageScreen, tag("Nm01y"), tag("Tm01y"), tag("Pm01y_il"), tag("Pm01y_ir"), tag("Nm01n"),
                        tag("Tm01n"), tag("Pm01n_il"), tag("Pm01n_ir"));
    // The record decides both texts, and they must be on the panes before setCallBack_Message
    // runs.
    searchPane(pageScreen, tag("Tm01y"))->setUserInfo(member->textYes);
    searchPane(pageScreen, tag("Tm01n"))->setUserInfo(member->textNo);
    setCallBack_Message(pageScreen);
    textYes = setAnimTextScreenColor1(archive, pageScreen, tag("Tm01y"));
    textNo = setAnimTextScreenColor1(archive, pageScreen, tag("Tm01n"));
    textYes->open(0.5f);
    textNo->open(0.6f);
}

// The starting row is taken from the record here and not in doCreate, so a changed startRow counts
// at each start. doCreate must have run, since the cursor and both texts are used. The value has
// to be 0 or 1, as rowHighlight and menuStep know no other row.
bool ObjWorldMapInfoWindow0::doStart(const ::Screen::StartSceneArg*) {
    startRow = member->startRow;
    row = startRow;
    menuCursor->setSelectedNow(startRow);
    rowHighlight();
    ::dr::Screen::se6161();
    stopPendulum(pageScreen);
    startPage(nullptr);
    // The wait before A is taken starts over with each start; the clock itself advances in the
    // inherited menuStep.
    armed = false;
    armTime = 0.0f;
    return true;
}

// Works out its own slide instead of calling updateSlideIn. The offset falls from kSlideDistance
// to 0: a smooth value of 0.25 leaves three quarters of the distance. The fade ends on the first
// frame past slideSeconds.
bool ObjWorldMapInfoWindow0::doFadeIn() {
    updateLayout();
    slideTime += ::dr::Screen::frameTime();
    pageOffset = (1.0f - ::dr::Screen::calcSmooth0to1(slideTime, sMenuTuning.slideSeconds)) * kSlideDistance;
    return slideTime > sMenuTuning.slideSeconds;
}

// Closing without a choice gives the same answer as row 0.
void ObjWorldMapInfoWindow0::onCancel() {
    member->result = 0;
    setSlideOutLeft();
}

void ObjWorldMapInfoWindow0::onChooseRow0() {
    member->result = 0;
    setSlideOutLeft();
}

void ObjWorldMapInfoWindow0::onChooseRow1() {
    member->result = 1;
    setSlideOutLeft();
}

int ObjWorldMapInfoWindow0::getResult() { return member->result; }

void ObjWorldMapInfoWindow0::doFadeOutDone() {
    const int result = getResult();
    setFinishState(result);
    // Only answer 0 clears the background colour; after answer 1 it stays as it is for whatever
    // comes next.
    if (result == 0) getOwner()->setColorBG(0, 0, 0, 0);
}

// ---- the second window: a fixed question ----

void ObjWorldMapInfoWindow1::doCreate(QKRArchive* archive) {
    using namespace ::dr::Screen;
    DispMemberWorldMapInfoWin1* given = windowRecord<DispMemberWorldMapInfoWin1>(getDispMember(), nullptr);
    member = given ? given : new DispMemberWorldMapInfoWin1();
    loadWindow(archive, "Nmenu01", "Nmenu02");
    menuCursor = new CursorMenu;
    menuCursor->initTwo(pageScreen, tag("Nm00y"), tag("Tm00y"), tag("Pm00y_il"), tag("Pm00y_ir"), tag("Nm00n"),
                        tag("Tm00n"), tag("Pm00n_il"), tag("Pm00n_ir"));
    // The first row is fixed here; this window takes no starting row from its record.
    row = 0;
    searchPane(pageScreen, tag("Tm00q"))->setUserInfo(tag("4712_00"));
    searchPane(pageScreen, tag("Tm00y"))->setUserInfo(tag("4713_00"));
    searchPane(pageScreen, tag("Tm00n"))->setUserInfo(tag("4714_00"));
    setCallBack_Message(pageScreen);
    textQuestion = setAnimTextScreenColor3(archive, pageScreen, tag("Tm00q"));
    textYes = setAnimTextScreenColor1(archive, pageScreen, tag("Tm00y"));
    textNo = setAnimTextScreenColor1(archive, pageScreen, tag("Tm00n"));
    // The texts open one after another, the question first and each answer a tenth later.
    textQuestion->open(0.5f);
    textYes->open(0.6f);
    textNo->open(0.7f);
    rowHighlight();
}

bool ObjWorldMapInfoWindow1::doStart(const ::Screen::StartSceneArg*) {
    ::dr::Screen::se6161();
    stopPendulum(pageScreen);
    startPage(nullptr);
    armed = false;
    armTime = 0.0f;
    return true;
}

// Cancelling counts as row 1 here, while in the first window it counts as row 0. Code that reads
// the finish state must not treat the two windows alike.
void ObjWorldMapInfoWindow1::onCancel() {
    member->result = 1;
    setSlideOutLeft();
}

// Row 0 answers 0 and row 1 answers 1, as in the first window; only the cancel differs.
void ObjWorldMapInfoWindow1::onChooseRow0() {
    member->result = 0;
    setSlideOutLeft();
}

void ObjWorldMapInfoWindow1::onChooseRow1() {
    member->result = 1;
    setSlideOutLeft();
}

int ObjWorldMapInfoWindow1::getResult() { return member->result; }

void ObjWorldMapInfoWindow1::doFadeOutDone() {
    setFinishState(getResult());
    // The background colour is cleared whatever the answer, unlike in the first window.
    getOwner()->setColorBG(0, 0, 0, 0);
}

} // namespace dr::newScreen
