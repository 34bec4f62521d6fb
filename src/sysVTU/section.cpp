// The section base and its frame loop. Every display frame brackets the
// section's drawing between the system's frame and render calls. A plain
// frame draws, then updates; while a movie plays the game ticks at its own
// rate, so display frames between two ticks are held (drawn, not updated),
// and with VR or a movie the last frame is kept so that a repeated frame can
// show it again, or the cutscene interpolation can draw one in between.
#include "Section.h"

#include <cmath>
#include <cstdio>

#include "FrameLoopServices.h"
#include "FrameTiming.h"
#include "QSystem/QFramework/QFWDisplay.h"
#include "QSystem/QKernel/QKRExpHeap.h"
#include "QSystem/QUtility/QUTException.h"
#include "QSystem/QUtility/QUTFader.h"
#include "QSystem/QUtility/hooks/Q2D.h"
#include "SysTimers.h"
#include "System.h"
#include "Wipe.h"
#include "frameTimingState.h"
#include "pc_port/bramlow_stubs/env_switch.h"
#include "pc_port/bramlow_stubs/os/play_clock.h"
#include "pc_port/gx/gx_mesh_cache.h"

std::uint8_t frameHeld = 0;
std::uint8_t skipUpdate = 0;
std::uint8_t haveFrameCopy = 0;

namespace {

constexpr const char* kSectionSource = "src/sysVTU/section";
constexpr float kFrame = 1.0f / 60.0f;
constexpr std::int64_t kWipeOutHoldNs = 150000000;

// The black hold's clock: by frames in an unpaced run, where how long a
// frame took must not change how many frames stay black.
std::int64_t monotonicNs() { return pc_os_play_nanos(); }

// What the black hold after a wipe-out remembers from frame to frame.
struct WipeHold {
    WipeBase* lastWipe = nullptr;
    bool wasActive = false;
    bool holding = false;
    std::int64_t deadline = 0;
    std::int64_t (*now)() = monotonicNs;
};
WipeHold gHold;

std::uint16_t fadeFrames(float seconds) { return std::uint16_t(std::lround(seconds / kFrame)); }

// The main loop brackets its drawing and its update with the named timers.
void startTimer(const char* name) {
    if (sys->timers) sys->timers->startTimer(name, true);
}
void stopTimer(const char* name) {
    if (sys->timers) sys->timers->stopTimer(name);
}

constinit PcEnvSwitch gMovieLive("ZIBBET_MOVIE_LIVE", PcEnvRule::Present);
constinit PcEnvSwitch gOldTail("BRIMWATER_TEST_OLD_TAIL", PcEnvRule::Present);
constinit PcEnvSwitch gOldMovieTiming("BRIMWATER_TEST_OLD_MOVIE_TIMING", PcEnvRule::Present);

void blackOverFrame() {
    const pc_render_mode* mode = System::getRenderMode();
    const float width = float(mode->fb_width);
    const float height = float(mode->efb_height);
    Q2DSetOrthoPort(0.0f, 0.0f, width, height, -1.0f, 1.0f);
    Q2DFillBox(0.0f, 0.0f, width, height, GXColor{0, 0, 0, 255});
}

// A wipe-out that has just finished keeps the screen black a little longer,
// so the next section's first frames do not flash through.
void holdAfterWipeOut(WipeBase* wipe) {
    if (!wipe || wipe != gHold.lastWipe) {
        gHold.lastWipe = wipe;
        gHold.wasActive = wipe && wipe->isActive();
        gHold.holding = false;
        return;
    }
    const std::int64_t now = gHold.now();
    const bool active = wipe->isActive();
    if (gHold.wasActive && !active && wipe->isWipeOut()) {
        gHold.holding = true;
        gHold.deadline = now + kWipeOutHoldNs;
    }
    gHold.wasActive = active;
    if (!gHold.holding) return;
    if (now >= gHold.deadline) {
        gHold.holding = false;
        return;
    }
    if (!sys->currentGraphics) return;
    if (sectionFrameLoopServices().immersiveCutscene())
        sectionFrameLoopServices().raiseVrFade(1.0f);
    else
        blackOverFrame();
}

} // namespace

void sectionSetHoldClock(std::int64_t (*nowNs)()) { gHold.now = nowNs ? nowNs : monotonicNs; }
bool sectionHoldingBlack() { return gHold.holding; }

