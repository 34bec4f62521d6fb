/*
 * Plays the screen on which a treasure's value is added to the totals, its name pops in and, after
 * A, a description may open. doCreate settles on a record first, because the screens, counters and
 * amounts all come from it, and winds that record's totals back to before the value was added.
 * doUpdate then drives the sequence by writing to the record, whose fields the counters hold
 * pointers to. updateCommon is shared by doCreate, both fades and doUpdate, so the screens keep
 * moving through all phases. The end is reported through the record's finished flag.
 */
#include "dr/ObjKantei.h"

#include <algorithm>

#include "Controller.h"
#include "Delegate.h"
#include "Game/GameConfig.h"
#include "Graphics.h"
#include "ParticleMgr.h"
#include "QSystem/Q2D/Q2DPane.h"
#include "QSystem/QUtility/QUTException.h"
#include "QSystem/QUtility/QUTGamePad.h"
#include "Rect.h"
#include "Screen/SceneBase.h"
#include "SimpleMessage.h"
#include "Z2DScreen/Z2DScreen.h"
#include "Z2QME/Mgr.h"
#include "Z2QME/movieMessage.h"
#include "dr/Counter.h"
#include "dr/ScreenCallBack.h"
#include "dr/ScreenSound.h"
#include "efx/T2DOtakantei.h"
#include "hooks/sound.h"

