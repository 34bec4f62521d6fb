// The bounce angle, the screen list and the cursor menu of the HUD screens.
#include "dr/HudSupport.h"

#include <cmath>

#include "Graphics.h"
#include "QSystem/Q2D/Q2DPane.h"
#include "Z2DScreen/Z2DScreen.h"
#include "dr/ScreenSound.h"

namespace dr::Screen {

namespace {

constexpr float kTwoPi = 6.2831855f;
constexpr float kHalfPi = 1.5707964f;
// A step below this ends the bounce on the target.
constexpr float kRestStep = 0.001f;
// The pop of the selected item.
constexpr float kItemPopAmplitude = 0.2f;
constexpr float kItemPopSpeed = 50.0f;
constexpr float kItemPopDuration = 0.5f;

// fmod keeps the sign of its input, so a negative angle needs the extra turn: -0.5 gives about
// 5.78. The target and every updated angle pass through here, so their difference can be read as a
// distance round the circle.
float wrapAngle(float a) {
    a = std::fmod(a, kTwoPi);
    return a < 0.0f ? a + kTwoPi : a;
}

// Item i of a pattern whose last two characters hold the first number.
std::uint64_t patternTag(std::uint64_t pattern, int i) {
    // For a pattern ending in 08 and i = 3 the number is 11, so both digits become 1. The
    // remainders drop the hundreds: number 100 would give 00 again.
    const int number = tagToNumber(pattern, 2) + i;
    return setTagDigit(setTagDigit(pattern, 2, (number / 10) % 10), 1, number % 10);
}

} // namespace

// ---- bounce angle ----

void BounceAngle::set(float angle_, float damping_, float threshold_) {
    // Places the angle but leaves target, step and state alone; a swing begins with start().
    angle = angle_;
    damping = damping_;
    threshold = threshold_;
}

// The sign of the step chooses the way round, since update() adds it as it is until the target has
// been passed. A step of 0 makes the next update() jump to the target.
void BounceAngle::start(float target_, float step_) {
    target = wrapAngle(target_);
    step = step_ < -kHalfPi ? -kHalfPi : (step_ > kHalfPi ? kHalfPi : step_);
    state = kMoving;
}

// Whether the angle has passed the target by more than the threshold's part
// of a step; across 0 the short way round is measured.
bool BounceAngle::reversesAfterOvershoot() const {
    const float towards = target - angle;
    const float gap = std::fabs(towards);
    const float allowance = std::fabs(threshold * step);
    // More than half a turn apart, the short way leads across 0 and the signs swap meaning. With
    // target 0.1 and angle 6.2, towards is -6.1 but the real distance is about 0.18: a positive
    // step still approaches, a negative one leaves.
    if (gap > kHalfPi * 2.0f) {
        const bool away = (towards > 0.0f && step > 0.0f) || (towards <= 0.0f && step < 0.0f);
        return away && kTwoPi - gap > allowance;
    }
    const bool away = (towards > 0.0f && step < 0.0f) || (towards <= 0.0f && step > 0.0f);
    return away && gap > allowance;
}

// Adds one step per call, without regard to frame time. With damping 0.3 a step of 0.6 shrinks at
// successive reversals to 0.18, 0.054, 0.0162, 0.00486, 0.00146 and 0.00044; the last is below
// kRestStep, so the angle lands exactly on the target and later calls just return it.
float BounceAngle::update() {
    if (state != kMoving) return angle;
    angle = wrapAngle(angle + step);
    if (reversesAfterOvershoot()) step = -step * damping;
    if (std::fabs(step) < kRestStep) {
        state = kArrived;
        step = 0.0f;
        angle = target;
    }
    return angle;
}

// ---- screen list ----

ScreenList::ScreenList(std::uint16_t capacity_)
    : screens(new Z2DScreen::Mgr_tuning*[capacity_]()), words(new std::uint32_t[capacity_]()), capacity(capacity_) {}

// Frees the two arrays but not the screens they point to.
ScreenList::~ScreenList() {
    delete[] screens;
    delete[] words;
}

// Returns the new index, or -1 when the list is full; the screen then gets no layout. The alpha
// call comes after set(), which is what gives the screen its layout.
int ScreenList::add(const char* layoutName, Z2DScreen::Mgr_tuning* screen, std::uint32_t loadFlags,
                    QKRArchive* archive) {
    if (count >= capacity) return -1;
    const int index = count++;
    screens[index] = screen;
    screen->set(layoutName, loadFlags, archive);
    words[index] = 0;
    setInfluencedAlphaAll(screen);
    return index;
}

// A scale of 1 shows the screens at 0.95 of their laid-out size.
void ScreenList::setScale(float s) {
    for (int i = 0; i < count; ++i) screens[i]->scaleX = screens[i]->scaleY = 0.95f * s;
}

void ScreenList::rotate(float centreX, float centreY, std::uint8_t axis, float angle) {
    for (int i = 0; i < count; ++i) screens[i]->rotate(centreX, centreY, axis, angle);
}

void ScreenList::update() {
    for (int i = 0; i < count; ++i) screens[i]->update();
}

void ScreenList::draw(Q2DGrafContext& context) {
    for (int i = 0; i < count; ++i) {
        // A fresh Graphics per screen, so nothing one screen changes in it reaches the next.
        Graphics graphics;
        screens[i]->draw(graphics, context);
    }
}

// ---- cursor menu ----

CursorMenu::CursorMenu() : leftCursor(&leftPosition), rightCursor(&rightPosition) {}

CursorMenu::~CursorMenu() {
    delete[] items;
    delete[] highlights;
    delete[] seconds;
    delete[] pops;
    delete[] leftTargets;
    delete[] rightTargets;
}

// The pane arrays start out null, which later code relies on to skip missing items, highlights and
// seconds. The target arrays are made separately, once itemCount is known.
void CursorMenu::allocate(std::uint16_t count) {
    itemCount = count;
    items = new Q2DPane*[count]();
    highlights = new Q2DPane*[count]();
    seconds = new Q2DPane*[count]();
    pops = new ScaleMgr[count];
}

void CursorMenu::initItems(Q2DPane* screen, std::uint16_t count, std::uint64_t itemPattern,
                           std::uint64_t highlightPattern, std::uint64_t secondPattern) {
    allocate(count);
    for (int i = 0; i < count; ++i) {
        // A pattern of 0 leaves the items null; the menu then has highlights and cursors but no
        // scaling.
        if (itemPattern) items[i] = searchPane(screen, patternTag(itemPattern, i));
        highlights[i] = screen->search(patternTag(highlightPattern, i));
        seconds[i] = screen->search(patternTag(secondPattern, i));
    }
    // Comes last because it may set the alpha of the highlights and starts the pop of item 0,
    // which need the filled arrays.
    reset();
}

// Takes its length from itemCount, so the items must be allocated first. The targets are hidden
// because they serve as position marks for the cursors.
void CursorMenu::findTargets(Q2DPane* screen, std::uint64_t leftPattern, std::uint64_t rightPattern) {
    leftTargets = new Q2DPane*[itemCount]();
    rightTargets = new Q2DPane*[itemCount]();
    for (int i = 0; i < itemCount; ++i) {
        leftTargets[i] = searchPane(screen, patternTag(leftPattern, i));
        rightTargets[i] = searchPane(screen, patternTag(rightPattern, i));
        leftTargets[i]->hide();
        rightTargets[i]->hide();
    }
}

void CursorMenu::init(Q2DPane* screen, std::uint16_t count, std::uint64_t itemPattern, std::uint64_t highlightPattern,
                      std::uint64_t secondPattern, std::uint64_t leftPattern, std::uint64_t rightPattern) {
    itemCount = count;
    initItems(screen, count, itemPattern, highlightPattern, secondPattern);
    findTargets(screen, leftPattern, rightPattern);
}

// For two items whose tags do not follow a numbered pattern. No highlight is looked up, so those
// entries stay null and updateHighlight() passes over them.
void CursorMenu::initTwo(Q2DPane* screen, std::uint64_t item1, std::uint64_t second1, std::uint64_t left1,
                         std::uint64_t right1, std::uint64_t item2, std::uint64_t second2, std::uint64_t left2,
                         std::uint64_t right2) {
    allocate(2);
    items[0] = searchPane(screen, item1);
    items[1] = searchPane(screen, item2);
    seconds[0] = screen->search(second1);
    seconds[1] = screen->search(second2);
    reset();
    leftTargets = new Q2DPane* [2] { searchPane(screen, left1), searchPane(screen, left2) };
    rightTargets = new Q2DPane* [2] { searchPane(screen, right1), searchPane(screen, right2) };
    for (int i = 0; i < 2; ++i) {
        leftTargets[i]->hide();
        rightTargets[i]->hide();
    }
}

void CursorMenu::popItem(std::uint16_t item) {
    pops[item].setParam(kItemPopAmplitude, kItemPopSpeed, kItemPopDuration, 0.0f);
}

// Back to item 0 with the cursors idle: updateCursor() does nothing more until start() is called.
void CursorMenu::reset() {
    word = 0;
    factor = 1.0f;
    selected = 0;
    state = kIdle;
    leftPosition = rightPosition = Vector2<float>(0.0f, 0.0f);
    // With no items there is no pops[0] to start.
    if (itemCount == 0) return;
    gliding = true;
    previous = 0;
    glideTime = 0.0f;
    if (highlightOn) updateHighlight();
    popItem(0);
}

// An item out of range is ignored. Choosing the item already selected is allowed and replays its
// pop.
void CursorMenu::select(std::uint16_t item) {
    if (item >= itemCount) return;
    gliding = true;
    // The glide starts from the pane of the old selection, even when the cursors were still on
    // their way to it.
    previous = selected;
    selected = item;
    glideTime = 0.0f;
    if (highlightOn) updateHighlight();
    popItem(item);
    word = 0;
}

void CursorMenu::selectWithSound(std::uint16_t item) {
    select(item);
    se6146();
}

// Changes the selection without glide or pop; the next followTargets() puts the cursors straight
// on the item.
void CursorMenu::setSelectedNow(std::uint16_t item) {
    if (item >= itemCount) return;
    selected = previous = item;
    gliding = false;
    glideTime = 0.0f;
    if (highlightOn) updateHighlight();
}

void CursorMenu::startCursors() {
    leftCursor.create(nullptr);
    rightCursor.create(nullptr);
}

// With a delay the cursors are created later, by updateCursor(), although the menu counts as
// active at once.
void CursorMenu::start(float delay) {
    active = true;
    if (delay != 0.0f) {
        state = kWaiting;
        startDelay = delay;
        return;
    }
    state = kFollowing;
    startCursors();
}

// The fading cursors still stay on the selected item, as followTargets() runs on in this state,
// without gliding.
void CursorMenu::stop() {
    state = kStopped;
    active = false;
    leftCursor.fade();
    rightCursor.fade();
}

// Writes leftPosition and rightPosition in place, whose addresses the two cursors were given at
// construction. Without targets the positions stay as they were.
void CursorMenu::followTargets() {
    if (!leftTargets || !rightTargets || itemCount == 0) return;
    const Vector2<float> leftTarget = getPaneCentre(leftTargets[selected]);
    const Vector2<float> rightTarget = getPaneCentre(rightTargets[selected]);
    if (!gliding || state == kStopped) {
        leftPosition = leftTarget;
        rightPosition = rightTarget;
        return;
    }
    glideTime += frameTime();
    if (glideTime <= kGlideSeconds) {
        const Vector2<float> leftFrom = getPaneCentre(leftTargets[previous]);
        const Vector2<float> rightFrom = getPaneCentre(rightTargets[previous]);
        // The weight grows with time and belongs to the first argument, so the new target comes
        // first and the old one second.
        leftPosition = lerp(leftTarget, leftFrom, glideTime / kGlideSeconds);
        rightPosition = lerp(rightTarget, rightFrom, glideTime / kGlideSeconds);
        return;
    }
    gliding = false;
    leftStart = leftPosition = leftTarget;
    rightStart = rightPosition = rightTarget;
}

void CursorMenu::updateCursor() {
    if (state == kWaiting) {
        // On the call where the delay runs out the cursors are created, but they follow their
        // targets from the next call on.
        startDelay -= frameTime();
        if (startDelay < 0.0f) {
            active = true;
            state = kFollowing;
            startCursors();
        }
        return;
    }
    if (state == kFollowing || state == kStopped) followTargets();
}

// The pop and the lasting enlargement of the selected item multiply. calcMtx() follows setScale()
// so that the pane's matrix takes in the new scale.
void CursorMenu::updateScale() {
    if (!scalingOn) return;
    for (int i = 0; i < itemCount; ++i) {
        if (!items[i]) continue;
        float scale = pops[i].calc();
        if (i == selected) scale *= selectedScale;
        items[i]->setScale(scale, scale);
        items[i]->calcMtx();
    }
}

// Shows the highlight of the selected item and blanks the others by alpha, while the seconds are
// kept fully opaque whichever item is selected.
void CursorMenu::updateHighlight() {
    for (int i = 0; i < itemCount; ++i) {
        if (highlights[i]) highlights[i]->setAlpha(i == selected ? 255 : 0);
        if (seconds[i]) seconds[i]->setAlpha(255);
    }
}

Vector2<float> CursorMenu::getPaneCentre(const Q2DPane* pane) { return getPaneCenter(pane); }

// t is the share of p, not of q: p.x = 100, q.x = 20 and t = 0.25 give 25 + 15 = 40.
Vector2<float> CursorMenu::lerp(const Vector2<float>& p, const Vector2<float>& q, float t) {
    return {p.x * t + q.x * (1.0f - t), p.y * t + q.y * (1.0f - t)};
}

} // namespace dr::Screen
