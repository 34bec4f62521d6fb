// The Onion in/out screen. The counter layout of the container's colour
// slides in from the right, the player moves creatures with up and down (a
// held direction repeats after a pause, one quiet move per game tick), Y
// with the step option moves ten, A keeps the new counts and B puts every
// count back as it was at the start; the panel then slides out to the left
// and the scene returns to the one below it (or to the ship's menu).
#include "dr/ObjContena.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "Game/hooks/settings.h"
#include "Graphics.h"
#include "QSystem/Q2D/Q2DPane.h"
#include "QSystem/QUtility/QUTException.h"
#include "QSystem/QUtility/QUTGamePad.h"
#include "Screen/SceneArg.h"
#include "Screen/SceneBase.h"
#include "Z2DScreen/Z2DScreen.h"
#include "dr/ContenaMapCounter.h"
#include "dr/ScreenSound.h"
#include "dr/ScreenSwing.h"
#include "dr/newScreen.h"
#include "pc_port/gx/gx.h"

namespace dr::newScreen {

namespace {

const char* const kDrObjContenaSource = "drObjContena";

using ::dr::Screen::DispMemberContena;
using ::dr::Screen::DispMemberUfoGroup;
using ::Screen::tag;

constexpr std::uint32_t kButtonA = 0x100;
constexpr std::uint32_t kButtonB = 0x200;
constexpr std::uint32_t kButtonY = 0x800;
// Each mask joins two bits, so either input counts as the direction.
constexpr std::uint32_t kPadUp = 0x8 | QUTGamePad::kMainUp;
constexpr std::uint32_t kPadDown = 0x4 | QUTGamePad::kMainDown;
// The graphics' clip mode that clips to the viewport.
constexpr std::uint32_t kClipOn = 0;
// The load flags every screen of the family uses.
constexpr std::uint32_t kLoadFlags = 0x1040000;

constexpr float kFadeSeconds = 0.3f;
constexpr float kSlideDistance = 800.0f;
constexpr float kMessageOutSeconds = 0.5f;
// Counted down by the frame time: at 30 frames a second it is still just above zero after two
// frames, so the arrow can pop again on the third.
constexpr float kPopCoolDown = 0.0668f;
constexpr float kArrowBobSpeed = 0.2f;
constexpr float kArrowBobAmplitude = 1.8f;
constexpr float kArrowPopStrength = 0.55f;
constexpr float kSpotAmplitudeY = 20.0f;
constexpr float kSpotAmplitudeX = 40.0f;
constexpr float kSpotShiftX = 35.0f;
constexpr float kSpotSpeed = 0.06f;
constexpr float kSpotScale = 1.2f;
constexpr float kSpotAlpha = 0.6f;
constexpr float kTwoPi = 6.2831855f;
constexpr int kTenStep = 10;
// The ship's two containers.
constexpr int kFirstShipKind = 3;
// Must stay the last index of the layout table below, since the kind is checked against it before
// it is used as an index.
constexpr int kLastKind = 4;

const char* const kLayouts[] = {"contena_b.blo", "contena_r.blo", "contena_y.blo", "contena_bl.blo", "contena_w.blo"};
// The kMsg values index these tags, the panes and their faders alike, so the order here decides
// which text a message shows.
const char* const kMessageTags[ObjContena::kMessages] = {"mg_1", "mg_2", "mg_3", "mg_4", "mg_5", "mg_6"};

// A made-up record, as a test harness without a container opens the screen
// with: its kind of -1 is then refused like any unknown kind.
DispMemberContena* dummyRecord() {
    auto* record = new DispMemberContena();
    record->kind = -1;
    record->inContainer = 100;
    record->containerLimit = 1000;
    record->inSquad = 0;
    record->fieldLimit = 20;
    record->squadTotal = 50;
    record->onMap = 60;
    record->fieldFree = 200;
    return record;
}

// The fader's alpha, 255 the frame a fade-in completes.
std::uint8_t faderAlpha(::dr::Screen::AlphaMgr& fader) {
    const int value = fader.calc();
    return std::uint8_t(value < 0 ? 255 : value);
}

// Sets the alpha without a fade. The still state matters as well: a fade under way would otherwise
// move the value again at the next calc().
void setAlphaNow(::dr::Screen::AlphaMgr& fader, float value) {
    fader.state = ::dr::Screen::AlphaMgr::kStill;
    fader.value = value;
}

// Base position 4 is the middle of the box. The rest place is stored because later moves are
// worked out from it each frame, so the bobbing and drifting do not pile up.
void keepRest(Q2DPane* pane, float& x, float& y) {
    pane->setBasePosition(4);
    x = pane->getBox().x0;
    y = pane->getBox().y0;
}

// Serves both to save the counts at creation and to restore them on cancel. A count added to the
// record has to be added here, or B will leave it changed.
void copyCounts(DispMemberContena& to, const DispMemberContena& from) {
    to.kind = from.kind;
    to.inContainer = from.inContainer;
    to.containerLimit = from.containerLimit;
    to.inSquad = from.inSquad;
    to.fieldLimit = from.fieldLimit;
    to.squadTotal = from.squadTotal;
    to.onMap = from.onMap;
    to.fieldFree = from.fieldFree;
    to.spare = from.spare;
    to.inGroup = from.inGroup;
    to.result = from.result;
    to.count = from.count;
    to.netChange = from.netChange;
}

// Widening to int first lets even -32768 have a positive counterpart; a net change of -3 gives 3.
std::uint16_t moved(std::int16_t netChange) { return std::uint16_t(std::abs(int(netChange))); }

} // namespace

// ---- making ----

void ObjContena::doCreate(QKRArchive* archive) {
    // The order matters: the record must be known before it is saved or its kind picks a layout,
    // the save comes before the result is overwritten, and the later steps search the counter
    // screen that loadScreens() makes.
    takeMember();
    copyCounts(saved, *member);
    member->result = DispMemberContena::kOpened;
    loadScreens(archive);
    setupMessages();
    onionIcon.set(::dr::Screen::setAnim3DIcon(archive, counterScreen, tag("ota3dl")));
    onionIcon.setState3();
    setupArrows();
    collectIcons();
    setupSides();
    showShipPanels();
}

void ObjContena::takeMember() {
    getGamePad();
    ::dr::Screen::DispMemberBase* given = getDispMember();
    // The id is tested before each cast, since the cast itself checks nothing. Three records are
    // accepted: a container's own, the ship group, from which the menu's choice of 1 or 2 picks
    // the container, and the dummy. Anything else, null included, panics.
    if (given && given->isID(DispMemberContena::kOwner, DispMemberContena::kMember)) {
        member = static_cast<DispMemberContena*>(given);
    } else if (given && given->isID(DispMemberUfoGroup::kOwner, DispMemberUfoGroup::kMember)) {
        auto* ship = static_cast<DispMemberUfoGroup*>(given);
        if (ship->ufoMenu.choice == 1)
            member = &ship->contenaA;
        else if (ship->ufoMenu.choice == 2)
            member = &ship->contenaB;
        else
            QUTException::panic(kDrObjContenaSource, __LINE__, "UFOMENU --> CONTENA ERR!\n");
        // The flag later selects one of two panels, and fromShipMenu decides the cancel sound and
        // where the screen returns to.
        shipFlag = ship->ufoMenu.flag;
        fromShipMenu = true;
    } else if (given && given->isID(::dr::Screen::kDrmOwner, tag("DUMMY"))) {
        member = dummyRecord();
    } else {
        QUTException::panic(kDrObjContenaSource, __LINE__, "ERR! in ObjContena Create失敗！\n");
    }
}

void ObjContena::loadScreens(QKRArchive* archive) {
    counterScreen = new ::dr::Screen::ContenaCounter(member);
    // As an unsigned number a kind of -1 becomes huge, so one comparison refuses both negative
    // kinds and those above 4 before the table is read.
    if (std::uint32_t(member->kind) > std::uint32_t(kLastKind))
        QUTException::panic(kDrObjContenaSource, __LINE__, "ERR! unknwon contena type!\n");
    counterScreen->setup(kLayouts[member->kind], archive);

    capsuleScreen = new Z2DScreen::Mgr();
    capsuleScreen->set("cupsule.blo", kLoadFlags, archive);
    ::dr::Screen::setCallBack_FurikoAll(counterScreen);

    spotScreen = new Z2DScreen::Mgr_tuning();
    spotScreen->set("spot.blo", kLoadFlags, archive);
    spot = ::dr::Screen::searchPane(spotScreen, tag("Pspot"));
    keepRest(spot, spotRestX, spotRestY);

    ::dr::Screen::setCallBack_Message(counterScreen);
    if (counterScreen->search(tag("sh_color"))) ::dr::Screen::setCallBack_Message(counterScreen);
}

void ObjContena::setupMessages() {
    for (int i = 0; i < kMessages; ++i) {
        Q2DPane* pane = ::dr::Screen::searchPane(counterScreen, tag(kMessageTags[i]));
        pane->show();
        // The panes stop inheriting alpha, so a message's visibility depends on its own fader.
        pane->setAlphaInherited(false, false);
        messagePanes[i] = pane;
        setAlphaNow(messageFaders[i], 0.0f);
    }
    // One message has to be visible from the start, and currentMessage must name the same one,
    // because showMessage() fades out whatever it names.
    setAlphaNow(messageFaders[kMsgReady], 1.0f);
    currentMessage = kMsgReady;
}

void ObjContena::setupArrows() {
    upArrow = ::dr::Screen::searchPane(counterScreen, tag("Nya_u"));
    downArrow = ::dr::Screen::searchPane(counterScreen, tag("Nya_l"));
    keepRest(upArrow, upRestX, upRestY);
    keepRest(downArrow, downRestX, downRestY);
    upFader.fadeIn(kFadeSeconds);
    downFader.fadeIn(kFadeSeconds);
    // The up arrow's alpha in the layout is taken as the full strength for both arrows;
    // updateArrows() scales their faders by it.
    arrowBaseAlpha = float(upArrow->getAlpha());
}

// Two-digit tags name at most 100 icons: the probe ends there, so a layout
// that has them all is not counted twice over.
void ObjContena::collectIcons() {
    iconCount = 0;
    while (iconCount < kMaxIcons) {
        // Uses search() because a missing icon is the normal end of the run. The icons must be
        // numbered without a gap: if 07 is absent, 08 and later are not collected.
        Q2DPane* icon = counterScreen->search(::dr::Screen::makeTag2Digit(tag("Zibi_00"), iconCount));
        if (!icon) break;
        icon->hide();
        icons[iconCount++] = icon;
    }
}

void ObjContena::setupSides() {
    containerSide = ::dr::Screen::searchPane(counterScreen, tag("Nonyon"));
    containerSideIcon = ::dr::Screen::searchPane(counterScreen, tag("NonyonI"));
    fieldSide = ::dr::Screen::searchPane(counterScreen, tag("Nteritu"));
    fieldSideIcon = ::dr::Screen::searchPane(counterScreen, tag("NterituI"));
}

void ObjContena::showShipPanels() {
    // The panels are looked up for kinds 3 and 4 alone, as searchPane() would panic in a layout
    // without them. The flag shows exactly one of the two.
    if (member->kind < kFirstShipKind) return;
    ::dr::Screen::searchPane(counterScreen, tag("P1_1"))->setVisible(shipFlag != 0);
    ::dr::Screen::searchPane(counterScreen, tag("P1_2"))->setVisible(shipFlag == 0);
}

// ---- moves ----

void ObjContena::showMessage(int message) {
    // The old message fades out before the new one fades in. Callers pass a message other than the
    // current one, so two different faders are running.
    messageFaders[currentMessage].fadeOut(kMessageOutSeconds);
    messageFaders[message].fadeIn(kFadeSeconds);
    currentMessage = message;
}

// Follows each successful move: brings back the ready message, both arrows and the whole icon
// animation, then shows the direction. The side that gains a creature pops larger while the other
// dips; putting in starts the container at about 1.08 and the field side at about 0.96.
void ObjContena::moved(Loudness loudness, bool puttingIn) {
    if (currentMessage != kMsgReady) showMessage(kMsgReady);
    // The qualified name is needed: inside this method a plain moved would find the method itself
    // and not the helper. The count is the size of the net change, without its direction.
    member->count = ::dr::newScreen::moved(member->netChange);
    upFader.fadeIn(kFadeSeconds);
    downFader.fadeIn(kFadeSeconds);
    onionIcon.setState3();
    ::dr::Screen::ScaleMgr& arrowPop = puttingIn ? upPop : downPop;
    float& coolDown = puttingIn ? upCoolDown : downCoolDown;
    // Ten moves in one frame, or one per tick, would restart the pop each time and hold the arrow
    // at its beginning, so a new pop waits for the cool-down.
    if (coolDown <= 0.0f) {
        arrowPop.up();
        coolDown = kPopCoolDown;
    }
    (puttingIn ? containerPop : fieldPop).setParam(0.1f, 30.0f, 0.8f, 0.0f);
    (puttingIn ? fieldPop : containerPop).setParamDown(0.05f, 35.0f, 0.8f);
    ::dr::Screen::se6150or4128(loudness == Loudness::Quiet);
}

// Shows why a move failed. The arrow for the refused direction fades out and the opposite one
// fades in. While the same message is already up, just a fresh press sounds again, so a held
// direction does not repeat the refusal sound.
void ObjContena::refuse(int message, Loudness loudness, bool puttingIn) {
    if (message == currentMessage) {
        if (loudness == Loudness::Loud) ::dr::Screen::se6151();
        return;
    }
    ::dr::Screen::se6151();
    showMessage(message);
    (puttingIn ? upFader : downFader).fadeOut(kMessageOutSeconds);
    (puttingIn ? downFader : upFader).fadeIn(kFadeSeconds);
    if (puttingIn)
        onionIcon.setState2();
    else
        onionIcon.setState1();
}

bool ObjContena::putIn(Loudness loudness) {
    DispMemberContena& r = *member;
    if (r.inContainer < r.containerLimit && r.inSquad > 0) {
        // One creature leaves the squad for the container, so the squad, the squad total and the
        // map each lose one. takeOut() must mirror these five changes exactly, or moving back and
        // forth would shift the totals. Five in and three out leave a net change of 2.
        ++r.inContainer;
        --r.inSquad;
        --r.squadTotal;
        --r.onMap;
        ++r.netChange;
        moved(loudness, true);
        return true;
    }
    // With an empty squad and a full container at once, the empty squad is the reason given.
    refuse(r.inSquad <= 0 ? kMsgNoneInSquad : kMsgContainerFull, loudness, true);
    return false;
}

bool ObjContena::takeOut(Loudness loudness) {
    DispMemberContena& r = *member;
    // The tests run in order and the first that holds supplies the message: a full squad is
    // reported before an empty container, and that before a full field.
    int refusal = -1;
    if (r.inSquad >= r.fieldLimit)
        refusal = kMsgSquadFull;
    else if (r.inContainer <= 0)
        refusal = kMsgContainerEmpty;
    else if (r.onMap >= r.fieldFree)
        refusal = kMsgFieldFull;
    if (refusal >= 0) {
        refuse(refusal, loudness, false);
        return false;
    }
    --r.inContainer;
    ++r.inSquad;
    ++r.squadTotal;
    ++r.onMap;
    --r.netChange;
    moved(loudness, false);
    return true;
}

int ObjContena::stepSize() {
    QUTGamePad* pad = getGamePad();
    const bool yHeld = pad && (pad->getButton() & kButtonY);
    // Ten needs both the setting and Y held; without a pad the step is 1.
    return settings_get_onionStep10() && yHeld ? kTenStep : 1;
}

// A series ends at the first move that leaves the container as it was.
void ObjContena::stepPutIn(Loudness first) {
    const int n = stepSize();
    for (int i = 0; i < n; ++i) {
        const std::int32_t before = member->inContainer;
        // Just the first move keeps the caller's loudness. With four creatures in the squad and a
        // step of ten, four moves succeed, the fifth is refused and leaves the container
        // unchanged, and the loop stops there.
        putIn(i == 0 ? first : Loudness::Quiet);
        if (member->inContainer == before) break;
    }
}

void ObjContena::stepTakeOut(Loudness first) {
    const int n = stepSize();
    for (int i = 0; i < n; ++i) {
        const std::int32_t before = member->inContainer;
        takeOut(i == 0 ? first : Loudness::Quiet);
        if (member->inContainer == before) break;
    }
}

// ---- running ----

bool ObjContena::doStart(const ::Screen::StartSceneArg*) {
    fadeTime = 0.0f;
    slideOffset = kSlideDistance;
    // Keeps doDraw() from showing the counters before updateScreens() has placed them for the
    // first time.
    ready = false;
    ::dr::Screen::se6147();
    return true;
}

bool ObjContena::doFadeIn() {
    updateScreens();
    fadeTime += ::dr::Screen::frameTime();
    fadeRatio = fadeTime / kFadeSeconds;
    // The offset falls from 800 to 0: halfway, at 0.15 seconds, the smoothed value is 0.5 and the
    // panel stands 400 to the right. updateScreens() has already run by then, so the new offset is
    // used on the next frame.
    slideOffset = (1.0f - ::dr::Screen::calcSmooth0to1(fadeTime, kFadeSeconds)) * kSlideDistance;
    return fadeTime >= kFadeSeconds;
}

// Asked both for the cancel sound and for the scene to return to, so the two agree. A ship
// container opened by another way does not count.
bool ObjContena::openedFromShip() const { return member->kind >= kFirstShipKind && fromShipMenu; }

bool ObjContena::doUpdate() {
    const float dt = ::dr::Screen::frameTime();
    // The timers may run far below zero, as they are compared with zero and set anew at each pop.
    upCoolDown -= dt;
    downCoolDown -= dt;
    // The press that opened the screen is still down on its first frame.
    if (member->result == DispMemberContena::kOpened) {
        member->result = DispMemberContena::kRunning;
        updateScreens();
        return false;
    }
    readButtons();
    // Checked again after the buttons: once A or B has decided, a direction held in the same frame
    // must not change the counts any more.
    if (member->result == DispMemberContena::kRunning) runRepeat();
    updateScreens();
    return member->result == DispMemberContena::kDecided;
}

void ObjContena::readButtons() {
    QUTGamePad* pad = getGamePad();
    const std::uint32_t pressed = pad ? pad->getTrigger() : 0;
    // B is tested first, so pressing A and B together cancels.
    if (pressed & kButtonB) {
        // The restore also copies the old result back, so the decided mark has to be written after
        // it.
        copyCounts(*member, saved);
        member->result = DispMemberContena::kDecided;
        // The outcome waits in resultCode because the record's result must read decided for now;
        // leave() writes the outcome into the record.
        resultCode = DispMemberContena::kCancelled;
        member->netChange = 0;
        member->count = 0;
        if (openedFromShip())
            ::dr::Screen::se6145();
        else
            ::dr::Screen::se6148();
    } else if (pressed & kButtonA) {
        member->result = DispMemberContena::kDecided;
        resultCode = DispMemberContena::kConfirmed;
        ::dr::Screen::se6144();
    }
}

// Turns a held direction into moves: one loud step at once, a pause of repeatDelay, then quiet
// steps. Up wins if both directions are held. Letting go or reversing drops the series, and a
// reversal takes its first loud step in the same frame.
void ObjContena::runRepeat() {
    QUTGamePad* pad = getGamePad();
    const std::uint32_t held = pad ? pad->getButton() : 0;
    const bool up = held & kPadUp;
    const bool down = !up && (held & kPadDown);
    const bool puttingIn = repeat == kPutInWaiting || repeat == kPutInRepeating;
    const bool takingOut = repeat == kTakeOutWaiting || repeat == kTakeOutRepeating;
    if ((!up && !down) || (up && takingOut) || (down && puttingIn)) repeat = kRepeatNone;
    if (!up && !down) return;

    switch (repeat) {
    case kRepeatNone:
        if (up)
            stepPutIn(Loudness::Loud);
        else
            stepTakeOut(Loudness::Loud);
        repeat = up ? kPutInWaiting : kTakeOutWaiting;
        repeatTimer = repeatDelay;
        break;
    case kPutInWaiting:
    case kTakeOutWaiting:
        repeatTimer -= ::dr::Screen::frameTime();
        // The frame on which the pause ends just changes the state; the first repeated step comes
        // on a later frame with a tick.
        if (repeatTimer < 0.0f) repeat = repeat == kPutInWaiting ? kPutInRepeating : kTakeOutRepeating;
        break;
    default:
        // Repeats follow the game tick and not the drawn frame, so a higher frame rate does not
        // move creatures faster.
        if (!::dr::Screen::frameClock().tick) break;
        if (repeat == kPutInRepeating)
            stepPutIn(Loudness::Quiet);
        else
            stepTakeOut(Loudness::Quiet);
        break;
    }
}

// ---- closing ----

bool ObjContena::doFadeOut() {
    fadeTime += ::dr::Screen::frameTime();
    fadeRatio = 1.0f - fadeTime / kFadeSeconds;
    slideOffset = ::dr::Screen::calcSmooth0to1(fadeTime, kFadeSeconds) * -kSlideDistance;
    const bool done = fadeTime >= kFadeSeconds;
    if (done) leave();
    updateScreens();
    return done;
}

// A ship container cancelled from the ship's menu goes back to that menu;
// any other close returns to the scene the screen was opened over.
void ObjContena::leave() {
    // Written before the scene changes, so that whoever reads the record next finds confirmed or
    // cancelled in it.
    member->result = resultCode;
    ::Screen::SceneBase* scene = getOwner();
    if (resultCode == DispMemberContena::kCancelled && openedFromShip()) {
        // The owner's display member is handed on, which gives the ship's menu the record this
        // scene was using.
        const ::Screen::SetSceneArg arg(kUfoMenu, ::Screen::SwitchTiming::AfterEnd, ::Screen::Backup::Drop,
                                        scene->getDispMember());
        if (scene->setScene(arg) && !scene->startScene(nullptr))
            QUTException::panic(kDrObjContenaSource, __LINE__, "だめです\n");
        return;
    }
    // The backup scene has to be set before startScene() can start it; a failure of either step
    // panics.
    if (!scene->setBackupScene()) QUTException::panic(kDrObjContenaSource, __LINE__, "setBackupScene ERR!");
    if (!scene->startScene(nullptr)) QUTException::panic(kDrObjContenaSource, __LINE__, "START ERR! (BackupScene)");
}

// ---- each frame ----

void ObjContena::updateScreens() {
    const float factor = ::dr::Screen::frameClock().factor;
    for (int i = 0; i < kMessages; ++i) messagePanes[i]->setAlpha(faderAlpha(messageFaders[i]));
    const float containerScale = containerPop.calc();
    const float fieldScale = fieldPop.calc();
    containerSideIcon->setScale(containerScale, containerScale);
    fieldSideIcon->setScale(fieldScale, fieldScale);
    updateArrows(factor);
    // Icon i needs at least i + 1 creatures: a squad of 3 shows icons 0, 1 and 2. A squad larger
    // than the number of icons simply shows them all.
    for (int i = 0; i < iconCount; ++i) icons[i]->setVisible(member->inSquad >= i + 1);
    counterScreen->offsetX = -15.2f + slideOffset;
    counterScreen->offsetY = -15.2f;
    ready = true;
    counterScreen->update();
    capsuleScreen->update();
    updateSpot(factor);
}

void ObjContena::updateArrows(float factor) {
    // The factor keeps the bob independent of the frame rate: at 60 frames a second the phase
    // moves 0.1 per frame instead of 0.2. Subtracting a full turn keeps the phase small without a
    // visible jump.
    arrowPhase += kArrowBobSpeed * factor;
    if (arrowPhase >= kTwoPi) arrowPhase -= kTwoPi;
    const float s = std::sin(arrowPhase) * kArrowBobAmplitude;
    upArrow->move(upRestX, upRestY + s - 1.0f);
    // The sign of the swing is reversed against the up arrow, so the two arrows part and close
    // together.
    downArrow->move(downRestX, downRestY - s + 1.0f);
    // The fader is scaled by the layout's alpha: with a base of 200, a full fader gives 200 and
    // one at 128 gives 100.
    upArrow->setAlpha(std::uint8_t(float(faderAlpha(upFader)) * arrowBaseAlpha / 255.0f));
    downArrow->setAlpha(std::uint8_t(float(faderAlpha(downFader)) * arrowBaseAlpha / 255.0f));
    // The pop's distance from 1 is cut to 0.55 of itself, so a pop of 1.1 scales the arrow by
    // 1.055.
    const float up = (upPop.calc() - 1.0f) * kArrowPopStrength + 1.0f;
    const float down = (downPop.calc() - 1.0f) * kArrowPopStrength + 1.0f;
    upArrow->setScale(up, up);
    downArrow->setScale(down, down);
}

void ObjContena::updateSpot(float factor) {
    spotPhase += kSpotSpeed * factor;
    if (spotPhase >= kTwoPi) spotPhase -= kTwoPi;
    // One turn across and two up and down trace a figure of eight. With the shift, x runs from 5
    // left of the rest place to 75 right of it, and y 20 to either side.
    spot->move(spotRestX + kSpotShiftX + kSpotAmplitudeX * std::cos(spotPhase),
               spotRestY + kSpotAmplitudeY * std::sin(2.0f * spotPhase));
    // The ratio can pass 1 on the last fade-in frame, and the clamp keeps the float within what
    // the byte conversion can hold. Fully faded in, the alpha is 255 * 0.6 = 153.
    spot->setAlpha(std::uint8_t(255.0f * std::clamp(fadeRatio, 0.0f, 1.0f) * kSpotAlpha));
    // The spot closes in as the screen fades in: at ratio 0 it is three times its final size, at
    // ratio 1 just the base scale times 1.2.
    const float scale = ((1.0f - fadeRatio) * 2.0f + 1.0f) * spotBaseScale * kSpotScale;
    spot->setScale(scale, scale);
    spotScreen->update();
}

void ObjContena::doDraw(Graphics& gfx) {
    gfx.orthoGraph.setPort();
    if (ready) {
        // Drawn before the capsules because the loop below reads the global matrices of its panes,
        // which then belong to this frame.
        counterScreen->draw(gfx, gfx.orthoGraph);
        for (const char* paneName : {"Pscon", "Pscon01"}) {
            Q2DPane* from = counterScreen->search(tag(paneName));
            Q2DPane* to = capsuleScreen->search(tag(paneName));
            // Puts each capsule pane exactly over the counter pane of the same name, so it follows
            // the slide. A layout that lacks the name is passed over without a panic.
            if (from && to) ::dr::Screen::placeForDraw(to, from->getGlobalMtx());
        }
        capsuleScreen->draw(gfx, gfx.orthoGraph);
    }
    // The spot is drawn clipped, whatever the screens before it left set.
    GXSetClipMode(kClipOn);
    spotScreen->draw(gfx, gfx.orthoGraph);
}

} // namespace dr::newScreen