namespace dr::newScreen {

namespace {

const char* const kDrObjKanteiSource = "drObjKantei";

constexpr std::uint32_t kKanteiA = 0x100;
constexpr std::uint32_t kSeTick = 0x1850;
constexpr std::uint32_t kSeTicksDone = 0x185F;
constexpr std::uint32_t kSeNameIn = 0x1846;
constexpr std::uint32_t kSeReveal = 6174;
constexpr std::uint16_t kTotalPlaces = 9;
constexpr std::uint16_t kValuePlaces = 4;

using ::dr::Screen::DispMemberKantei;
using ::Screen::tag;

// The record of a scene opened without a treasure.
void fillDummyKantei(DispMemberKantei& m) {
    // Resetting the whole record first leaves the fields not named below at their defaults. With
    // these numbers doCreate starts the totals at 5000 - 123 = 4877 and 5555 - 123 = 5432.
    m = DispMemberKantei{};
    m.value = 123;
    m.total = 5000;
    m.caveMoney = 5555;
    m.startSound = 1;
}

// The counters take unsigned words while the record keeps signed ones. C++ lets an object be
// accessed through the unsigned form of its own type, so this cast breaks no aliasing rule; it
// would for a field of another type or size.
std::uint32_t* kanteiWord(std::int32_t& value) { return reinterpret_cast<std::uint32_t*>(&value); }

} // namespace

// Item indices start at 0 but the tag numbers start at 1, so item 0 asks for number 1.
std::uint64_t ObjKantei::nameTag(int itemIndex) { return ::Screen::numberedTag("0100_01", itemIndex + 1); }

// Leaves member pointing either at the record the scene was given, which this object then writes
// to directly, or at ownRecord when the scene carries the dummy record. A missing record or one of
// another kind ends in a panic.
void ObjKantei::takeMember() {
    ::dr::Screen::DispMemberBase* given = getDispMember();
    if (given && given->isID(DispMemberKantei::kOwner, DispMemberKantei::kMember)) {
        member = static_cast<DispMemberKantei*>(given);
    } else if (given && given->isID(::dr::Screen::DispMemberDummy::kOwner, ::dr::Screen::DispMemberDummy::kMember)) {
        fillDummyKantei(ownRecord);
        member = &ownRecord;
    } else {
        QUTException::panic(kDrObjKanteiSource, 258, "ERR! in ObjKantei Create失敗！\n");
    }
}

// Reads member->windowKind, so takeMember has to run first. Only kinds 0 and 1 have a window
// layout.
void ObjKantei::loadScreens(QKRArchive* archive) {
    nameScreen = new Z2DScreen::Mgr_tuning();
    nameScreen->set("item_name.blo", kLoadFlags, archive);
    buttonScreen = new Z2DScreen::Mgr_tuning();
    buttonScreen->set("zudarur_kantei_button.blo", kLoadFlags, archive);
    windowScreen = new Z2DScreen::Mgr_tuning();
    if (member->windowKind == 0) {
        windowScreen->set("ok_message_window.blo", kLoadFlags, archive);
    } else if (member->windowKind == 1) {
        windowScreen->set("ok_message_window2.blo", kLoadFlags, archive);
    } else {
        QUTException::panic(kDrObjKanteiSource, 305, "ERR! UNKNOWN KANTEI_TYPE!!");
    }
}

void ObjKantei::doCreate(QKRArchive* archive) {
    using namespace ::dr::Screen;
    takeMember();
    // The final amounts are kept here because the record itself is about to be changed.
    // kRollStarted and kTotalChanges write them back when their counters are due to show them.
    savedValue = member->value;
    savedTotal = member->total;
    savedCaveMoney = member->caveMoney;
    startTotal = member->total - member->value;
    startCaveMoney = member->caveMoney - member->value;
    member->total = startTotal;
    member->caveMoney = startCaveMoney;
    loadScreens(archive);
    // The counter receives the address of member->total, so it must be set up after the starting
    // amount is stored, and the record has to stay alive as long as the counter.
    totalCounter = CallBack_CounterRV::init(windowScreen, tag("PSsha1"), kanteiWord(member->total), kTotalPlaces, false,
                                            CallBack_CounterRV::kCopyAll, archive);
    searchPane(windowScreen, tag("Tzukan"))->setUserInfo(tag(member->inCave ? "8551_00" : "8550_00"));
    nameMessage = nameTag(member->itemIndex);
    namePane = searchPane(nameScreen, tag("ItemName"));
    // Position and base point are set while the name is at scale 0, so nothing of it shows until
    // updateNamePop lets it grow.
    namePane->addTranslation(10.0f, -40.0f);
    namePane->setBasePosition(4);
    // The first pop shows this fixed message. The treasure's own name, kept in nameMessage,
    // replaces it after the first shrink.
    namePane->setUserInfo(tag("8557_00"));
    namePane->setScale(0.0f, 0.0f);
    namePane->calcMtx();
    slotCounter = setCallBack_CounterSlot(windowScreen, tag("PSota1"), kanteiWord(member->value), kValuePlaces, true,
                                          CallBack_CounterRV::kCopyAll, archive);
    slotCounter->hide();
    slotCounter->setPopParam(2.8f, 27.0f, 0.5f);
    slotCounter->revealSound = kSeReveal;
    bgScreen = new Z2DScreen::Mgr_tuning();
    bgScreen->set("ok_bg_normal.blo", kLoadFlags, archive);
    for (Z2DScreen::Mgr_tuning* screen : {windowScreen, bgScreen, nameScreen, buttonScreen})
        setInfluencedAlphaAll(screen);
    searchPane(windowScreen, tag("NMzukan"))->hide();
    // search can come back null for a layout without this pane, hence the test.
    if (Q2DPane* item = bgScreen->search(tag("item"))) item->hide();
    framePane = searchPane(bgScreen, tag("Notestp"));
    for (Z2DScreen::Mgr_tuning* screen : {windowScreen, nameScreen, buttonScreen}) setCallBack_Message(screen);
    // The description's window needs the message manager; without one a
    // treasure's description is skipped as in the show version.
    if (Z2QME::mgr) {
        messageControl = new Z2QME::Movie::TControl();
        messageControl->cutsceneBound = false;
        messageControl->init();
    }
    messageOpen = false;
    if (buttonScreen->search(tag("ld3ato"))) {
        iconControl.set(setAnim3DIcon(archive, buttonScreen, tag("ld3ato")));
        iconControl.setState3();
    }
    if (Q2DPane* stick = buttonScreen->search(tag("Ncstick"))) stick->hide();
    // The effect exists only for a treasure with a message tag, so other methods test the pointer
    // before using it.
    if (member->messageTag != 0) {
        effect = new efx2d::T2DOtakantei();
        efx2d::Arg at(Vector2<float>(kSparkleX, kSparkleY));
        effect->create(&at);
    }
    updateCommon();
}

bool ObjKantei::doStart(const ::Screen::StartSceneArg*) {
    fadeTime = 0.0f;
    fadeRatio = 0.0f;
    if (member && member->startSound) zs_start_scene_bgm();
    return true;
}

bool ObjKantei::doEnd(const ::Screen::EndSceneArg*) {
    fadeTime = 0.0f;
    return true;
}

bool ObjKantei::doFadeIn() {
    fadeTime += ::dr::Screen::frameTime();
    const bool done = fadeTime > kFadeIn;
    if (done) {
        fadeTime = kFadeIn;
        fadeRatio = 1.0f;
    } else {
        fadeRatio = fadeTime / kFadeIn;
    }
    updateCommon();
    return done;
}

bool ObjKantei::doFadeOut() {
    fadeTime += ::dr::Screen::frameTime();
    const bool done = fadeTime > kFadeOut;
    // Clamping keeps the ratio from going below 0 on the last frame; converting a negative float
    // to the unsigned alpha would be undefined.
    if (done) fadeTime = kFadeOut;
    fadeRatio = 1.0f - fadeTime / kFadeOut;
    updateCommon();
    return done;
}

// Both fades count in fadeTime, so it has to be back at 0 before the fade-out begins.
void ObjKantei::doActiveDone() {
    fadeTime = 0.0f;
    if (effect) effect->fade();
}

// A counts from either pad; each is tested for null before it is read.
bool ObjKantei::pressedA() {
    QUTGamePad* pad = getGamePad();
    const bool first = pad && (pad->getTrigger() & kKanteiA);
    const bool second = member->secondPad && (member->secondPad->getTrigger() & kKanteiA);
    return first || second;
}

// Can be called on several updates in a row, since neither waiting step moves on afterwards. The
// flag is set again harmlessly, but the sound plays once.
void ObjKantei::finish() {
    member->finished = 1;
    if (endSoundPlayed) return;
    endSoundPlayed = true;
    ::dr::Screen::se6290();
}

// A is taken only once the wait has run out; a press during it is lost.
void ObjKantei::stepWaitForA(float dt) {
    // The update that uses up the rest of the wait also returns, so A is first read on the one
    // after it.
    if (inputWait > 0.0f) {
        inputWait -= dt;
        return;
    }
    if (!pressedA()) return;
    savedTag = member->messageTag;
    // With no tag, in the show version or without a message control, A ends the screen at once.
    // Getting past this test is the only way into kMessage, which is why that step uses
    // messageControl unchecked.
    if (savedTag == 0 || Game::gameConfig.parms.E3version.value != 0 || !messageControl) {
        finish();
        return;
    }
    std::uint16_t group = 0, index = 0;
    splitMessageTag(savedTag, group, index);
    messageControl->setMessageID(group, index);
    messageOpen = true;
    step = kMessage;
}

// Each step lasts at least one update, and the return value stays false throughout.
bool ObjKantei::doUpdate() {
    const float dt = ::dr::Screen::frameTime();
    switch (step) {
    case kStart:
        step = kBeforeRoll;
        stepTime = 0.0f;
        break;
    case kBeforeRoll:
        stepTime += dt;
        if (stepTime >= kRollDelay || pressedA()) {
            // The slot starts while the value reads 0. The real value is put back one update
            // later, in kRollStarted.
            member->value = 0;
            slotCounter->startSlot(kRollInterval);
            slotCounter->show();
            step = kRollStarted;
        }
        break;
    case kRollStarted:
        step = kRolling;
        stepTime = 0.0f;
        member->value = savedValue;
        break;
    case kRolling:
        stepTime += dt;
        if (stepTime >= kTotalDelay) {
            step = kTotalChanges;
            stepTime = 0.0f;
            // Both totals stand at 0 for one update before the final amounts arrive. With the
            // dummy record, the total goes 4877, 0, 5000.
            member->total = 0;
            member->caveMoney = 0;
            totalCounter->setBounceAnim(true);
        }
        break;
    case kTotalChanges:
        step = kWaitForA;
        member->total = savedTotal;
        member->caveMoney = savedCaveMoney;
        ::dr::Screen::se6164();
        // Until this is set, updateNamePop keeps the name at its starting size and runs no pop
        // state.
        popActive = true;
        break;
    case kWaitForA: stepWaitForA(dt); break;
    case kMessage:
        messageControl->updateWithPads(getGamePad(), member->secondPad);
        if (messageControl->getFlags() & Z2QME::TControl::kFinished) finish();
        break;
    case kIdle:
    case kUnused: break;
    }
    updateCommon();
    return false;
}

// Runs two pops: grow, hold, shrink, then grow again with the treasure's name, which stays in
// kPopHolding because firstPop is false by then. The shown scale is the bounce times nameSize, so
// size 0 hides the name whatever the bounce does.
void ObjKantei::updateNamePop(const ::dr::Screen::FrameClock& clock) {
    const float scale = nameScaler.calc(clock.frameTime) * nameSize;
    namePane->setScale(scale, scale);
    if (!popActive) return;
    const float step_ = kNameStep * clock.factor;
    switch (popState) {
    case kPopDelay:
        if (popDelay > 0.0f) {
            popDelay -= clock.frameTime;
            if (popDelay < 0.0f) popState = kPopGrowing;
        }
        nameSize = 0.0f;
        break;
    case kPopGrowing:
        nameSize += step_;
        if (nameSize >= 1.0f) {
            nameSize = 1.0f;
            nameScaler.setParam(0.1f, 30.0f, 0.5f, 0.0f);
            // Only the second pop, with the real name, starts the ticking sounds.
            if (!firstPop) {
                ticking = true;
                tickTime = kTickInterval;
                tickCount = kTicks;
                zs_play_system_se(kSeNameIn);
            }
            popState = kPopHolding;
            holdTime = kNameHold;
        }
        break;
    case kPopHolding:
        if (holdTime > 0.0f) {
            holdTime -= clock.frameTime;
            if (holdTime < 0.0f && firstPop) popState = kPopShrinking;
        }
        break;
    case kPopShrinking:
        nameSize -= step_;
        if (nameSize < 0.0f) {
            nameSize = 0.0f;
            firstPop = false;
            namePane->setUserInfo(nameMessage);
            // The scale set at the top of this call still came from the old size. Without this
            // line the new text would show for a frame at the last size of the shrink.
            namePane->setScale(0.0f, 0.0f);
            popState = kPopGrowing;
        }
        break;
    }
}

void ObjKantei::updateTicks(const ::dr::Screen::FrameClock& clock) {
    if (!ticking) return;
    tickTime -= clock.frameTime;
    if (tickTime > 0.0f) return;
    tickTime = kTickInterval;
    // The count drops only on game ticks. The expiry that brings it to 0 plays the closing sound
    // instead of a tick, so a count of 3 dropping each time gives two ticks and then the close.
    if (clock.tick) --tickCount;
    if (tickCount > 0) {
        zs_play_system_se(kSeTick);
    } else {
        ticking = false;
        zs_play_system_se(kSeTicksDone);
    }
}

void ObjKantei::updateCommon() {
    const ::dr::Screen::FrameClock clock = ::dr::Screen::frameClock();
    updateNamePop(clock);
    updateTicks(clock);
    for (Z2DScreen::Mgr_tuning* screen : {bgScreen, windowScreen, nameScreen, buttonScreen}) screen->update();
}

void ObjKantei::drawScreen(Graphics& gfx, Z2DScreen::Mgr_tuning* screen, std::uint8_t alpha) {
    screen->setAlpha(alpha);
    gfx.orthoGraph.setPort();
    screen->draw(gfx, gfx.orthoGraph);
}

// Draw order is layering: background, particles, window and buttons, then the name on top. During
// kMessage the window and buttons are left out, and drawMessage supplies the description.
void ObjKantei::doDraw(Graphics& gfx) {
    const auto alpha = std::uint8_t(255.0f * fadeRatio);
    drawScreen(gfx, bgScreen, alpha);
    if (effect && particle2dMgr) {
        gfx.orthoGraph.setPort();
        particle2dMgr->draw(efx2d::T2DOtakantei::kGroup);
    }
    if (step != kMessage) {
        drawScreen(gfx, windowScreen, alpha);
        drawScreen(gfx, buttonScreen, alpha);
    }
    // The callback gets the frame pane's box once. notifyPending is cleared only after a call, so
    // a callback put in the record later still gets its turn.
    if (notifyPending && member->onFrame) {
        const Q2DBox& box = framePane->getGlobalBox();
        frameRect[0] = box.x0, frameRect[1] = box.y0, frameRect[2] = box.x1, frameRect[3] = box.y1;
        Rect<float> rect(box.x0, box.y0, box.x1, box.y1);
        member->onFrame->invoke(rect);
        notifyPending = false;
    }
    drawScreen(gfx, nameScreen, alpha);
}

void ObjKantei::drawMessage(Graphics& gfx) {
    if (step == kMessage && messageControl) messageControl->draw(&gfx);
}

} // namespace dr::newScreen
