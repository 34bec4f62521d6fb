// The file-select screen's messages, yes-no choice, buttons and data windows,
// and its phases: the opening, the wait, the closing, the fades and the
// drawing of its layouts.
#include "qil/FileSelectScreen.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "Game/PlayData/MemoryCard.h"
#include "Graphics.h"
#include "ParticleMgr.h"
#include "QSystem/QFramework/QFWSystem.h"
#include "QSystem/Q2D/Q2DMaterial.h"
#include "QSystem/Q2D/Q2DPicture.h"
#include "QSystem/Q2D/Q2DTevBlock.h"
#include "QSystem/Q2D/Q2DTextBox.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/QKernel/QKRDvdRipper.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "QSystem/QParticle/QPAResource.h"
#include "QSystem/QUtility/QUTResFont.h"
#include "QSystem/QUtility/QUTException.h"
#include "Screen/DispMember.h"
#include "System.h"
#include "Z2DScreen/Z2DScreen.h"
#include "ZSM/WorkItem.h"
#include "dr/CaveNames.h"
#include "dr/Counter.h"
#include "dr/ScreenUtil.h"
#include "pc_port/bramlow_stubs/hooks/modes.h"
#include "qil/2DGraph.h"
#include "qil/hooks/modes.h"

#include "qilFileSelectScreenLocal.h"