Section::Section(QFWDisplay* givenDisplay, QKRHeap* parentHeap, bool withDisplay) {
    // Taken first: a heap made while the root is current becomes current.
    prevHeap = QKRHeap::getCurrentHeap();
    heap = QKRExpHeap::create(0xFFFFFFFF, parentHeap, true);
    if (!heap) QUTException::panic(kSectionSource, __LINE__, "no room for the section's heap\n");
    heap->becomeCurrentHeap();
    if (withDisplay) {
        if (givenDisplay) {
            display = givenDisplay;
            fader = display->getFader();
        } else {
            const pc_render_mode* mode = System::getRenderMode();
            display = QFWDisplay::createManager(mode, heap, 2, false);
            fader = new QUTFader(0, 0, mode->fb_width, mode->efb_height, GXColor{0, 0, 0, 255});
            display->setFader(fader);
            ownsDisplay = 1;
            sys->setCurrentDisplay(display);
            System::setFrameRate(1);
        }
    }
    graphics = new Graphics();
    sys->currentGraphics = graphics;
}

Section::~Section() {
    if (ownsDisplay && display) {
        display->setFader(nullptr);
        delete fader;
        QFWDisplay::destroyManager();
        sys->clearCurrentDisplay(display);
    }
    // A section without a heap of its own has nothing more to release.
    if (!heap) return;
    heap->freeAll();
    heap->destroy();
    // The section's display lists went with its heap; lists made later may
    // lie at the same addresses.
    pc_gx_mesh_cache_forget_all();
    sys->currentGraphics = nullptr;
}

bool Section::update() { return sys->isDiscError() ? false : doUpdate(); }

void Section::draw(Graphics& g) {
    if (!sys->isDiscError()) doDraw(g);
}

void Section::drawInit(Graphics& g, int) { drawInit(g); }

void Section::exit() {
    doExit();
    prevHeap->becomeCurrentHeap();
}

void Section::drawWipe() {
    // A frame that runs no update must not move the wipe on either; outside
    // VR such frames are only those of a held movie, which the wipe follows.
    if (wipe) {
        if (sectionFrameLoopServices().vrOn() && (frameHeld || skipUpdate))
            wipe->draw();
        else
            wipe->update();
    }
    holdAfterWipeOut(wipe);
    sys->endRender();
}

void Section::run() {
    if (!display) QUTException::panic(kSectionSource, __LINE__, "no Display manager.\n");
    display->waitFrames(1);
    doLoadingStart();
    loadingPhase();
    fadeIn();
    mainLoop();
    fadeOut();
    finishWait();
    if (exitAndWait) loaderWait();
}

void Section::loadingPhase() {
    bool more;
    do {
        sys->beginFrame();
        sys->beginRender();
        drawWipe();
        more = doLoading();
        sys->endFrame();
    } while (more || sys->isDiscError());
}

void Section::plainFrame(bool withUpdate) {
    sys->beginFrame();
    sys->beginRender();
    draw(*graphics);
    drawWipe();
    if (withUpdate) update();
    sys->endFrame();
}

void Section::fadeIn() {
    drawInit(*graphics, 0);
    if (fader) fader->startFadeIn(fadeFrames(fadeTime));
    for (float t = 0.0f; t < fadeTime;) {
        plainFrame(false);
        if (!sys->isDiscError()) t += kFrame;
    }
}

void Section::mainLoop() {
    drawInit(*graphics, 1);
    // A copy kept before the loop is of an earlier section's last frame,
    // which its fade-out has covered since: repeated, it would flash that
    // picture in the headset. The loop's first frame draws its own.
    haveFrameCopy = 0;
    while (!exitAndWait && running) mainFrame();
    // The frames after the loop hold nothing and repeat nothing: left set,
    // the flags would keep a VR wipe from moving on, and a section waiting
    // for its wipe would never finish.
    frameHeld = 0;
    skipUpdate = 0;
    const std::uint16_t frames = fadeFrames(fadeTime);
    if (sectionFrameLoopServices().soundReady() && !sectionFrameLoopServices().fadeOutSoundScene(frames))
        QUTException::panic(kSectionSource, __LINE__, "no sound scene to fade out\n");
    if (fader) fader->startFadeOut(frames);
}

// What one main-loop frame is, decided before it is drawn.
struct Section::FrameKind {
    bool vr;
    bool movie;
    float tickFraction;
};

