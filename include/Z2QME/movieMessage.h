// The cutscene message window: a window pane that swings in along a half
// circle and out again, the pod icon that flies in beside it and away, and
// the blinking A-button arrow shown while the text waits for A. While the
// window shows, the game is paused and the cutscene's script is held; it
// runs on once the window has closed (or at once, not resumed, when the
// cutscene is skipped).
#pragma once

#include <cstdint>

#include "Z2DScreen/Z2DScreen.h"
#include "Z2QME/windowMessage.h"

class Q2DAnmBase;
class QKRArchive;
namespace LoadResource {
class Node;
}

namespace Z2QME::Movie {

// The window pane's swing: along a half circle of radius 500 that ends at
// its anchor (where the layout put it), followed with a spring, turned and
// scaled as it goes.
struct WindowSwing {
    enum State : int { kHidden = 0, kOpening = 1, kOpen = 2, kClosing = 3, kClosed = 4 };
    static constexpr float kSeconds = 0.5f;
    static constexpr float kRadius = 500.0f;
    static constexpr float kPull = 0.2f;
    static constexpr float kDamping = 0.72f;
    static constexpr float kSettledSpeed = 10.0f;

    void anchorAt(float x, float y);
    // Opening starts at the half circle's far end with no speed.
    void open();
    void close();
    void hide() { state = kHidden; }
    void step(float seconds);
    bool visible() const { return state >= kOpening && state <= kClosing; }

    int state = kHidden;
    float timer = 0.0f;
    float anchorX = 0.0f, anchorY = 0.0f;
    float x = 0.0f, y = 0.0f;
    float speedX = 0.0f, speedY = 0.0f;
    float rotation = 0.0f; // degrees
    float scale = 1.0f;

private:
    float angleNow() const;
    void targetAt(float angle, float* tx, float* ty) const;
    void turnAndScale(float angle);
};

// The A-button arrow's blink: faded in while shown, out otherwise.
struct ArrowBlink {
    void step(float seconds);
    std::uint8_t alpha() const;

    bool shown = false;
    float fade = 0.0f;
    float phase = 0.0f;
};

// The pod icon's flight: homing on its target with a turning heading, fast
// while far and lined up, slow near it.
struct PodFlight {
    enum State : int { kInactive = -1, kComingIn = 0, kArrived = 1, kLeaving = 2, kGone = 3 };
    static constexpr std::uint32_t kHumSound = 16391;
    static constexpr float kNear = 10.0f;
    static constexpr float kStartDepth = 100.0f;

    // At its start, below the frame's right side.
    void reset(float frameWidth, float frameHeight);
    // `r` is a random number in [0, 1).
    void sendIn(float r);
    // `c`, `r1`, `r2`, `r3`: random numbers in [0, 1), drawn in that order.
    void sendAway(float c, float r1, float r2, float r3, float frameWidth, float frameHeight);
    // One frame's homing; true when the pod hums this frame.
    bool step();
    // Where and how big it is drawn.
    float drawX() const;
    float drawY(bool gold) const;
    float drawScale() const;

    int state = kInactive;
    float x = 0.0f, y = 0.0f, depth = kStartDepth;
    float targetX = 0.0f, targetY = 0.0f, targetDepth = 0.0f;
    float headX = 1.0f, headY = 0.0f, headZ = 0.0f;
};

// The window pane of the layout, swung by `WindowSwing`.
class WindowPane : public Z2DScreen::CallBackNode {
public:
    void doInit() override;
    void update() override;
    WindowSwing swing;

private:
    void place();
};

// An A-button arrow pane of the layout.
class AbtnPane : public Z2DScreen::CallBackNode {
public:
    void doInit() override;
    void update() override;
    ArrowBlink blink;
};

class MessageWindowScreen : public Z2DScreen::Mgr_tuning {};

// The pod beside the window, with its three looping animations.
class PodIconScreen : public Z2DScreen::Mgr_tuning {
public:
    void update() override;
    void draw(Graphics& gfx, Q2DGrafContext& context) override;
    void sendIn();
    void sendAway();

    PodFlight flight;
    bool gold = false;
    Q2DAnmBase* animations[3] = {};
    // The hum's sound while it flies in and waits.
    void* hum = nullptr;
};

class TControl : public Z2QME::Window::TControl {
public:
    enum State : int { kHidden = 0, kOpening = 1, kOpen = 2, kClosing = 3 };
    static constexpr std::uint32_t kOpenSound = 6255;
    static constexpr std::uint32_t kCloseSound = 6256;
    static constexpr int kDrawInfos = 1024;

    TControl() = default;
    ~TControl() override;

    bool onInit() override;
    bool updateWithPads(QUTGamePad* pad1, QUTGamePad* pad2) override;
    void draw(Graphics* graphics) override;
    void reset() override;
    // The window put in a state at once; answers the state it was in.
    int setWindowState(int next);
    // The archives it mounted leave the loader's lists: the heap that holds
    // them is about to be emptied in one go.
    void forgetMounts();

    int state = kHidden;
    bool shown = false;
    // Made by the cutscene player: its texts hold the cutscene's script.
    bool cutsceneBound = true;
    MessageWindowScreen* windowScreen = nullptr;
    PodIconScreen* podScreen = nullptr;
    Q2DPane* textBox = nullptr;
    WindowPane* windowPane = nullptr;
    AbtnPane* arrows[2] = {};
    // The window's archive and the pod's.
    LoadResource::Node* mounts[2] = {};

private:
    QKRArchive* mount(int slot, const char* path);
    void buildWindowScreen(QKRArchive* archive);
    void buildPodScreen();
    void openWindow();
    void closeWindow();
    void stepStates(bool answered);
    void setHold(bool on);
    bool waitsForA() const;
};

} // namespace Z2QME::Movie
