/*
 * Runs a message window with an icon as a small state machine: open() starts it opening,
 * stepState() moves it on to open, close() turns it to closing, and once closed update() and
 * draw() return at once. The timing lives in the window's own clocks, which the animation players
 * and the icon's scale read. Each update steps the state, then the clocks and the screen, then the
 * icon, and takes the text's clip rectangle last. bindPanes() has to come before bindAnimations(),
 * which panics without a screen.
 */
#include "Halvick/ZukanWindow.h"

#include <algorithm>
#include <cmath>

#include "QSystem/Q2D/Q2DPane.h"
#include "QSystem/Q2D/Q2DMaterial.h"
#include "QSystem/Q2D/Q2DPicture.h"
#include "QSystem/Q2D/Q2DTevBlock.h"
#include "QSystem/QUtility/QUTException.h"
#include "pc_port/bramlow_stubs/pc_mtx.h"
#include "pc_port/gx/gx.h"
#include "Screen/DispMember.h"
#include "sysMath.h"

namespace Halvick {

namespace {

[[noreturn]] void layoutError(int line) { QUTException::panic(kZukanSource, line, "Z2Assert"); }

// A pane asked for here is required: if the layout lacks it, the panic carries the line of the
// caller, which passes its own __LINE__.
Q2DPane* windowPane(Z2DScreen::Mgr* screen, const char* name, int line) {
    Q2DPane* pane = screen->search(::Screen::tag(name));
    if (!pane) layoutError(line);
    return pane;
}

// The screens' layout load flags.
constexpr std::uint32_t kLayoutFlags = 0x40000;
// The icon's bob reaches this far while it is not leaning.
constexpr float kBobReach = 15.0f;
constexpr const char* kTransformAnim = "zukan_mess_window.bck";
constexpr const char* kColoursAnim = "zukan_mess_window.bpk";

// A TEV colour register of a picture's material (a picture without one keeps
// its colours).
void setTevColour(Q2DPane* pane, std::uint32_t reg, const Color4& colour) {
    // A null pane or one that is no picture gives null here, so the colour setters may be called
    // before any panes are bound.
    auto* picture = dynamic_cast<Q2DPicture*>(pane);
    Q2DMaterial* material = picture ? picture->getMaterial() : nullptr;
    Q2DTevBlock* tev = material ? material->getTevBlock() : nullptr;
    if (tev) tev->setTevColor(reg, Q2DTevColor{colour.r, colour.g, colour.b, colour.a});
}

} // namespace

TZukanWindow::~TZukanWindow() {
    if (ownsMessage) delete scrollMessage;
}

void TZukanWindow::create(QKRArchive* archive, const char* layoutName) {
    auto* mgr = new Z2DScreen::Mgr_tuning;
    if (!mgr->set(layoutName, kLayoutFlags, archive)) layoutError(__LINE__);
    bindPanes(mgr);
}

// The message made here is the window's own, so unbind() or the destructor deletes it.
void TZukanWindow::bindPanes(Z2DScreen::Mgr* screen_, Z2QME::IllustratedBook::TControl* control) {
    screen = screen_;
    textFrame = windowPane(screen, "Wwincap", __LINE__);
    textPane = windowPane(screen, "mg_demo", __LINE__);
    // The text pane takes three callbacks in a fixed order: the clip, the message, then the
    // restore.
    screen->addCallBackPane(textPane, &messageClip);
    scrollMessage = control ? new TCallbackScrollMsg(control) : new TCallbackScrollMsg;
    ownsMessage = true;
    screen->addCallBackPane(textPane, scrollMessage);
    scrollMessage->setTextBox();
    scrollMessage->reset();
    screen->addCallBackPane(textPane, &clipRestore);
    iconPane = windowPane(screen, "Nicon", __LINE__);
    windowPicture = windowPane(screen, "Pwinmap", __LINE__);
    iconPicture = windowPane(screen, "P_icon_l", __LINE__);
    iconPicture->setAlphaInherited(false, false);
    // These two icons are optional: unlike windowPane(), a plain search leaves null, and the
    // methods that use them check for it.
    captainIcons[0] = screen->search(::Screen::tag("P_icon_a"));
    captainIcons[1] = screen->search(::Screen::tag("P_icon_b"));
    iconPop = dr::Screen::ScaleMgr{};
}

// Three players share one transform animation, but each takes its frame from a different clock:
// the whole screen from the opening, the icon and the arrows from their own.
void TZukanWindow::bindAnimations(QKRArchive* archive) {
    if (!screen) layoutError(__LINE__);
    openingAnim.init(archive, screen, kTransformAnim);
    coloursAnim.init(archive, screen, kColoursAnim);
    iconAnimPlayer.init(archive, screen, ::Screen::tag("P_icon_l"), kTransformAnim);
    arrowAnim.init(archive, screen, ::Screen::tag("mg_yaji"), kTransformAnim);
    animated = true;
}

// The players show the frames of the window's clocks: the opening's, the
// icon's (which the colours share) and the arrows'.
void TZukanWindow::applyAnimations() {
    if (!animated || !screen) return;
    openingAnim.frame = opening.frame;
    coloursAnim.frame = iconAnim.frame;
    iconAnimPlayer.frame = iconAnim.frame;
    arrowAnim.frame = arrows.frame;
    for (dr::Screen::AnimBaseBase* anim :
         std::initializer_list<dr::Screen::AnimBaseBase*>{&openingAnim, &coloursAnim, &iconAnimPlayer, &arrowAnim})
        anim->applyFrame();
}

// Only an owned message is deleted; the screen is just forgotten. The state and the clocks stay as
// they are.
void TZukanWindow::unbind() {
    animated = false;
    if (ownsMessage) delete scrollMessage;
    scrollMessage = nullptr;
    ownsMessage = false;
    screen = nullptr;
    textPane = textFrame = iconPane = windowPicture = iconPicture = nullptr;
    captainIcons[0] = captainIcons[1] = nullptr;
}

// The message stays the caller's, and with no screen update() steps it directly.
void TZukanWindow::createWithoutLayout(TCallbackScrollMsg* message) {
    scrollMessage = message;
    ownsMessage = false;
}

void TZukanWindow::setMessage(std::uint64_t id) {
    messageId = id;
    if (textPane) textPane->setUserInfo(id);
}

// Setting the frame to exactly 0 also arms the icon's pop, which stepState() starts on seeing that
// value.
void TZukanWindow::open() {
    opening.frame = 0.0f;
    opening.speed = kOpenSpeed;
    state = kOpening;
    if (scrollMessage) scrollMessage->reset();
}

void TZukanWindow::close() {
    // Closing runs back from the frame reached, so a window closed halfway through its opening
    // does not jump to fully open first. A window already closing keeps its speed.
    if (state == kOpening || state == kOpen) opening.speed = -kOpenSpeed;
    state = kClosing;
}

void TZukanWindow::stepState() {
    switch (state) {
    case kOpening:
        if (opening.frame == 0.0f) iconPop.setParam(0.5f, 30.0f, 0.6f, 0.0f);
        // The frame may overshoot here; the next update sets it back to kOpenFrame.
        if (opening.frame > kOpenFrame) state = kOpen;
        break;
    case kOpen: opening.frame = kOpenFrame; break;
    case kClosing:
        // Frame 1 is near enough to end the closing, which spares waiting for an exact 0.
        if (opening.frame <= 1.0f) {
            opening.frame = 0.0f;
            opening.speed = 0.0f;
            state = kClosed;
        }
        break;
    default: break;
    }
}

// The opening runs on the window's own clock, so the states move with or
// without a loaded layout; the icon's animation loops to 100 and the arrows
// over their middle stretch.
void TZukanWindow::stepAnimations(float factor) {
    // The speed is still kOpenSpeed while the window is open, so the clock must stand still in
    // that state. The lower bound keeps a closing step from passing 0.
    if (state != kOpen) opening.frame = std::max(opening.frame + opening.speed * factor, 0.0f);
    iconAnim.frame += iconAnim.speed * factor;
    if (iconAnim.frame > kIconWrap) iconAnim.frame = 0.0f;
    arrows.frame += arrows.speed * factor;
    // The wrap goes back to kArrowLoopStart and not to 0, so the frames before it are not
    // repeated.
    if (arrows.frame > kArrowLoopEnd) arrows.frame = kArrowLoopStart;
    if (screen) screen->update();
    applyAnimations();
}

void TZukanWindow::stepIcon(float factor) {
    // The icon is at full size by half of kOpenFrame: a quarter of the way gives 0.5, half gives
    // 1. Closing shrinks it over the same last stretch.
    const float grow = std::min(1.0f, opening.frame * 2.0f / kOpenFrame);
    iconScale = grow * iconPop.calc();
    bobPhase += 0.3f * factor;
    if (bobPhase >= kTwoPi) bobPhase -= kTwoPi;
    iconShiftX = iconSlide;
    // The bob fades as the icon leans: at a nudge of 0 the sine moves it by up to 1 unit, at 7.5
    // by half a unit, and at 15 not at all.
    iconShiftY = iconNudge + tableSin(bobPhase) * (kBobReach - std::fabs(iconNudge)) / kBobReach;
}

// The corners are read after the animations have been applied, as the frame may move with them.
// Corners (100, 50) and (500, 200) give a clip from (110, 55) to (490, 190).
void TZukanWindow::takeClip() {
    if (!textFrame) return;
    pc_vec3 topLeft{}, bottomRight{};
    textFrame->getGlobalCorner(&topLeft, 0);
    textFrame->getGlobalCorner(&bottomRight, 3);
    messageClip.rect[0] = topLeft.x + 10.0f;
    messageClip.rect[1] = topLeft.y + 5.0f;
    messageClip.rect[2] = bottomRight.x - 10.0f;
    messageClip.rect[3] = bottomRight.y - 10.0f;
}

void TZukanWindow::update() {
    if (state == kClosed) return;
    stepState();
    // The closing may have ended in stepState(), and then nothing more is stepped.
    if (state == kClosed) return;
    const float factor = dr::Screen::frameClock().factor;
    stepAnimations(factor);
    if (scrollMessage && !screen) scrollMessage->update();
    stepIcon(factor);
    takeClip();
}

void TZukanWindow::draw(Graphics& gfx, Q2DGrafContext& context) {
    if (state == kClosed || !screen) return;
    screen->draw(gfx, context);
}

void TZukanWindow::setWindowColor(const Color4& colour) {
    windowColor = colour;
    setTevColour(windowPicture, 1, colour);
}

void TZukanWindow::setIconColors(const Color4& colour0, const Color4& colour1) {
    iconColor0 = colour0;
    iconColor1 = colour1;
    setTevColour(iconPicture, 0, colour0);
    setTevColour(iconPicture, 1, colour1);
}

void TZukanWindow::showIcon(int index) {
    if (index < 0 || index > 1) layoutError(__LINE__);
    shownIcon = index;
    for (int i = 0; i < 2; ++i)
        if (captainIcons[i]) captainIcons[i]->setVisible(i == index);
}

void TZukanWindow::setIconTexture(int index, QUTTexture* texture) {
    if (index < 0 || index > 1) layoutError(__LINE__);
    auto* picture = dynamic_cast<Q2DPicture*>(captainIcons[index]);
    // The last texture goes before the new one is appended, so repeated calls do not pile textures
    // up. A null texture leaves the picture unchanged.
    if (picture && texture) {
        picture->removeLastTexture();
        picture->appendTexture(texture, 1.0f);
    }
}

void TZukanWindow::nudgeIcon(float direction) {
    // With hardly any push the lean loses 15% a call, 10 going to 8.5 and then 7.225, and snaps to
    // 0 once under one unit. That exact 0 is what lets the next push pop.
    if (std::fabs(direction) < 0.1f) {
        iconNudge = std::fabs(iconNudge) < 1.0f ? 0.0f : iconNudge + (0.0f - iconNudge) * 0.15f;
        return;
    }
    // The pop marks a push from rest. (Resetting every lean under one unit
    // would hold the icon at a tenth of the way for good.)
    if (iconNudge == 0.0f) iconPop.setParam(0.05f, 1.0f, 0.2f, 0.0f);
    // Each call covers a tenth of the way left: from rest at full direction the lean is 0.1 and
    // then 0.19 of kNudgeLimit.
    iconNudge += (kNudgeLimit * direction - iconNudge) * 0.1f;
}

} // namespace Halvick
