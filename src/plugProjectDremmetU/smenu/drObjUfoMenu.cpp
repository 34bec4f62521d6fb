// The ship's menu. Two rows, one per container of the ship, each with its
// creature count; the cursor moves only when both containers are there. A
// writes the choice into the ship's record and switches to that
// container's screen; B writes "closed" and returns to the scene below, at
// most once per menu.
#include "dr/ObjUfoMenu.h"

#include "Graphics.h"
#include "QSystem/Q2D/Q2DPane.h"
#include "QSystem/QUtility/QUTException.h"
#include "QSystem/QUtility/QUTGamePad.h"
#include "Screen/SceneArg.h"
#include "Screen/SceneBase.h"
#include "Z2DScreen/Z2DScreen.h"
#include "dr/Counter.h"
#include "dr/HudSupport.h"
#include "dr/ScreenAnime.h"
#include "dr/ScreenCallBack.h"
#include "dr/ScreenSound.h"
#include "dr/ScreenSwing.h"
#include "dr/ScreenUtil.h"
#include "dr/newScreen.h"

namespace dr::newScreen {

namespace {

const char* const kDrObjUfoMenuSource = "drObjUfo";

using ::dr::Screen::DispMemberContena;
using ::dr::Screen::DispMemberUfoGroup;
using ::dr::Screen::searchPane;
using ::Screen::tag;

constexpr std::uint32_t kButtonA = 0x100;
constexpr std::uint32_t kButtonB = 0x200;
// Each direction joins a plain button bit with the main stick's bit, so either input moves the
// cursor.
constexpr std::uint32_t kPadUp = 0x8 | QUTGamePad::kMainUp;
constexpr std::uint32_t kPadDown = 0x4 | QUTGamePad::kMainDown;
constexpr std::uint32_t kLoadFlags = 0x1040000;
// Added on both axes in frameWork, on top of the slide in x.
constexpr float kScreenShift = -15.2f;
constexpr float kAnimRate = 0.5f;
constexpr float kCursorDelay = 0.1f;
constexpr std::uint16_t kCounterPlaces = 10;
constexpr std::uint8_t kOpaque = 255;
constexpr std::uint8_t kClear = 0;

// The rows' places and scales, and the scale of the row under the cursor.
struct UfoMenuTuning {
    float firstX = 0.0f, firstY = 0.0f, firstScale = 0.7f;
    float secondX = 0.0f, secondY = 0.0f, secondScale = 0.7f;
    float selectedScale = 1.4f;
};
const UfoMenuTuning kUfoMenuTuning;

// The choices written into the ship's record.
constexpr std::int32_t kChoiceClosed = 0;
constexpr std::int32_t kChoiceA = 1;
constexpr std::int32_t kChoiceB = 2;
constexpr int kContenaAScene = 10007;
constexpr int kContenaBScene = 10008;

// The record a harness without a ship opens the menu with: container A of
// kind 4 and B of kind 3, neither marked as there, so the cursor stays.
void fillDummyContena(DispMemberContena& contena, std::int32_t kind) {
    contena.kind = kind;
    contena.inContainer = 100;
    contena.containerLimit = 1000;
    contena.inSquad = 0;
    contena.fieldLimit = 20;
    contena.squadTotal = 50;
    contena.onMap = 60;
    contena.fieldFree = 200;
    contena.spare = 0;
}

// Stands in when the menu is given no ship record. With both has flags at 0, readButtons never
// moves the row, and A always picks container A.
DispMemberUfoGroup* dummyGroup() {
    auto* group = new DispMemberUfoGroup();
    group->ufoMenu.choice = kChoiceA;
    fillDummyContena(group->contenaA, 4);
    fillDummyContena(group->contenaB, 3);
    group->hasContenaA = 0;
    group->hasContenaB = 0;
    return group;
}

// Passes the address of the count, not a copy, so the record must outlive the counter that is
// given it. Signed and unsigned forms of one type may alias, but a negative count would read as a
// huge one: -1 becomes 4294967295.
const std::uint32_t* watchCount(const std::int32_t& value) { return reinterpret_cast<const std::uint32_t*>(&value); }

} // namespace

// ---- making ----

void ObjUfoMenu::doCreate(QKRArchive* archive) {
    // The order matters: the counters need the record's addresses and the loaded screen, and
    // highlight needs both the row and the icon panes found in loadScreens.
    takeMember();
    loadScreens(archive);
    ::dr::Screen::setCallBack_Furiko(menuScreen, tag("furiko00"));
    makeCounters(archive);
    ::dr::Screen::setCallBack_Message(menuScreen);
    row = kContenaA;
    highlight();
    makeCursor();
    makeAnims(archive);
}

void ObjUfoMenu::takeMember() {
    ::dr::Screen::DispMemberBase* given = getDispMember();
    if (given && given->isID(DispMemberUfoGroup::kOwner, DispMemberUfoGroup::kMember)) {
        member = static_cast<DispMemberUfoGroup*>(given);
    } else {
        // A missing record and one of another type are treated alike, so member is never null from
        // here on.
        member = dummyGroup();
    }
}

// Two layouts are used together: the menu with its rows, and the icons with their count panels.
// Either one missing stops the program, since every later step looks up panes in them.
void ObjUfoMenu::loadScreens(QKRArchive* archive) {
    menuScreen = new Z2DScreen::Mgr_tuning();
    if (!menuScreen->set("ufo.blo", kLoadFlags, archive))
        QUTException::panicMissingFile(kDrObjUfoMenuSource, __LINE__, "ufo.blo", "Z2Assert");
    iconScreen = new Z2DScreen::Mgr();
    if (!iconScreen->set("ufo_zibbet_icon.blo", kLoadFlags, archive))
        QUTException::panicMissingFile(kDrObjUfoMenuSource, __LINE__, "ufo_zibbet_icon.blo", "Z2Assert");
    // The panes are looked up once and kept, because highlight, frameWork and doDraw use them
    // again and again.
    firstIcon = searchPane(iconScreen, tag("P_w_00"));
    firstIconSelected = searchPane(iconScreen, tag("P_w_s00"));
    secondIcon = searchPane(iconScreen, tag("P_b_00"));
    secondIconSelected = searchPane(iconScreen, tag("P_b_s_00"));
    firstAll = searchPane(iconScreen, tag("Nall_w"));
    secondAll = searchPane(iconScreen, tag("Nall_b"));
    // These two belong to the menu screen while firstAll and secondAll belong to the icon screen;
    // doDraw joins them through their matrices.
    firstPlace = searchPane(menuScreen, tag("N00_c"));
    secondPlace = searchPane(menuScreen, tag("N01_c"));
}

void ObjUfoMenu::makeCounters(QKRArchive* archive) {
    using ::dr::Screen::CallBack_CounterRV;
    CallBack_CounterRV::init(menuScreen, tag("Pzi00_1"), watchCount(member->contenaA.inContainer), kCounterPlaces,
                             false, CallBack_CounterRV::kCopyAll, archive);
    CallBack_CounterRV::init(menuScreen, tag("Pzi01_1"), watchCount(member->contenaB.inContainer), kCounterPlaces,
                             false, CallBack_CounterRV::kCopyAll, archive);
}

void ObjUfoMenu::makeCursor() {
    menuCursor = new ::dr::Screen::CursorMenu();
    menuCursor->init(menuScreen, 2, tag("N00"), tag("h_00"), tag("s_00"), tag("il00"), tag("ir00"));
    // The scale is set after init and before the first updateScale in frameWork.
    menuCursor->selectedScale = kUfoMenuTuning.selectedScale;
    menuCursor->scalingOn = true;
}

void ObjUfoMenu::makeAnims(QKRArchive* archive) {
    // The number is the count of animations added below, three here and one for the icons; adding
    // another means raising it.
    anims = new ::dr::Screen::AnimGroup(3);
    anims->addPaneAnim(archive, menuScreen, tag("Plight00"), "ufo.bck", kAnimRate);
    anims->addPaneAnim(archive, menuScreen, tag("Plight01"), "ufo.bck", kAnimRate);
    anims->addScreenAnim(archive, menuScreen, "ufo.bpk", kAnimRate);
    iconAnims = new ::dr::Screen::AnimGroup(1);
    iconAnims->addScreenAnim(archive, iconScreen, "ufo_zibbet_icon.btp", kAnimRate);
}

// The chosen kind shows its selected picture, the other its plain one.
void ObjUfoMenu::highlight() {
    const bool first = row == kContenaA;
    firstIconSelected->setAlpha(first ? kOpaque : kClear);
    secondIcon->setAlpha(first ? kOpaque : kClear);
    firstIcon->setAlpha(first ? kClear : kOpaque);
    secondIconSelected->setAlpha(first ? kClear : kOpaque);
}

// ---- each frame ----

void ObjUfoMenu::frameWork() {
    anims->update();
    iconAnims->update();
    firstPlace->move(kUfoMenuTuning.firstX, kUfoMenuTuning.firstY);
    firstPlace->setScale(kUfoMenuTuning.firstScale, kUfoMenuTuning.firstScale);
    secondPlace->move(kUfoMenuTuning.secondX, kUfoMenuTuning.secondY);
    secondPlace->setScale(kUfoMenuTuning.secondScale, kUfoMenuTuning.secondScale);
    // Opens the gate in doDraw: from now on the screens have been placed at least once.
    drawn = true;
    // The slide moves the menu in x only. At rest the offset is 0 and both axes stand at -15.2.
    menuScreen->offsetX = offset + kScreenShift;
    menuScreen->offsetY = kScreenShift;
    menuScreen->update();
    menuCursor->updateCursor();
    menuCursor->updateScale();
    menuCursor->updateHighlight();
    iconScreen->update();
}

bool ObjUfoMenu::doStart(const ::Screen::StartSceneArg*) {
    slideTime = 0.0f;
    // The menu begins a full slide distance to the right, and drawn is cleared so that nothing
    // shows before the first frameWork has placed it.
    offset = kSlideDistance;
    drawn = false;
    return true;
}

// The offset shrinks from kSlideDistance to 0 as the smooth value goes from 0 to 1; at 0.25 it is
// three quarters of the distance. frameWork runs before the new offset is worked out, so each
// frame shows the offset of the one before, and the first shows the full distance.
bool ObjUfoMenu::doFadeIn() {
    frameWork();
    slideTime += ::dr::Screen::frameTime();
    offset = (1.0f - ::dr::Screen::calcSmooth0to1(slideTime, kSlideSeconds)) * kSlideDistance;
    return kSlideSeconds <= slideTime;
}

void ObjUfoMenu::doFadeInDone() {
    // The cursor is put on the current row before it starts, so it does not begin on another one.
    menuCursor->setSelectedNow(static_cast<std::uint16_t>(row));
    menuCursor->start(kCursorDelay);
}

bool ObjUfoMenu::doUpdate() {
    // Buttons are read before the frame's work, so a changed row shows in the same frame.
    const bool ends = readButtons();
    frameWork();
    return ends;
}

// Returns true when the menu should end. Without a pad nothing counts as pressed and the menu
// simply waits.
bool ObjUfoMenu::readButtons() {
    const QUTGamePad* pad = getGamePad();
    const std::uint32_t pressed = pad ? pad->getTrigger() : 0;
    if (member->hasContenaA && member->hasContenaB) {
        // Up blocks Down only when it can really move. With both pressed on row 0, up is false
        // because row is below 1, so down is true and the row becomes 1; on row 1 the same press
        // goes back to 0.
        const bool up = (pressed & kPadUp) && row >= 1;
        const bool down = !up && (pressed & kPadDown) && row < 1;
        if (up || down) {
            row += up ? -1 : 1;
            menuCursor->selectWithSound(static_cast<std::uint16_t>(row));
            highlight();
        }
    }
    // A is read after the move and without an early return between them, so Down and A in one
    // frame on row 0 choose container B and scene 10008. A also goes before B when both are
    // pressed.
    if (pressed & kButtonA) {
        ::dr::Screen::se6144();
        if (row == kContenaA) {
            choose(kChoiceA, kContenaAScene);
        } else {
            choose(kChoiceB, kContenaBScene);
        }
        return true;
    }
    if (pressed & kButtonB) {
        ::dr::Screen::se6148();
        close();
        return true;
    }
    return false;
}

// The choice is written first, as the same record is handed on to the next scene. A refused
// setScene is passed over quietly; a scene that was set but will not start is fatal.
void ObjUfoMenu::choose(std::int32_t choice, int sceneType) {
    member->ufoMenu.choice = choice;
    ::Screen::SceneBase* scene = getOwner();
    const ::Screen::SetSceneArg arg(sceneType, ::Screen::SwitchTiming::AfterEnd, ::Screen::Backup::Drop, member);
    if (scene->setScene(arg) && !scene->startScene(nullptr))
        QUTException::panic(kDrObjUfoMenuSource, __LINE__, "だめです\n");
}

// The scene below comes back at most once, however often B is read.
void ObjUfoMenu::close() {
    // The choice is written on every call, while the scene change below happens once.
    member->ufoMenu.choice = kChoiceClosed;
    if (ended) return;
    ::Screen::SceneBase* scene = getOwner();
    if (scene->setBackupScene() && !scene->startScene(nullptr))
        QUTException::panic(kDrObjUfoMenuSource, __LINE__, "だめです\n");
    // Set even when setBackupScene gives false, so there is no second try.
    ended = true;
}

void ObjUfoMenu::doActiveDone() {
    // The fade-out uses the same clock as the fade-in and must start it from zero.
    slideTime = 0.0f;
    menuCursor->stop();
}

bool ObjUfoMenu::doFadeOut() {
    frameWork();
    slideTime += ::dr::Screen::frameTime();
    // The offset runs from 0 to minus kSlideDistance, so the menu leaves on the side opposite to
    // the one it came from.
    offset = ::dr::Screen::calcSmooth0to1(slideTime, kSlideSeconds) * -kSlideDistance;
    return slideTime > kSlideSeconds;
}

void ObjUfoMenu::doFadeOutDone() { menuCursor->stop(); }

// The two count panels of the icon screen hang from the menu's rows.
void ObjUfoMenu::doDraw(Graphics& gfx) {
    if (!drawn) return;
    gfx.orthoGraph.setPort();
    // The menu is drawn before the matrices are read, because drawing lays out its panes; in the
    // other order the panels would follow the rows' previous places during a slide.
    menuScreen->draw(gfx, gfx.orthoGraph);
    ::dr::Screen::placeForDraw(firstAll, firstPlace->getGlobalMtx());
    ::dr::Screen::placeForDraw(secondAll, secondPlace->getGlobalMtx());
    iconScreen->draw(gfx, gfx.orthoGraph);
}

} // namespace dr::newScreen
