// Small reusable types of the HUD and menu screens: an angle that steps to a
// target and bounces back, damped, when it overshoots; a fixed-capacity list
// of layout screens drawn together; and the item list of a menu page, whose
// selected item pops and is highlighted while two cursor sparkles glide to it.
#pragma once

#include <cstdint>

#include "Vector3.h"
#include "dr/ScreenUtil.h"
#include "efx/T2DFrontEnd.h"

class Graphics;
class Q2DGrafContext;
class Q2DPane;
class QKRArchive;

namespace Z2DScreen {
class Mgr_tuning;
}

namespace dr::Screen {

struct BounceAngle {
    enum State : std::int32_t { kIdle = 0, kMoving = 1, kArrived = 2 };

    BounceAngle() = default;
    void set(float angle_, float damping_, float threshold_);
    // The target is wrapped into 0..2 pi, the step held to -pi/2..pi/2.
    void start(float target_, float step_);
    // One step; the angle.
    float update();

    float angle = 0.0f;
    float step = 0.0f;
    float target = 0.0f;
    float damping = 0.3f;
    float threshold = 1.0f;
    std::int32_t state = kIdle;

private:
    bool reversesAfterOvershoot() const;
};

// The screens are not owned: they live on the heap of their HUD object.
class ScreenList {
public:
    explicit ScreenList(std::uint16_t capacity_);
    ~ScreenList();
    ScreenList(const ScreenList&) = delete;
    ScreenList& operator=(const ScreenList&) = delete;

    // Loads the layout into the screen and keeps it; -1 (nothing loaded)
    // when the list is full.
    int add(const char* layoutName, Z2DScreen::Mgr_tuning* screen, std::uint32_t loadFlags, QKRArchive* archive);
    // Every screen's tuning scale becomes 0.95 x s.
    void setScale(float s);
    void rotate(float centreX, float centreY, std::uint8_t axis, float angle);
    void update();
    void draw(Q2DGrafContext& context);

    Z2DScreen::Mgr_tuning** screens;
    std::uint32_t* words;
    std::uint16_t count = 0;
    std::uint16_t capacity;
};

class CursorMenu {
public:
    enum State : std::int32_t { kIdle = 0, kWaiting = 1, kFollowing = 2, kStopped = 3 };
    // The seconds a cursor takes to glide from one item to the next.
    static constexpr float kGlideSeconds = 0.2f;

    CursorMenu();
    ~CursorMenu();
    CursorMenu(const CursorMenu&) = delete;
    CursorMenu& operator=(const CursorMenu&) = delete;

    // Patterns are pane tags ending in two digits: the first item's number.
    void init(Q2DPane* screen, std::uint16_t count, std::uint64_t itemPattern, std::uint64_t highlightPattern,
              std::uint64_t secondPattern, std::uint64_t leftPattern, std::uint64_t rightPattern);
    void initItems(Q2DPane* screen, std::uint16_t count, std::uint64_t itemPattern, std::uint64_t highlightPattern,
                   std::uint64_t secondPattern);
    void initTwo(Q2DPane* screen, std::uint64_t item1, std::uint64_t second1, std::uint64_t left1, std::uint64_t right1,
                 std::uint64_t item2, std::uint64_t second2, std::uint64_t left2, std::uint64_t right2);

    void start(float delay);
    void stop();
    void select(std::uint16_t item);
    // The cursor sound plays even when the item is out of range.
    void selectWithSound(std::uint16_t item);
    void setSelectedNow(std::uint16_t item);
    void reset();

    void updateCursor();
    void updateScale();
    void updateHighlight();

    static Vector2<float> getPaneCentre(const Q2DPane* pane);
    static Vector2<float> lerp(const Vector2<float>& p, const Vector2<float>& q, float t);

    std::int32_t state = kIdle;
    float startDelay = 0.0f;
    std::uint16_t itemCount = 0;
    std::uint16_t selected = 0;
    std::uint16_t previous = 0;
    std::uint32_t word = 0;
    float factor = 1.0f;
    Q2DPane** items = nullptr;
    Q2DPane** highlights = nullptr;
    Q2DPane** seconds = nullptr;
    ScaleMgr* pops = nullptr;
    Q2DPane** leftTargets = nullptr;
    Q2DPane** rightTargets = nullptr;
    bool active = false;
    bool highlightOn = false;
    bool scalingOn = false;
    float selectedScale = 1.0f;
    Vector2<float> leftPosition{0.0f, 0.0f};
    Vector2<float> rightPosition{0.0f, 0.0f};
    Vector2<float> leftStart{0.0f, 0.0f};
    Vector2<float> rightStart{0.0f, 0.0f};
    float glideTime = 0.0f;
    efx2d::T2DCursor leftCursor;
    efx2d::T2DCursor rightCursor;
    bool gliding = false;

private:
    void allocate(std::uint16_t count);
    void findTargets(Q2DPane* screen, std::uint64_t leftPattern, std::uint64_t rightPattern);
    void startCursors();
    void popItem(std::uint16_t item);
    void followTargets();
};

} // namespace dr::Screen
