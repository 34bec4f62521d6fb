// The save flow's window: the slide in and out over the dimmed backdrop,
// and the one message it shows at a time with its two-line questions.
#include "qil/SaveMenu.h"

#include "Graphics.h"
#include "QSystem/Q2D/Q2DPane.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "QSystem/QUtility/QUTException.h"
#include "QSystem/QUtility/QUTGamePad.h"
#include "Screen/DispMember.h"
#include "System.h"
#include "Z2DScreen/Z2DScreen.h"
#include "ZSM/WorkItem.h"
#include "dr/ScreenCallBack.h"
#include "dr/ScreenSwing.h"
#include "dr/ScreenUtil.h"
#include "pc_port/host/pc_pad.h"
#include "qil/2DGraph.h"

namespace qil::Screen {

namespace {

constexpr const char* kQilSaveMenuSource = "qilScreenSaveMenu";
constexpr const char* kArchiveName = "info_window.szs";
constexpr std::uint32_t kLayoutFlags = 0x1100000;
constexpr float kStickThreshold = 0.5f;
constexpr float kSlideSeconds = 0.3f;
constexpr float kSlideDistance = 800.0f;
constexpr float kLayoutInset = -15.2f;
constexpr float kBackdropSeconds = 0.5f;
constexpr float kMessageOpenSeconds = 0.8f;
constexpr float kMessageCloseSeconds = 0.5f;
constexpr float kBlinkPeriod = 0.6f;

constexpr std::uint32_t kSeDecide = 0x1800;
constexpr std::uint32_t kSeCancel = 0x1801;
constexpr std::uint32_t kSeCursor = 0x1802;
constexpr std::uint32_t kSeWindow = 0x1811;
constexpr std::uint32_t kSeSaved = 0x180C;
constexpr std::uint32_t kSeBusy = 0x100B;

// The values index both texts and animTexts. The first two are the lines of a question, and the
// third is the pane of a plain message.
enum Text : int { kUpperText = 0, kLowerText = 1, kSingleText = 2 };

// The message ids of each kind: the two lines of a question, or the single
// text of a message.
struct Message {
    const char* upper;
    const char* lower;
};
// openWindow indexes this table with the message kind, so the rows must stay in the order of the
// kinds. A kind that isQuestion() accepts needs both ids, because both are turned into tags. The
// other kinds use just the first.
constexpr Message kMessages[4] = {
    {"8370_00", "8371_00"},
    {"8372_00", nullptr},
    {"8373_00", nullptr},
    {"8374_00", "8375_00"},
};

// Panes that only mark where the cursors go.
constexpr const char* kMarkerPanes[] = {"Pm00y_il", "Pm00y_ir", "Pm00n_il", "Pm00n_ir",
                                        "Pm01y_il", "Pm01y_ir", "Pm01n_il", "Pm01n_ir"};

} // namespace

TSaveMenu::~TSaveMenu() { stopCursors(); }

// A missing archive panics here, so setArchive receives a mounted one and runs doSetup before this
// returns.
void TSaveMenu::loadResource(QKRHeap* heap) {
    char path[128];
    dr::Screen::makeLanguageResName(path, sizeof path, kArchiveName);
    QKRArchive* mounted = QKRArchive::mount(path, 1, heap, QKRArchive::kMountHead);
    if (!mounted) QUTException::panicMissingFile(kQilSaveMenuSource, __LINE__, path, "Z2Assert");
    // The object lives to the end of the function, so it also covers the layout loading that
    // setArchive starts through doSetup.
    QUTException::ReadingGameFile reading(path);
    setArchive(mounted);
}

void TSaveMenu::doSetup(QKRArchive* archive_) {
    using ::Screen::tag;
    screen = new Z2DScreen::Mgr_tuning;
    screen->set("info_window.blo", kLayoutFlags, archive_);
    texts[kUpperText] = E2DSearchPane(screen, tag("Tm01y"));
    texts[kLowerText] = E2DSearchPane(screen, tag("Tm01n"));
    texts[kSingleText] = E2DSearchPane(screen, tag("Tm02"));
    anchors[0] = E2DSearchPane(screen, tag("Pm01y_il"));
    anchors[1] = E2DSearchPane(screen, tag("Pm01y_ir"));
    anchors[2] = E2DSearchPane(screen, tag("Pm01n_il"));
    anchors[3] = E2DSearchPane(screen, tag("Pm01n_ir"));
    animTexts[kUpperText] = dr::Screen::setAnimTextScreenColor1(archive_, screen, tag("Tm01y"));
    animTexts[kLowerText] = dr::Screen::setAnimTextScreenColor1(archive_, screen, tag("Tm01n"));
    animTexts[kSingleText] = dr::Screen::setAnimTextScreenColor3(archive_, screen, tag("Tm02"));
    // Everything is made visible first. The marker panes are then given zero alpha instead of
    // being hidden, and they still serve as anchors for the cursors.
    E2DShowAll(screen);
    for (const char* marker : kMarkerPanes) E2DSearchPane(screen, tag(marker))->setAlpha(0);
    // The anchors are stored line by line, left before right, so each cursor takes two that lie
    // two apart: 0 and 2 for the left one, 1 and 3 for the right.
    left.yesAnchor = anchors[0];
    left.noAnchor = anchors[2];
    right.yesAnchor = anchors[1];
    right.noAnchor = anchors[3];
    pendulum = dr::Screen::setCallBack_Furiko(screen, tag("furiko00"));
    placeLayout();
}

// Kills the effects at once, for teardown and for a fresh message. fadeCursors lets them die away
// while a question closes.
void TSaveMenu::stopCursors() {
    left.effect.forceKill();
    right.effect.forceKill();
}

void TSaveMenu::fadeCursors() {
    left.effect.fade();
    right.effect.fade();
}

// ---- the screen's life cycle ----

void TSaveMenu::doOpen(ArgOpen*) {
    backdropMax = kMaxBackdropAlpha;
    fadeMode = kFadeIn;
    slideTime = 0.0f;
    // At a frame of 1/30 s this is 15 ticks, longer than the 0.3 s slide. The backdrop therefore
    // goes on darkening in the waiting state, where stepFrame still counts it down.
    backdropCount = backdropTotal = framesOf(kBackdropSeconds);
    if (pendulum) pendulum->stop();
    ZSM::playSystemSe(kSeWindow);
}

void TSaveMenu::doClose(ArgClose*) {
    slideTime = 0.0f;
    fadeMode = kFadeOut;
    backdropCount = backdropTotal = framesOf(kBackdropSeconds);
    ZSM::playSystemSe(kSeWindow);
}

// The base class calls this when the closing slide ends, but dismiss() can also come in any other
// state. So it drops the message, the cursors and the backdrop without relying on a finished
// animation.
void TSaveMenu::doDismiss() {
    messageState = kNone;
    stopCursors();
    fadeMode = kFadeNone;
    for (dr::Screen::AnimText_Screen* text : animTexts)
        if (text) text->stop();
}

// The slide moves the layout sideways only. At rest slideOffset is 0 and both offsets equal the
// inset.
void TSaveMenu::placeLayout() {
    if (!screen) return;
    screen->offsetX = slideOffset + kLayoutInset;
    screen->offsetY = kLayoutInset;
}

// The part every update hook runs first: the message, the backdrop's
// count, the layout's callbacks and the cursors.
void TSaveMenu::stepFrame() {
    // The message goes first, so a line chosen or a text opened in this call is already in place
    // when the layout and the cursors step.
    updateWindow();
    if (fadeMode != kFadeNone && backdropCount != 0 && isGameTick()) --backdropCount;
    if (screen) screen->update();
    left.step();
    right.step();
}

bool TSaveMenu::doUpdateOpening() {
    stepFrame();
    slideTime += dr::Screen::frameTime();
    // The offset falls from 800 to 0 as the smoothed value rises from 0 to 1; at 0.25 it is 600.
    // Opening ends when the offset reaches 0.
    slideOffset = (1.0f - dr::Screen::calcSmooth0to1(slideTime, kSlideSeconds)) * kSlideDistance;
    placeLayout();
    return slideOffset <= 0.0f;
}

// The window never closes itself: the save flow closes it.
bool TSaveMenu::doUpdateWaiting() {
    stepFrame();
    return false;
}

bool TSaveMenu::doUpdateClosing() {
    stepFrame();
    slideTime += dr::Screen::frameTime();
    // The window leaves on the side opposite to where it came in: the offset runs from 0 to -800,
    // and a smoothed value of 0.25 gives -200. Elapsed time ends this slide, not the offset.
    slideOffset = dr::Screen::calcSmooth0to1(slideTime, kSlideSeconds) * -kSlideDistance;
    placeLayout();
    return slideTime > kSlideSeconds;
}

// Turns the ticks left into an alpha. With 5 of 15 left, a fade out gives a third of the maximum
// and a fade in two thirds. A total of zero gives the end value of the fade and avoids a division
// by zero.
std::uint8_t TSaveMenu::backdropAlpha() const {
    const float total = static_cast<float>(backdropTotal);
    const float left_ = static_cast<float>(backdropCount);
    const float maximum = static_cast<float>(backdropMax);
    switch (fadeMode) {
    case kFadeOut: return backdropTotal == 0 ? 0 : static_cast<std::uint8_t>(left_ / total * maximum);
    case kFadeIn:
        return backdropTotal == 0 ? static_cast<std::uint8_t>(maximum)
                                  : static_cast<std::uint8_t>(maximum * (1.0f - left_ / total));
    default: return 0;
    }
}

void TSaveMenu::doDraw() {
    Graphics* graphics = sys ? sys->currentGraphics : nullptr;
    if (!graphics) return;
    graphics->orthoGraph.setPort();
    // The box is filled before the layout is drawn, so it dims what is behind the window and not
    // the window itself. Without a render mode, 640 by 480 is assumed.
    if (fadeMode != kFadeNone) {
        const pc_render_mode* mode = System::getRenderMode();
        const float w = mode ? mode->fb_width : 640.0f, h = mode ? mode->efb_height : 480.0f;
        GXColor colour = backdrop;
        colour.a = backdropAlpha();
        graphics->orthoGraph.setColor(colour);
        graphics->orthoGraph.fillBox(Q2DBox{0.0f, 0.0f, w, h});
    }
    if (screen) screen->draw(*graphics, graphics->orthoGraph);
}

// ---- the messages ----

bool TSaveMenu::openWindow(std::uint32_t kind) {
    // The kind becomes an index into kMessages below, so a value past the last row must stop here.
    if (kind > kContinueQuestion) QUTException::panic(kQilSaveMenuSource, __LINE__, "Z2Assert");
    messageKind = kind;
    // A new message is accepted only when none is up. The caller must close or reset the old one
    // first, and gets false until then.
    if (messageState != kNone) return false;
    messageState = kOpening;
    decided = false;
    stopCursors();
    const Message& message = kMessages[kind];
    if (isQuestion()) {
        animTexts[kUpperText]->setText(::Screen::tag(message.upper));
        animTexts[kLowerText]->setText(::Screen::tag(message.lower));
        animTexts[kUpperText]->open(0.0f);
        animTexts[kLowerText]->open(0.0f);
        // Each question starts on its upper line, whatever was chosen last time. The cursors jump
        // there before their effects are created, so they do not travel from an old position.
        upperSelected = true;
        animTexts[kUpperText]->blink(kBlinkPeriod, 0.0f);
        animTexts[kLowerText]->blink(0.0f, 0.0f);
        left.jumpTo(true);
        right.jumpTo(true);
        left.effect.create(nullptr);
        right.effect.create(nullptr);
    } else {
        animTexts[kSingleText]->setText(::Screen::tag(message.upper));
        animTexts[kSingleText]->open(0.0f);
        if (kind == kSaved) ZSM::playSystemSe(kSeSaved);
    }
    // About 24 ticks at 1/30 s. updateWindow reads no input until they have run out.
    messageCount = messageTotal = framesOf(kMessageOpenSeconds);
    return true;
}

// Shared by closeWindow and decide. The state stays at closing until updateWindow has counted the
// ticks down, and only then can openWindow succeed again.
void TSaveMenu::startMessageClose() {
    messageState = kClosingMessage;
    if (isQuestion()) {
        animTexts[kUpperText]->close();
        animTexts[kLowerText]->close();
        fadeCursors();
    } else {
        animTexts[kSingleText]->close();
    }
    messageCount = messageTotal = framesOf(kMessageCloseSeconds);
}

// Refuses while a message is still opening or already closing, so the caller has to ask again
// until it gets true.
bool TSaveMenu::closeWindow() {
    if (messageState != kWaitingMessage) return false;
    startMessageClose();
    return true;
}

// Drops the message at once, with no closing animation and no wait.
void TSaveMenu::resetWindow() {
    messageState = kNone;
    for (dr::Screen::AnimText_Screen* text : animTexts)
        if (text) text->stop();
}

// Opening and closing go through their own functions and may be refused by the checks there. The
// other states are written directly.
void TSaveMenu::setWindowState(std::uint32_t state_) {
    switch (state_) {
    case kOpening: openWindow(messageKind); return;
    case kClosingMessage: closeWindow(); return;
    case kNone: stopCursors(); break;
    default: break;
    }
    messageState = state_;
}

// The cursors glide to the new line with aimAt, where a fresh question uses jumpTo.
void TSaveMenu::select(bool upper) {
    upperSelected = upper;
    animTexts[upper ? kUpperText : kLowerText]->blink(kBlinkPeriod, 0.0f);
    animTexts[upper ? kLowerText : kUpperText]->blink(0.0f, 0.0f);
    left.aimAt(upper);
    right.aimAt(upper);
    ZSM::playSystemSe(kSeCursor);
}

// The answer stays readable after the message has gone; decided is cleared by the next openWindow.
// Closing starts here, so no second answer can be taken from the same question.
void TSaveMenu::decide(std::uint32_t answer_, std::uint32_t sound) {
    decided = true;
    answer = answer_;
    startMessageClose();
    ZSM::playSystemSe(sound);
}

void TSaveMenu::updateQuestion() {
    if (!pad) return;
    const std::uint32_t held = pad->getButton();
    const std::uint32_t pressed = pad->getTrigger();
    const float stickY = pad->getMainStick().y;
    // Directions are read as held, and the test on upperSelected keeps a held stick from repeating
    // the move and its sound. They come before the buttons, so A or B is not looked at while up or
    // down is held.
    if ((held & PC_PAD_UP) || stickY > kStickThreshold) {
        if (!upperSelected) select(true);
    } else if ((held & PC_PAD_DOWN) || stickY < -kStickThreshold) {
        if (upperSelected) select(false);
    } else if (pressed & PC_PAD_A) {
        // The cursors settle on the chosen line before they fade.
        left.jumpTo(upperSelected);
        right.jumpTo(upperSelected);
        decide(upperSelected ? kUpper : kLower, kSeDecide);
    } else if (pressed & PC_PAD_B) {
        // Backing out removes the cursors at once, whereas A lets them fade. The answer is kept
        // apart from the lower line's.
        stopCursors();
        decide(kBackedOut, kSeCancel);
    }
}

void TSaveMenu::updateWindow() {
    if (messageCount != 0 && isGameTick()) --messageCount;
    // The state changes in the same call that brings the count to 0, so a question can take input
    // in that very frame.
    if (messageCount == 0) {
        if (messageState == kClosingMessage) {
            if (messageKind > kContinueQuestion)
                QUTException::panic(kQilSaveMenuSource, __LINE__, "ありえない！ありえない！たはあっ！\n");
            messageState = kNone;
            stopCursors();
        } else if (messageState == kOpening) {
            messageState = kWaitingMessage;
        }
    }
    if (messageState != kWaitingMessage) return;
    if (isQuestion()) {
        updateQuestion();
        return;
    }
    // Asked for on each update while the saving message waits, not once when it opens.
    if (messageKind == kSaving) ZSM::playSystemSe(kSeBusy);
}

} // namespace qil::Screen
