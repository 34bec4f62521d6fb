/*
 * Plays three layers of the title screen: a prompt that waits for a button, a backdrop that fades
 * in and out, and a logo that is simply shown. Each loads its layout in doSetup, which setArchive
 * runs once and which must come before updating or drawing. The base class then calls the hooks by
 * state, and a true result moves it on. The prompt ends its own wait on a button, while the
 * backdrop and the logo stay until they are closed from outside. All three draw through one
 * perspective helper.
 */
#include "qil/ScreenTitle.h"

#include <cstdio>

#include "Graphics.h"
#include "QSystem/Q2D/Q2DMaterial.h"
#include "QSystem/Q2D/Q2DPane.h"
#include "QSystem/QUtility/QUTException.h"
#include "QSystem/QUtility/QUTGamePad.h"
#include "System.h"
#include "ZSM/WorkItem.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "qil/2DGraph.h"
#include "pc_port/host/pc_pad.h"

namespace qil::Screen {

namespace {

constexpr const char* kQilScreenTitleSource = "qilScreenTitle";
constexpr float kRandMax = 32767.0f;
constexpr std::uint32_t kSeDecide = 0x1800;
constexpr std::int32_t kWholeFile = 99999;

// Limits the value before the cast, because converting a float outside the range of the type is
// undefined. Fractions are cut, so 127.5 becomes 127.
std::uint8_t alphaOf(float v) { return static_cast<std::uint8_t>(v < 0.0f ? 0.0f : (v > 255.0f ? 255.0f : v)); }

} // namespace

void drawInPerspective(Z2DScreen::Mgr& screen) {
    Graphics* gfx = sys ? sys->currentGraphics : nullptr;
    if (!gfx) return;
    gfx->perspGraph.setPort();
    screen.draw(*gfx, gfx->perspGraph);
}

// The caller owns the returned layout and deletes it. A layout that cannot be set panics with its
// name, so the result needs no null check.
Z2DScreen::Mgr_tuning* loadLayout(QKRArchive* archive, const char* name) {
    auto* screen = new Z2DScreen::Mgr_tuning();
    if (!screen->set(name, kFrontEndLayoutFlags, archive))
        QUTException::panicMissingFile(kQilScreenTitleSource, __LINE__, name, "Z2Assert");
    return screen;
}

// ---- press start ----

TPressStart::~TPressStart() {
    for (Z2DScreen::Mgr_tuning* s : screens) delete s;
}

void TPressStart::doSetup(QKRArchive* archive_) {
    static const char* const kLayouts[kVariants] = {"push_start_a.blo", "push_start_b.blo", "push_start_c.blo",
                                                    "push_start_d.blo"};
    static const char* const kMoves[kVariants] = {"push_start_a.bck", "push_start_b.bck", "push_start_c.bck",
                                                  "push_start_d.bck"};
    static const char* const kColours[kVariants] = {"push_start_a.bpk", "push_start_b.bpk", "push_start_c.bpk",
                                                    "push_start_d.bpk"};
    for (int i = 0; i < kVariants; ++i) screens[i] = loadLayout(archive_, kLayouts[i]);
    // Colour animations bind to materials that carry an animation record.
    for (Z2DScreen::Mgr_tuning* s : screens)
        for (std::uint16_t m = 0; m < s->getMaterialCount(); ++m) s->getMaterial(m)->makeAnmRecord();
    for (int i = 0; i < kVariants; ++i) {
        // The callbacks are members of this object, registered on the root pane of each layout, so
        // they must live as long as the layouts do.
        screens[i]->addCallBackPane(screens[i], &moves[i]);
        screens[i]->addCallBackPane(screens[i], &colours[i]);
        screens[i]->addCallBackPane(screens[i], &steps[i]);
        // With inherited alpha, one setAlpha on the root fades the whole layout, which is what
        // closing relies on.
        E2DSetAlphaInheritedAll(screens[i], true);
        screens[i]->setAlpha(255);
    }
    // Comes after the loop that makes the animation records, since the colour animations need
    // them.
    for (int i = 0; i < kVariants; ++i) {
        moves[i].loadAnm(kMoves[i], archive_, 0, kWholeFile);
        colours[i].loadAnm(kColours[i], archive_, 0, kWholeFile);
    }
}

void TPressStart::selectVariant() {
    // Scales the random number so that each quarter picks one variant: 16000 gives about 0.488 and
    // so variant 1. A result of exactly 1 still falls to the last one.
    const float r = static_cast<float>(pc_rand()) / kRandMax;
    variant = r < 0.25f ? 0 : (r < 0.5f ? 1 : (r < 0.75f ? 2 : 3));
    // Resets all the variants, not just the new one: the last close may have left one of them
    // transparent.
    for (int i = 0; i < kVariants; ++i) {
        if (screens[i]) screens[i]->setAlpha(255);
        moves[i].stop();
        colours[i].stop();
    }
    // Played once, so that isFinish() can tell doUpdateWaiting to pick again. The same variant may
    // come up twice running.
    if (moves[variant].getAnimation()) moves[variant].play(animRate(), Q3DFrameCtrl::kOnce, true);
    if (colours[variant].getAnimation()) colours[variant].play(animRate(), Q3DFrameCtrl::kOnce, true);
    if (screens[variant]) screens[variant]->animate();
}

void TPressStart::doOpen(ArgOpen*) {
    keysAccepted = true;
    selectVariant();
}

bool TPressStart::doUpdateWaiting() {
    if (screens[variant]) screens[variant]->update();
    // Reads held buttons, so one already down when the prompt appears counts at once. Returning
    // true makes the base class call close.
    if (keysAccepted && pad && (pad->getButton() & (PC_PAD_A | PC_PAD_START))) {
        ZSM::playSystemSe(kSeDecide);
        return true;
    }
    if (moves[variant].isFinish()) selectVariant();
    return false;
}

// Six frames at 1/30 s; with 3 left the alpha is 127.
void TPressStart::doClose(ArgClose*) { fadeCount = fadeTotal = framesOf(0.2f); }

bool TPressStart::doUpdateClosing() {
    if (screens[variant]) screens[variant]->update();
    if (fadeCount > 0) --fadeCount;
    const float a = fadeTotal == 0 ? 0.0f : float(fadeCount) / float(fadeTotal) * 255.0f;
    if (screens[variant]) screens[variant]->setAlpha(alphaOf(a));
    // A variant whose animation already ended stops the fade at once.
    return fadeCount == 0 || moves[variant].isFinish();
}

void TPressStart::doDraw() {
    if (screens[variant]) drawInPerspective(*screens[variant]);
}

// ---- backdrop ----

TTMBack::~TTMBack() { delete screen; }

void TTMBack::doSetup(QKRArchive* archive_) {
    screen = loadLayout(archive_, "tm_back.blo");
    E2DSetAlphaInheritedAll(screen, true);
    screen->setAlpha(0);
}

void TTMBack::doOpen(ArgOpen* arg) {
    // A null argument also fails this cast and panics, so the backdrop cannot be opened without a
    // fade time.
    auto* open = dynamic_cast<ArgOpenTMBack*>(arg);
    if (!open) QUTException::panic(kQilScreenTitleSource, __LINE__, "Z2Assert");
    fadeCount = fadeTotal = framesOf(open->seconds);
}

bool TTMBack::doUpdateOpening() {
    if (fadeCount > 0) --fadeCount;
    // Rises from 0 to kHalfAlpha, not to full. A fade time of 0 gives a total of 0, which sets the
    // final alpha on the first update and ends the opening.
    const float a = fadeTotal == 0 ? kHalfAlpha : (1.0f - float(fadeCount) / float(fadeTotal)) * kHalfAlpha;
    screen->setAlpha(alphaOf(a));
    screen->update();
    return fadeCount == 0;
}

bool TTMBack::doUpdateWaiting() {
    screen->update();
    return false;
}

void TTMBack::doClose(ArgClose*) { fadeCount = fadeTotal = framesOf(0.5f); }

// Runs the fade backwards from kHalfAlpha. At zero the base class dismisses the screen, and it is
// no longer drawn.
bool TTMBack::doUpdateClosing() {
    if (fadeCount > 0) --fadeCount;
    const float a = fadeTotal == 0 ? 0.0f : float(fadeCount) / float(fadeTotal) * kHalfAlpha;
    screen->setAlpha(alphaOf(a));
    screen->update();
    return fadeCount == 0;
}

void TTMBack::doDraw() {
    // Its full-screen picture stretches over a wide screen.
    const Q2DWideBackdrop backdrop;
    // The object above has to stay in scope until this call is done.
    drawInPerspective(*screen);
}

// ---- maker logo ----

TVelmoraLogo::~TVelmoraLogo() { delete screen; }

// No alpha is set up here, so the logo appears and goes without a fade of its own.
void TVelmoraLogo::doSetup(QKRArchive* archive_) { screen = loadLayout(archive_, "tm_2003velmora.blo"); }

bool TVelmoraLogo::doUpdateWaiting() {
    screen->update();
    return false;
}

void TVelmoraLogo::doDraw() { drawInPerspective(*screen); }

} // namespace qil::Screen
