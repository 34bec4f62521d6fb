// The first section: the warning screen with its blinking press-start line,
// the logo with creature pictures hopping on it, the progressive-scan prompt
// where the output offers it, and the Dolby mark. Behind these screens it
// starts the start-up loader jobs, loads the options from the memory card and
// waits for the card before anything that depends on the options.
#pragma once

#include <cstdint>

#include "Delegate.h"
#include "DvdThread.h"
#include "Game/Sections/BaseHIOSection.h"
#include "pc_port/gx/gx.h"

class Controller;
class Q2DPicture;
class QUTTexture;

struct BootLogoActor {
    enum State : std::uint32_t { Hidden = 0, Waiting = 1, Leaving = 2, Hopping = 3, KnockedAway = 4 };
    std::uint32_t state = Hidden;
    std::uint32_t kind = 0; // 0..4: red, yellow, blue, white, violet
    float x = 0, y = 0, offsetX = 0, offsetY = 0;
    float phase = 0, phaseSpeed = 0;
    float timer = 0, delay = 0;
    float velocityX = 0, velocityY = 0;
    float angle = 0; // degrees
};

// The creatures on the logo. One at a time.
class BootLogoAnimation {
public:
    static constexpr int kKinds = 5;
    // The pictures by kind, loaded by the boot section (null until then).
    static Q2DPicture* pictures[kKinds];
    // The actor count of the animation built last: 10 or 100.
    static int actorCount;

    BootLogoAnimation();
    ~BootLogoAnimation();
    // Every actor that is not waiting starts waiting, its timer at 0.
    void wake();
    // One game frame of `dt` seconds; `shake` receives a heavy landing's jolt.
    void update(float dt, float* shake);
    void draw(Graphics& g);

    BootLogoActor* actors = nullptr;
    std::uint32_t fallFromAbove = 0;
    std::uint8_t hopAway = 0;
    std::uint8_t heavyLast = 0;

private:
    void updateActor(BootLogoActor& a, float dt, float* shake);
    void land(BootLogoActor& a, float dt, float* shake);
    void knockAwayFrom(const BootLogoActor& heavy);
};

class BootSection : public Game::BaseHIOSection {
public:
    explicit BootSection(QKRHeap* parentHeap);
    ~BootSection() override;

    void run() override;
    void init() override {}
    bool isGameSection() override { return false; }
    bool doUpdate() override;
    void doDraw(Graphics& g) override;

    // Loader thread, section heap current.
    void loadBootResources();
    void createPromptScreen();
    void runAramPreload();

    std::int32_t state = -1;
    std::int32_t nextState = 0;
    float timer = 0.0f;
    QUTTexture* warningPicture = nullptr;
    QUTTexture* pressStartPicture = nullptr;
    QUTTexture* logoPicture = nullptr;
    QUTTexture* dolbyPicture = nullptr;
    DvdThreadCommand loadCommand;
    Delegate<BootSection> aramPreload;
    Controller* pad = nullptr;
    Controller* pad2 = nullptr;
    std::uint8_t promptBuilt = 0;
    std::uint8_t afterLogo = 0;
    std::uint8_t promptWanted = 0;
    BootLogoAnimation* logoAnimation = nullptr;
    float shake = 0.0f;

private:
    void drawFramesWhileLoading();
    void stepLoadOptions();
    void stepCardWait();
    void stepWarning();
    void stepWarningFadeOut();
    void stepLogo();
    void stepPrompt();
    void stepVideoModeSwitch();
    void stepPromptAnswered(bool yes);
    void stepDolby();
    void promptAnsweredTail();
    void enterState(int next);
    void drawPicture(Q2DPicture* picture, float x, float y, float width, float height, GXColor color);
    void drawLogoScene(Graphics& g);
    void drawPromptScene(Graphics& g);

    Q2DPicture* mWarning = nullptr;
    Q2DPicture* mPressStart = nullptr;
    Q2DPicture* mLogo = nullptr;
    Q2DPicture* mDolby = nullptr;
    std::uint8_t mPromptOrdered = 0;
    std::uint8_t mPromptClosing = 0;
    std::uint8_t mNoStreamNoted = 0;
    DvdThreadCommand mPromptCommand;
    DvdThreadCommand mAramCommand;
    Delegate<BootSection> mPromptJob;
};
