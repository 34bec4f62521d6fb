// The card-reader's two screens: the connect screen with its explanation
// and help page, and the game choice with the transfer's messages.
#include <cstdio>
#include <cstring>

#include "Graphics.h"
#include "Halvick/ScrollMsg.h"
#include "QSystem/Q2D/Q2DMaterial.h"
#include "QSystem/Q2D/Q2DPane.h"
#include "QSystem/QUtility/QUTGamePad.h"
#include "Screen/DispMember.h"
#include "System.h"
#include "Z2DScreen/Z2DScreen.h"
#include "ZSM/WorkItem.h"
#include "dr/ScreenCallBack.h"
#include "dr/ScreenUtil.h"
#include "pc_port/host/pc_pad.h"
#include "pc_port/present/overlay.h"
#include "qil/2DGraph.h"
#include "qil/Omake.h"

namespace qil::Screen {

namespace {

constexpr std::uint32_t kLayoutFlags = 0x1100000;
// A full fade takes 255 / 2550 = 0.1 seconds at any frame rate, because the step is multiplied by
// the frame time.
constexpr float kArrowFadePerSecond = 2550.0f;
constexpr float kSlideSeconds = 0.1f;
constexpr float kSideBarBottom = 448.0f;
constexpr float kSideBarColumns = 6.0f;
constexpr std::uint32_t kSeDecide = 0x1800;
constexpr std::uint32_t kSeCancel = 0x1801;
constexpr std::uint32_t kSeCursor = 0x1802;
constexpr std::uint32_t kSeWindow = 0x1811;
// Either button closes the help page once it is fully shown; on the reading page the same two
// buttons do different things.
constexpr std::uint32_t kHelpButtons = PC_PAD_B | PC_PAD_Z;

// The message ids of the game screen's kinds; the description's fourth
// character is the game's index.
constexpr const char* kMessages[5] = {"4800_00", "4823_00", "4824_00", "4826_00", "4825_00"};

std::uint64_t gameTag(const char* stem, int k) {
    char text[16];
    std::snprintf(text, sizeof text, "%s%d", stem, k);
    return ::Screen::tag(text);
}

// The bounds are tested before the cast, because converting an out-of-range float to an 8-bit
// integer is undefined. Fractions are cut off, so 212.5 becomes 212.
std::uint8_t clampAlpha(float value) {
    return value <= 0.0f ? 0 : (value >= 255.0f ? 255 : static_cast<std::uint8_t>(value));
}

// Draws nothing when there is no system, graphics object or screen. The port is set before the
// layout is drawn, and the side bars are extended last, once the picture is there.
void drawWithSideBars(Z2DScreen::Mgr_tuning* screen) {
    Graphics* graphics = sys ? sys->currentGraphics : nullptr;
    if (!graphics || !screen) return;
    graphics->perspGraph.setPort();
    screen->draw(*graphics, graphics->perspGraph);
    pc_gx_extend_side_bars(0.0f, kSideBarBottom, kSideBarColumns);
}

} // namespace

// ---- the connect screen ----

void TOmakeCardTs::doSetup(QKRArchive* archive_) {
    using ::Screen::tag;
    screen = new Z2DScreen::Mgr_tuning;
    screen->set("omake_tunagu.blo", kLayoutFlags, archive_);
    arrows[0] = E2DSearchPane(screen, tag("yaji01"));
    arrows[1] = E2DSearchPane(screen, tag("yaji02"));
    // The colour loop animates the materials.
    for (std::uint16_t m = 0; m < screen->getMaterialCount(); ++m)
        if (Q2DMaterial* material = screen->getMaterial(m)) material->makeAnmRecord();
    Q2DPane* text = E2DSearchPane(screen, tag("Tset"));
    Q2DPane* shadow = E2DSearchPane(screen, tag("Tset_s"));
    // The user info holds the pane's message id. Both panes carry 0 while E2DSetCallBackMessage
    // goes over the layout, and the text gets its id back before the scrolling message is attached
    // to it. The shadow keeps 0.
    const std::uint64_t kept = text->getUserInfo();
    text->setUserInfo(0);
    shadow->setUserInfo(0);
    E2DSetCallBackMessage(screen, screen);
    text->setUserInfo(kept);
    message = new Halvick::TCallbackScrollMsg;
    screen->addCallBackPane(text, message);
    message->setTextBox();
    dr::Screen::setAnim3DIcon(archive_, screen, tag("P3dsa"));
    for (E2DCallBack_AnmBase* anim : {&openAnim, &loopAnim, &closeAnim, &helpAnim, &colourLoop})
        screen->addCallBackPane(screen, anim);
    screen->addCallBackPane(screen, &animStep);
    // Four callbacks on the same screen each play their own frame range of one file, so a range
    // must change together with the animation data. The help range serves twice: forwards to open
    // the page and in reverse to close it.
    openAnim.loadAnm("omake_tunagu.bck", archive_, 401, 420);
    loopAnim.loadAnm("omake_tunagu.bck", archive_, 151, 244);
    closeAnim.loadAnm("omake_tunagu.bck", archive_, 381, 400);
    helpAnim.loadAnm("omake_tunagu.bck", archive_, 578, 599);
    colourLoop.loadAnm("omake_tunagu.bpk", archive_, 0, 100);
}

// Reading starts at the top of the explanation, so the arrows get the alphas that fadeArrows would
// settle on there: upper 0, lower 255. Without this they would keep the values of the last visit.
void TOmakeCardTs::doOpen(ArgOpen*) {
    subState = kReading;
    openAnim.play(animRate(), Q3DFrameCtrl::kOnce, true);
    colourLoop.play(animRate(), Q3DFrameCtrl::kRepeat, true);
    message->reset();
    arrows[0]->setAlpha(0);
    arrows[1]->setAlpha(255);
    screen->update();
}

bool TOmakeCardTs::doUpdateOpening() {
    screen->update();
    return openAnim.isFinish();
}

// The loop starts here and not in doOpen, so that it does not run against the opening animation on
// the same screen.
void TOmakeCardTs::doEnterWait() { loopAnim.play(animRate(), Q3DFrameCtrl::kRepeat, true); }

void TOmakeCardTs::doClose(ArgClose*) {
    loopAnim.stop();
    closeAnim.play(animRate(), Q3DFrameCtrl::kOnce, true);
}

bool TOmakeCardTs::doUpdateClosing() {
    screen->update();
    return closeAnim.isFinish();
}

// At the top of the explanation the upper arrow fades out and the lower in,
// at the bottom the reverse, in between both show.
void TOmakeCardTs::fadeArrows() {
    // Without a controller the text stands still, but the arrows still move to the alphas that
    // suit its position.
    if (controller) message->scroll(controller->getMainStick().y);
    const float p = message->getScrollRatio();
    const float s = kArrowFadePerSecond * dr::Screen::frameTime();
    // The scroll ratio runs from 0 at the top to 1 at the bottom. With a frame time of 1/60 second
    // the step is 42.5, so a vanishing arrow goes 255, 212, 169, 126, 83, 40, 0 and is then held
    // at 0 by the clamp.
    const float up = p <= 0.0f ? -s : s;
    const float down = p >= 1.0f ? -s : s;
    arrows[0]->setAlpha(clampAlpha(float(arrows[0]->getAlpha()) + up));
    arrows[1]->setAlpha(clampAlpha(float(arrows[1]->getAlpha()) + down));
}

// Runs one step of reading or help. When buttons are pressed together, A wins over B and B over Z.
// The result is stored before true is returned, since the flow reads it once the screen has
// finished to choose between the menu and the game choice.
bool TOmakeCardTs::doUpdateWaiting() {
    screen->update();
    const std::uint32_t pressed = controller ? controller->getTrigger() : 0;
    switch (subState) {
    case kReading:
        if (pressed & PC_PAD_A) {
            ZSM::playSystemSe(kSeDecide);
            result = kWentOn;
            return true;
        }
        if (pressed & PC_PAD_B) {
            ZSM::playSystemSe(kSeCancel);
            result = kBackedOut;
            return true;
        }
        if (pressed & PC_PAD_Z) {
            // The loop and the help animation drive the same screen, so the loop is stopped first.
            // It starts again only after the help page has run back to its closed position.
            loopAnim.stop();
            helpAnim.play(animRate(), Q3DFrameCtrl::kOnce, true);
            ZSM::playSystemSe(kSeWindow);
            subState = kHelpOpening;
        }
        fadeArrows();
        return false;
    case kHelpShown:
        if (pressed & kHelpButtons) {
            loopAnim.stop();
            helpAnim.playReverse(animRate(), true);
            ZSM::playSystemSe(kSeWindow);
            subState = kHelpClosing;
        }
        return false;
    case kHelpClosing:
        if (helpAnim.isFinish()) {
            loopAnim.play(animRate(), Q3DFrameCtrl::kRepeat, true);
            subState = kReading;
        }
        return false;
    case kHelpOpening:
        // Buttons are not looked at while the page opens or closes, so a press cannot turn the
        // animation round halfway.
        if (helpAnim.isFinish()) subState = kHelpShown;
        return false;
    default: return false;
    }
}

void TOmakeCardTs::doDraw() { drawWithSideBars(screen); }

// ---- the game screen ----

void TOmakeGame::setController(QUTGamePad* pad) {
    controller = pad;
    // The cursor holds a pointer to gameIndex and writes the new choice there itself. When moved
    // is set, gameIndex is already the new game and the old one is found in cursor.previous.
    cursor.init(pad, 0, kGames - 1, &gameIndex, ECursorCounter::kDownIncreases, 0.66f, 0.15f);
}

void TOmakeGame::doSetup(QKRArchive* archive_) {
    using ::Screen::tag;
    screen = new Z2DScreen::Mgr_tuning;
    screen->set("omake_game.blo", kLayoutFlags, archive_);
    E2DSearchPane(screen, tag("DATA"))->hide();
    for (int k = 0; k < kGames; ++k) {
        groups[k] = E2DSearchPane(screen, gameTag("Ngrpgam", k + 1));
        windows[k] = E2DSearchPane(screen, gameTag("Wsetga", k + 1));
        titles[k] = E2DSearchPane(screen, gameTag("Tgame", k + 1));
        titleShadows[k] = E2DSearchPane(screen, gameTag("Tgame_s", k + 1));
        pictures[k] = E2DSearchPane(screen, gameTag("Pmlo0", k + 1));
        // These windows stay hidden; they are kept for their bounds, which tell the cursor window
        // where to go. The pane names count from 1 while the arrays count from 0.
        windows[k]->hide();
    }
    messageText = E2DSearchPane(screen, tag("Tset"));
    messageShadow = E2DSearchPane(screen, tag("Tset_s"));
    E2DSetCallBackMessage(screen, screen);
    screen->addCallBackPane(screen, &openAnim);
    screen->addCallBackPane(screen, &closeAnim);
    screen->addCallBackPane(screen, &animStep);
    screen->addCallBackPane(E2DSearchPane(screen, tag("picwin")), &pictureAnim);
    openAnim.loadAnm("omake_game.bck", archive_, 21, 40);
    closeAnim.loadAnm("omake_game.bck", archive_, 0, 20);
    pictureAnim.loadAnm("omake_game.bck", archive_, 80, 100);
    // The normal colours are read from the first title before its blink callback is attached, and
    // then serve for every title.
    const E2DCallBack_BlinkFontColor::Colours normal = E2DGetTextColours(titles[0]);
    const E2DCallBack_BlinkFontColor::Colours lit = E2DGetTextColours(E2DSearchPane(screen, tag("Tscolor")));
    for (int k = 0; k < kGames; ++k) {
        blinks[k].a = normal;
        blinks[k].b = lit;
        screen->addCallBackPane(titles[k], &blinks[k]);
    }
    screen->addCallBackPane(E2DSearchPane(screen, tag("Wselctw")), &cursorWindow);
}

// The kind is used directly as an index into kMessages, so both must keep the same order; a kind
// outside the range leaves the current message standing. For a description the index replaces the
// fourth character: game 2 turns 4800_00 into 4802_00. This works for single-digit indices.
void TOmakeGame::setMessage(std::int32_t kind) {
    if (kind < kDescription || kind > kNoHandheld) return;
    char id[8];
    std::memcpy(id, kMessages[kind], sizeof id);
    if (kind == kDescription) id[3] = static_cast<char>('0' + gameIndex);
    messageText->setUserInfo(::Screen::tag(id));
    messageShadow->setUserInfo(::Screen::tag(id));
}

void TOmakeGame::showPicture() {
    for (Q2DPane* picture : pictures) picture->hide();
    pictures[gameIndex]->show();
}

void TOmakeGame::doOpen(ArgOpen*) {
    inputOn = true;
    openAnim.play(animRate(), Q3DFrameCtrl::kOnce, true);
    pictureAnim.play(animRate(), Q3DFrameCtrl::kOnce, true);
    pictureShown = true;
    gameIndex = 0;
    // Start and target are the same box, so the cursor window rests on the first game. The count
    // still has to run down before buttons are accepted.
    cursorWindow.startBox = cursorWindow.targetBox = windows[0]->getBounds();
    cursorWindow.active = true;
    cursorWindow.count = cursorWindow.total = framesOf(kSlideSeconds);
    cursorWindow.secondPane = groups[0];
    // The last visit may have left a title in the middle of a blink, so each one gets its normal
    // colours back before the first is lit.
    for (int k = 0; k < kGames; ++k) {
        E2DSetTextColours(titles[k], blinks[k].a);
        blinks[k].active = false;
    }
    blinks[0].active = true;
    // The blink speed is given per second and scaled by the frame time: at 1/60 second the step is
    // about 0.056 per update.
    blinks[0].blink = BlinkStep{0.0f, 3.3333333f * dr::Screen::frameTime(), true, false};
    setMessage(kDescription);
    showPicture();
    screen->update();
}

void TOmakeGame::doClose(ArgClose*) { closeAnim.play(animRate(), Q3DFrameCtrl::kOnce, true); }

bool TOmakeGame::doUpdateOpening() {
    screen->update();
    return openAnim.isFinish();
}

bool TOmakeGame::doUpdateClosing() {
    screen->update();
    return closeAnim.isFinish();
}

// Called by the flow when a transfer message has ended. Input returns and the cursor window
// repeats its scaling, while the chosen game stays as it was.
void TOmakeGame::resume() {
    inputOn = true;
    cursorWindow.scaler.setParam(0.1f, 30.0f, 0.6f, 0.0f);
}

bool TOmakeGame::doUpdateWaiting() {
    screen->update();
    if (inputOn) {
        cursor.update();
        if (cursor.moved) {
            const std::int32_t from = cursor.previous;
            // A new slide starts from the last target, even if the previous slide had not yet
            // arrived there.
            cursorWindow.startBox = cursorWindow.targetBox;
            cursorWindow.targetBox = windows[gameIndex]->getBounds();
            cursorWindow.count = cursorWindow.total;
            cursorWindow.scaler.setParam(0.1f, 30.0f, 0.6f, 0.0f);
            cursorWindow.secondPane = groups[gameIndex];
            // The old title is not switched off at once: its blink is sent downwards and told to
            // hold at zero.
            blinks[from].blink.rising = false;
            blinks[from].blink.holdAtZero = true;
            blinks[gameIndex].active = true;
            blinks[gameIndex].blink = BlinkStep{0.0f, 3.3333333f * dr::Screen::frameTime(), true, false};
            setMessage(kDescription);
            pictureAnim.playReverse(animRate(), false);
            pictureShown = false;
            ZSM::playSystemSe(kSeCursor);
        }
        // Buttons count only when the cursor window has come to rest; a press during the slide is
        // ignored.
        if (cursorWindow.count == 0 && controller) {
            const std::uint32_t pressed = controller->getTrigger();
            if (pressed & PC_PAD_A) {
                // A keeps the screen open, because the transfer messages appear on it. With
                // inputOn cleared, neither cursor nor buttons react until resume or doOpen sets it
                // again. The decide sound is left to the flow, which plays it once a handheld has
                // been found.
                inputOn = false;
            } else if (pressed & PC_PAD_B) {
                ZSM::playSystemSe(kSeCancel);
                return true;
            }
        }
    }
    // The picture of the game chosen when the window has closed opens.
    if (pictureAnim.isFinish() && !pictureShown) {
        // This stands outside the input check so that a picture change also completes after A. It
        // reads gameIndex only now, so after several quick moves the latest game is shown. The
        // pictureShown flag keeps the animation from restarting on each later update.
        showPicture();
        pictureAnim.play(animRate(), Q3DFrameCtrl::kOnce, true);
        pictureShown = true;
    }
    return false;
}

void TOmakeGame::doDraw() { drawWithSideBars(screen); }

} // namespace qil::Screen
