// The sections of the game (boot, title, demo, the games, the root menu) and
// the frame loop every one of them runs: loading, fade-in, the main loop,
// fade-out, the wait until it may finish, and the wait for the loader.
#pragma once

#include <cstdint>

#include "Graphics.h"
#include "QSystem/QKernel/QKRDisposer.h"
#include "Wipe.h"

class QFWDisplay;
class QKRExpHeap;
class QKRHeap;
class QUTFader;

class ISection : public QKRDisposer {
public:
    ~ISection() override = default;
};

class Section : public ISection {
public:
    Section(QFWDisplay* display, QKRHeap* parentHeap, bool withDisplay);
    ~Section() override;

    virtual void run();
    virtual bool update();
    virtual void draw(Graphics& g);
    virtual void init() {}
    virtual void drawInit(Graphics&) {}
    virtual void drawInit(Graphics& g, int mode);
    virtual void doExit() {}
    virtual bool requestExitAndWait() { return false; }
    virtual bool isGameSection() { return true; }
    virtual Section* getActiveSection() { return this; }
    virtual void doLoadingStart() {}
    virtual bool doLoading() { return false; }
    virtual bool doUpdate() = 0;
    virtual void doDraw(Graphics& g) = 0;
    virtual bool isFinishable() { return true; }

    void exit();
    // The wipe of this frame, the black hold after a wipe-out, then the end
    // of rendering.
    void drawWipe();

    WipeBase* wipe = nullptr;
    QKRExpHeap* heap = nullptr;
    QKRHeap* prevHeap = nullptr;
    QFWDisplay* display = nullptr;
    QUTFader* fader = nullptr;
    Graphics* graphics = nullptr;
    float fadeTime = 0.5f;
    std::uint8_t running = 1;
    std::uint8_t ownsDisplay = 0;
    std::uint8_t exitAndWait = 0;

protected:
    // No heap, display or graphics of its own: the hooks of a derived
    // section alone (Game::BaseGameSection's hook-only form).
    Section() = default;

private:
    void loadingPhase();
    void fadeIn();
    void mainLoop();
    // One main-loop frame and its steps.
    struct FrameKind;
    enum class Drawn { Plain, Copy, InBetween };
    void mainFrame();
    void holdOrRepeat(const FrameKind& kind);
    Drawn drawMainFrame(const FrameKind& kind);
    Drawn drawPlain(const FrameKind& kind);
    Drawn showCopy(const FrameKind& kind);
    Drawn drawInterpolated(const FrameKind& kind, float fraction);
    void updateMainFrame(const FrameKind& kind, Drawn drawn);
    void fadeOut();
    void finishWait();
    void loaderWait();
    void plainFrame(bool withUpdate);
};

// Frame-loop flags shared with the system's frame start and the wipes.
extern std::uint8_t frameHeld;
extern std::uint8_t skipUpdate;
extern std::uint8_t haveFrameCopy;

// The 150 ms black hold after a wipe-out reads this clock (nanoseconds);
// null restores the host's monotonic clock.
void sectionSetHoldClock(std::int64_t (*nowNs)());
// Whether this frame drew the black hold.
bool sectionHoldingBlack();

class MenuSection : public Section {
public:
    explicit MenuSection(QKRHeap* parentHeap);
    virtual Section* createChildSection(QKRHeap* heap) = 0;
    // One child in a heap of its own, run to its end and deleted with it.
    void runChildSection();

    std::uint8_t done = 0;
    Section* child = nullptr;
};

class RootMenuSection : public MenuSection {
public:
    explicit RootMenuSection(QKRHeap* parentHeap) : MenuSection(parentHeap) {}
    void run() override;
    void init() override {}
    void drawInit(Graphics&) override {}
    Section* getActiveSection() override { return child; }
    bool doUpdate() override { return false; }
    void doDraw(Graphics&) override {}
    Section* createChildSection(QKRHeap* heap) override;
};