void Section::mainFrame() {
    if (sys->timers) sys->timers->newFrame();
    ++gameFrameCounter;
    const FrameLoopServices& s = sectionFrameLoopServices();
    FrameKind kind{};
    kind.tickFraction = System::getTickFraction();
    System::updateFrameTiming();
    kind.vr = s.vrOn();
    const bool interpolateMovie = kind.vr && !gOldTail.on() && s.sectionAllowsMovieInterpolation();
    const int movieState = s.movieState();
    kind.movie = movieState > 0 && !(gMovieLive.on() && movieState == 5) && !interpolateMovie;
    holdOrRepeat(kind);
    sys->beginFrame();
    sys->beginRender();
    const Drawn drawn = drawMainFrame(kind);
    startTimer("update");
    updateMainFrame(kind, drawn);
    stopTimer("update");
    sys->endFrame();
}

// A movie runs the game at the nominal tick: frames between two ticks are
// held. Other frames repeat the kept frame when VR pacing asks for it.
void Section::holdOrRepeat(const FrameKind& kind) {
    const FrameLoopServices& s = sectionFrameLoopServices();
    if (!kind.movie) {
        frameHeld = 0;
        skipUpdate = haveFrameCopy && (s.vrRepeatsFrame(sys->deltaTime) || s.headsetOffHold());
        return;
    }
    if (frame_timing::tickDue()) {
        frameHeld = 0;
        sys->deltaTime = System::getNominalFrameTime();
        gFrameTiming.timeScale = 1.0f;
    } else {
        frameHeld = 1;
    }
    skipUpdate = 0;
}

Section::Drawn Section::drawMainFrame(const FrameKind& kind) {
    if (kind.movie && kind.vr && !gOldMovieTiming.on()) {
        if (frameHeld && !haveFrameCopy) return drawPlain(kind);
        return drawInterpolated(kind, kind.tickFraction);
    }
    if (frameHeld) {
        // The tick fraction moved with this frame's timing update.
        return haveFrameCopy ? drawInterpolated(kind, System::getTickFraction()) : drawPlain(kind);
    }
    if (skipUpdate) return showCopy(kind);
    return drawPlain(kind);
}

Section::Drawn Section::drawPlain(const FrameKind& kind) {
    startTimer("draw");
    draw(*graphics);
    stopTimer("draw");
    drawWipe();
    haveFrameCopy = (kind.movie || kind.vr) && sectionFrameLoopServices().keepFrame();
    return Drawn::Plain;
}

Section::Drawn Section::showCopy(const FrameKind& kind) {
    if (!haveFrameCopy) return drawPlain(kind);
    sectionFrameLoopServices().showKeptFrame();
    drawWipe();
    return Drawn::Copy;
}

// A held frame drawn in between is neither kept nor updated; a tick frame
// drawn from the interpolated state is kept and then updated.
Section::Drawn Section::drawInterpolated(const FrameKind& kind, float fraction) {
    const FrameLoopServices& s = sectionFrameLoopServices();
    if (!s.interpolate(fraction)) {
        if (!frameHeld && !skipUpdate) return drawPlain(kind);
        return showCopy(kind);
    }
    startTimer("draw");
    draw(*graphics);
    stopTimer("draw");
    if (frameHeld) {
        s.interpolationHeldDraw();
        drawWipe();
        return Drawn::InBetween;
    }
    s.interpolationTickDraw();
    drawWipe();
    haveFrameCopy = s.keepFrame();
    return Drawn::Plain;
}

void Section::updateMainFrame(const FrameKind& kind, Drawn drawn) {
    const FrameLoopServices& s = sectionFrameLoopServices();
    if (frameHeld) {
        if (drawn == Drawn::Plain) s.heldFrame();
    } else if (skipUpdate) {
        // The repeated frame shows the last state again.
    } else if (kind.movie) {
        s.recordBegin();
        update();
        s.recordEnd();
    } else {
        s.plainFrame();
        update();
    }
}

void Section::fadeOut() {
    drawInit(*graphics, 2);
    for (float t = 0.0f; t < fadeTime;) {
        plainFrame(true);
        if (!sys->isDiscError()) t += kFrame;
    }
}

void Section::finishWait() {
    while (!(isFinishable() && !sys->isDiscError())) {
        sys->beginFrame();
        sys->beginRender();
        drawWipe();
        sys->endFrame();
    }
}

void Section::loaderWait() {
    do {
        sys->beginFrame();
        sys->beginRender();
        drawWipe();
        sys->endFrame();
    } while (sys->getPendingLoadCount() != 0 || sectionFrameLoopServices().movieBusy());
}