namespace qil::Screen::FileSelect {

namespace {

// Both messages go into the same "new" layout: showDataWindow() hands one or the other to
// fillNewWindow(), so a broken slot and an empty one differ there only in their text.
constexpr std::uint64_t kBrokenFileText = ::Screen::tag("5508_00");
constexpr std::uint64_t kNewFileText = ::Screen::tag("5484_00");
// From this much money on, the data window shows the slash and the treasure total: 9999 hides
// them, 10000 shows them.
constexpr std::uint32_t kMoneyShowingTotal = 10000;
// Where the treasure figure sits: moved right while the total is hidden.
constexpr float kLoneTreasureX = 50.0f;
// The plate effect panes' texture loops, plates 1 to 3 (the shadow twins
// run with their plates).
constexpr float kEffectLoopRates[kSlots] = {0.5f, 0.25f, 0.4f};
constexpr std::uint32_t kSeEffectLoop = 4107;

// The message of a name id shown two variants up ("8399_00" as "8399_02").
std::uint64_t secondVariant(std::uint64_t message) { return (message & ~std::uint64_t(0xFFFF)) | ::Screen::tag("02"); }

// The clamp comes before the cast, because converting an out-of-range float to an 8-bit integer is
// undefined. The product is truncated: 0.5 gives 127.
std::uint8_t alphaOf(float ratio) { return static_cast<std::uint8_t>(std::clamp(ratio, 0.0f, 1.0f) * 255.0f); }

// The share of a countdown still to run: 3 of 12 gives 0.25. A total of zero, a countdown that was
// never started, reads as finished instead of dividing by zero.
float ratioOf(std::uint32_t count, std::uint32_t total) {
    return total == 0 ? 0.0f : static_cast<float>(count) / static_cast<float>(total);
}

// The counts are unsigned, so one that went below zero would wrap to a huge value. Updates that
// are not game ticks leave the count alone, which keeps the fades at tick speed.
void countDown(std::uint32_t& count) {
    if (count != 0 && isGameTick()) --count;
}

} // namespace

// ---- messages, choice, buttons ----

void TMainScreen::setTexts(std::uint64_t message, std::uint64_t yes, std::uint64_t no) {
    for (Q2DPane* text : messageTexts) setText(text, message);
    // The answers are stored as yes, its shadow, no, its shadow; findPanes() fills them in that
    // order.
    setText(answerTexts[0], yes);
    setText(answerTexts[1], yes);
    setText(answerTexts[2], no);
    setText(answerTexts[3], no);
}

void TMainScreen::showYesNo() {
    // With the choice already up, a second question changes only the texts and does not replay the
    // entry.
    if (presenting & kYesNoShown) return;
    presenting |= kYesNoShown;
    for (int i = 0; i < 2; ++i) {
        // The show and hide motions are bound to the same pane, so the opposite one is stopped
        // before this one plays; otherwise both would drive the pane.
        stopAnim(yesNoHide[i]);
        playOnce(yesNoShow[i]);
    }
}

void TMainScreen::hideYesNo() {
    if (!(presenting & kYesNoShown)) return;
    presenting &= ~kYesNoShown;
    for (int i = 0; i < 2; ++i) {
        stopAnim(yesNoShow[i]);
        playOnce(yesNoHide[i]);
        // The hidden answers stop blinking; setYesNo() switches the chosen one's pulse on again.
        pulses[i].active = false;
    }
}

// Takes the numbers messageIds() knows, 0 to 10; it panics on a higher one.
void TMainScreen::showMessage(std::uint32_t number) {
    const MessageIds ids = messageIds(number);
    messageNumber = number;
    if (ids.isQuestion()) {
        setTexts(ids.message, ids.yes, ids.no);
        showYesNo();
    } else {
        // A statement blanks the answer texts but does not take the choice down. That is left to
        // endMessage() or hideYesNo().
        setTexts(ids.message, kBlankMessage, kBlankMessage);
    }
    presenting |= kMessageShown;
    // The count starts full and stepFades() runs it down; with the shown bit set, the message's
    // alpha rises from 0 as the count falls.
    messageCount = messageTotal = framesOf(kMessageFadeSeconds);
    playOnce(messageAnim);
}

void TMainScreen::endMessage() {
    // The countdown restarts only if a message was up, so a repeated call does not begin the
    // fade-out again. With the bit cleared, the same count now lowers the alpha.
    if (presenting & kMessageShown) {
        presenting &= ~kMessageShown;
        messageCount = messageTotal = framesOf(kMessageFadeSeconds);
    }
    hideYesNo();
}

// False while a message is up and also while it fades out. The count is stepped in
// doUpdateWaiting(), so the answer changes only if that keeps running.
bool TMainScreen::isMessageClosed() const { return !(presenting & kMessageShown) && messageCount == 0; }

// The first pulse belongs to the yes text and the second to the no text. The chosen one starts
// again from zero and rises, while the other sinks and rests at zero.
void TMainScreen::setYesNo(bool yes) {
    yesChosen = yes;
    E2DCallBack_BlinkFontColor& chosen = pulses[yes ? 0 : 1];
    chosen.active = true;
    chosen.blink.value = 0.0f;
    chosen.blink.rising = true;
    chosen.blink.holdAtZero = false;
    // The step is per frame: the value grows by 1 in 0.3 seconds, so at 30 frames a second each
    // step is about 0.11.
    chosen.blink.step = 3.3333333f * dr::Screen::frameTime();
    E2DCallBack_BlinkFontColor& other = pulses[yes ? 1 : 0];
    other.blink.rising = false;
    other.blink.holdAtZero = true;
}

// Works as showYesNo() does: the bit makes repeated calls harmless to a running motion, and the
// hide motion on the same pane is stopped first.
void TMainScreen::showButtons() {
    if (presenting & kButtonsShown) return;
    presenting |= kButtonsShown;
    for (int i = 0; i < 2; ++i) {
        stopAnim(buttonsHide[i]);
        playOnce(buttonsShow[i]);
    }
}

void TMainScreen::hideButtons() {
    if (!(presenting & kButtonsShown)) return;
    presenting &= ~kButtonsShown;
    for (int i = 0; i < 2; ++i) {
        stopAnim(buttonsShow[i]);
        playOnce(buttonsHide[i]);
    }
}

// ---- data windows ----

void TMainScreen::fillNewWindow(int slot, std::uint64_t text) {
    setText(newText[0], text);
    setText(newText[1], text);
    for (int i = 0; i < kSlots; ++i) setVisible(newFileNumbers[i], i == slot);
}

// The counters were given the addresses of dataValues in makeDataCounters(), so writing the
// numbers here is all that is needed to change them.
void TMainScreen::fillDataWindow(int slot) {
    const FileSummary& s = summaries[slot];
    for (int i = 0; i < kSlots; ++i) setVisible(dataFileNumbers[i], i == slot);
    dataValues.money = static_cast<std::uint32_t>(s.money);
    dataValues.treasures = static_cast<std::uint32_t>(s.treasures);
    dataValues.caveId = s.caveId;
    dataValues.caveFloor = static_cast<std::uint32_t>(s.caveFloor);
    dataValues.hours = static_cast<std::uint32_t>(s.hours);
    dataValues.minutes = static_cast<std::uint32_t>(s.minutes);
    // The comparison is unsigned, so a money value that turned negative in the summary counts as
    // very large and shows the total.
    const bool withTotal = static_cast<std::uint32_t>(s.money) >= kMoneyShowingTotal;
    setVisible(treasureSlash, withTotal);
    if (withTotal) {
        counters.treasureTotal->show();
    } else {
        counters.treasureTotal->hide();
    }
    if (Q2DPane* figure = counters.treasures->getPicture()) figure->move(withTotal ? 0.0f : kLoneTreasureX, 0.0f);
    const bool known = dr::newScreen::isKnownCave(s.caveId);
    setVisible(caveMark, known);
    // For an unknown cave the mark is hidden and the name keeps its former text.
    if (known) setText(caveName, secondVariant(dr::newScreen::findCaveNameMessage(s.caveId)));
}

// The contents are filled on every call, but the entry motion plays only if no window is up.
// Moving from slot to slot thus changes the numbers in place.
void TMainScreen::showDataWindow(int slot) {
    dataWindowFile = checkedSlot(slot, __LINE__);
    const FileSummary& s = summaries[slot];
    if (s.broken) {
        fillNewWindow(slot, kBrokenFileText);
    } else if (s.isNew) {
        fillNewWindow(slot, kNewFileText);
    } else {
        fillDataWindow(slot);
    }
    if (presenting & kDataWindowShown) return;
    presenting |= kDataWindowShown;
    stopAnim(dataHide);
    stopAnim(dataDecide);
    playOnce(dataShow);
}

void TMainScreen::hideDataWindow() {
    if (!(presenting & kDataWindowShown)) return;
    presenting &= ~kDataWindowShown;
    stopAnim(dataShow);
    playOnce(dataHide);
}

// Unlike hideDataWindow(), this does not ask whether the window is up: the decide motion plays on
// every call.
void TMainScreen::hideDataWindowDecided() {
    presenting &= ~kDataWindowShown;
    stopAnim(dataShow);
    stopAnim(dataHide);
    playOnce(dataDecide);
}

// Reports on the hide motion alone, not on the show or decide motions.
bool TMainScreen::isDataWindowAnimDone() const { return animDone(dataHide); }

// ---- phases ----

// The plate effect panes' loops start at random frames, each plate at its
// own pace; the screen's colour and texture loops run at the frame rate.
void TMainScreen::startLoops() {
    for (int i = 0; i < kSlots; ++i) {
        for (PaneAnim& loop : plates[i].effectLoop) {
            // A loop whose file gave no animation stays unbound and is passed over.
            if (!loop.bound) continue;
            loop.anim.play(kEffectLoopRates[i], Q3DFrameCtrl::kRepeat, true);
            loop.anim.jumpToRandom();
        }
    }
    for (PaneAnim& loop : screenLoops) {
        if (loop.bound) loop.anim.play(animRate(), Q3DFrameCtrl::kRepeat, true);
    }
}

// Needs doSetup() to have loaded the effects, and the summaries to be set, since refreshPlates()
// draws the plates from them.
void TMainScreen::doOpen(ArgOpen*) {
    if (!effects) QUTException::panic(kQilFileSelectScreenSource, __LINE__, "Z2Assert");
    if (particle2dMgr) particle2dMgr->setSceneResource(effects);
    // Each phase binds what it plays: nothing of the last showing moves a
    // pane.
    main->clearTransformAnimation();
    playOnce(opening);
    playOnce(colour);
    startLoops();
    fadeMode = kFadeIn;
    // The fade-in starts with a full count, which drawFade() turns into solid black, and ends
    // clear at zero.
    fadeCount = fadeTotal = framesOf(kFadeSeconds);
    for (const Plate& p : plates) {
        setAlpha(p.select[0], 255);
        setAlpha(p.select[1], 255);
    }
    setAlpha(dataAnchor, 0);
    refreshPlates();
    dimCreaturePictures();
    presenting = 0;
    effectRunning = false;
    messageCount = 0;
    setAlpha(messageGroup, 0);
}

bool TMainScreen::doUpdateOpening() {
    main->animate();
    main->update();
    countDown(fadeCount);
    // The opening lasts until the slowest of the three is done: the motion, the colours and the
    // fade.
    return animDone(opening) && animDone(colour) && fadeCount == 0;
}

void TMainScreen::doEnterWait() {
    main->clearTransformAnimation();
    stopAnim(opening);
    stopAnim(colour);
    playOnce(messageAnim);
    // The selection panes were opaque during the opening; this countdown makes stepFades() bring
    // them up again from clear.
    highlightCount = highlightTotal = framesOf(kFadeSeconds);
    // The plate effects are placed at the panes' centres, so they are created here, once the
    // opening has stopped moving the layout.
    createPlateEffects();
    fadeMode = kNoFade;
}

void TMainScreen::stepFades() {
    countDown(highlightCount);
    const std::uint8_t highlight = alphaOf(1.0f - ratioOf(highlightCount, highlightTotal));
    for (const Plate& p : plates) {
        setAlpha(p.select[0], highlight);
        setAlpha(p.select[1], highlight);
    }
    countDown(messageCount);
    const float shown = ratioOf(messageCount, messageTotal);
    // Example: 3 of 12 ticks left gives 0.25, so a message coming in has alpha 191 and one going
    // out has 63.
    setAlpha(messageGroup, alphaOf((presenting & kMessageShown) ? 1.0f - shown : shown));
}

// The window's own anchor takes the main layout's, so that the window moves
// with that pane's animations.
void TMainScreen::followAnchor(Z2DScreen::Mgr* window) {
    if (Q2DPane* own = window->search(::Screen::tag("Ndataw"))) own->setMtx(dataAnchor->getGlobalMtx());
    window->update();
}

// The plate effects stay on their selection panes, scaled with the frame.
void TMainScreen::keepPlateEffects() {
    for (int i = 0; i < kSlots; ++i) {
        // The effects have their own size at a frame scale of 1.2; a frame at 1.0 gives them about
        // 0.83.
        const float scale = plates[i].frame ? plates[i].frame->getScaleX() / 1.2f : 1.0f;
        for (int twin = 0; twin < 2; ++twin) {
            efx2d::TForever& effect = plates[i].effectOf(twin);
            QPABaseEmitter* emitter = effect.mEmitter;
            // An effect without an emitter is not playing, so there is nothing to move.
            if (!emitter) continue;
            const Vector2f at = plateCentre(i, twin);
            emitter->mGlobalTranslation = pc_vec3{at.x, at.y, 0.0f};
            effect.setGlobalScale(scale);
        }
    }
}

// Returns false on each call: the wait never ends by itself.
bool TMainScreen::doUpdateWaiting() {
    main->animate();
    for (SlideCursor& c : cursors) c.step(dr::Screen::frameTime());
    stepFades();
    followAnchor(summaries[dataWindowFile].hasData() ? dataWindow : newWindow);
    main->update();
    // Comes after the layout's update so that the effects take the places the panes have in this
    // frame.
    keepPlateEffects();
    if (effectRunning) ZSM::playSystemSe(kSeEffectLoop);
    return false;
}

void TMainScreen::doClose(ArgClose*) {
    fadeMode = kFadeOut;
    fadeCount = fadeTotal = framesOf(kFadeSeconds);
    for (const Plate& p : plates) {
        setAlpha(p.select[0], 0);
        setAlpha(p.select[1], 0);
    }
}

// Only the fade decides the end; motions still running do not hold it up.
bool TMainScreen::doUpdateClosing() {
    main->animate();
    main->update();
    countDown(fadeCount);
    return fadeCount == 0;
}

void TMainScreen::doDismiss() {
    // The effects play particles from the scene resource, so they are ended before it is taken
    // away.
    killEffects();
    if (particle2dMgr) particle2dMgr->clearSceneResource();
    presenting = 0;
    fadeMode = kNoFade;
    messageCount = 0;
}

void TMainScreen::doDraw() {
    Graphics* graphics = sys ? sys->currentGraphics : nullptr;
    if (!graphics || !main) return;
    graphics->orthoGraph.setPort();
    drawLayouts(*graphics);
    drawFade(*graphics);
}

// The main layout and the shown window are the screen's backdrop: on a wide
// target their full-screen pictures stretch; the fade's quad covers the
// frame by itself.
void TMainScreen::drawLayouts(Graphics& graphics) {
    // The object works for as long as it lives, so it has to stay in scope across both draws.
    const Q2DWideBackdrop backdrop;
    main->draw(graphics, graphics.orthoGraph);
    // The window is also drawn while its hide motion runs, though its bit is already cleared;
    // without that it would vanish at once.
    if (presenting & kDataWindowShown || !animDone(dataHide)) {
        Z2DScreen::Mgr* shown = summaries[dataWindowFile].hasData() ? dataWindow : newWindow;
        shown->draw(graphics, graphics.orthoGraph);
    }
}

void TMainScreen::drawFade(Graphics& graphics) {
    if (fadeMode == kNoFade) return;
    const float ratio = ratioOf(fadeCount, fadeTotal);
    // With 3 of 12 ticks left, a fade-in draws black at alpha 63 and a fade-out at 191.
    const std::uint8_t alpha = alphaOf(fadeMode == kFadeIn ? ratio : 1.0f - ratio);
    if (alpha == 0) return;
    graphics.orthoGraph.setColor(GXColor{0, 0, 0, alpha});
    graphics.orthoGraph.fillBox(Q2DBox{0.0f, 0.0f, 640.0f, 480.0f});
}

} // namespace qil::Screen::FileSelect
