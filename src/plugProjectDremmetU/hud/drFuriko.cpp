// The pendulum callback: the pane's lower end is a mass on a damped spring
// hung from the pane's anchor, pulled down by gravity; the pane turns to
// follow it.
#include <cmath>
#include <cstdio>

#include "QSystem/Q2D/Q2DPane.h"
#include "QSystem/QMath/QMath.h"
#include "QSystem/QUtility/QUTException.h"
#include "Screen/DispMember.h"
#include "dr/ScreenSwing.h"
#include "dr/ScreenUtil.h"

namespace dr::Screen {

namespace {

constexpr const char* kDrFurikoSource = "drFuriko";
constexpr float kRadiansToDegrees = 57.29578f;
// Two digits allow the tags furiko00 to furiko99.
constexpr int kFurikoPanes = 100;

// One coordinate of the anchor: the low edge, the middle or the high edge.
float anchorOf(int third, float low, float high) {
    if (third == 0) return low;
    if (third == 1) return (low + high) * 0.5f;
    return high;
}

// Clears the z rotation alone and keeps the pane's x and y rotation. The bob cannot be placed yet,
// as the pivot is found at draw time, so a reset is requested instead.
void prepareSwing(CallBack_Furiko* swing, Q2DPane* pane) {
    swing->swinging = pane;
    pane->setRotation(pane->getRotateX(), pane->getRotateY(), 0.0f);
    pane->calcMtx();
    swing->resetRequest = true;
    swing->length = CallBack_Furiko::kLength;
    swing->gravity = CallBack_Furiko::kGravity;
    swing->damping = CallBack_Furiko::kDamping;
}

} // namespace

// Loads the default length, gravity and damping, so setParam has to be called after it to have an
// effect.
void CallBack_Furiko::init(Q2DPane* pane_) {
    if (!pane_) QUTException::panic(kDrFurikoSource, __LINE__, "NULL pane.\n");
    prepareSwing(this, pane_);
}

void CallBack_Furiko::setParam(float length_, float damping_, float gravity_) {
    length = length_;
    damping = damping_;
    gravity = gravity_;
}

// The values set here are provisional: the next draw sees the reset request and hangs the bob at
// rest under the real pivot.
void CallBack_Furiko::stop() {
    resetRequest = true;
    pivotX = pivotY = 0.0f;
    bobX = 0.0f;
    velocityX = velocityY = 0.0f;
    bobY = length;
}

// The base position counts 0 to 8 in rows of three: the remainder gives the column and the
// quotient the row. Position 1 gives the middle in x and the low edge in y. Global corners are
// used, so moving a parent pane moves the pivot and sets the pane swinging.
void CallBack_Furiko::findPivot() {
    pc_vec3 first, fourth;
    swinging->getGlobalCorner(&first, 0);
    swinging->getGlobalCorner(&fourth, 3);
    const int base = swinging->getBasePosition();
    pivotX = anchorOf(base % 3, first.x, fourth.x);
    pivotY = anchorOf(base / 3, first.y, fourth.y);
}

// Draws nothing; it picks up the pivot for the next update. On a reset the bob goes exactly one
// length below the pivot, where the spring has no stretch.
void CallBack_Furiko::draw(Graphics&, Q2DGrafContext&) {
    if (!swinging) return;
    findPivot();
    if (resetRequest) {
        velocityX = velocityY = 0.0f;
        bobX = pivotX;
        bobY = pivotY + length;
        resetRequest = false;
    }
    ready = true;
}

// Advances the swing by one step, and just once per draw, since ready is cleared here and set
// again in draw. An update without a draw in between would work from an old pivot.
void CallBack_Furiko::update() {
    if (!ready || !swinging) return;
    ready = false;
    const float dx = pivotX - bobX;
    const float dy = pivotY - bobY;
    const float distance = std::sqrt(dx * dx + dy * dy);
    // With the bob on the pivot there is no direction to divide out. Written as a negation, the
    // test also rejects a distance that is not a number.
    if (!(distance > 0.0f)) return;
    const float nx = dx / distance;
    const float ny = dy / distance;
    // Positive when the bob is too far away. As nx and ny point from the bob to the pivot, the
    // spring then pulls it back in, and pushes it out when it is too close.
    const float stretch = distance - length;
    // The spring and gravity are written per 1/30 s.
    const float h = frameClock().factor;
    velocityX += -h * (damping * velocityX - h * stretch * nx);
    velocityY += h * (gravity - damping * velocityY + h * stretch * ny);
    // The position uses the velocity just updated, an order that keeps a stepped spring steadier
    // than the reverse.
    bobX += velocityX * h;
    bobY += velocityY * h;
    // y grows downwards: a bob straight below the pivot stands the pane at 0.
    angle = QMath::sAtanTable.atan2(pivotY - bobY, bobX - pivotX) * kRadiansToDegrees + 90.0f;
    // Only the z rotation follows the bob; a bob level with the pivot on its right would give 90
    // degrees.
    swinging->setRotation(swinging->getRotateX(), swinging->getRotateY(), angle);
    swinging->calcMtx();
}

CallBack_Furiko* setCallBack_Furiko(Z2DScreen::Mgr* screen, std::uint64_t tag) {
    Q2DPane* pane = searchPane(screen, tag);
    auto* swing = new CallBack_Furiko;
    prepareSwing(swing, pane);
    screen->addCallBack(tag, swing);
    // The pane's user info holds the callback for getCallBack_Furiko to find, so such a pane
    // cannot carry a message id there as well.
    pane->setUserInfo(reinterpret_cast<std::uintptr_t>(swing));
    return swing;
}

// Tags that the layout lacks are skipped, so the numbering may have gaps.
void setCallBack_FurikoAll(Z2DScreen::Mgr* screen) {
    for (int i = 0; i < kFurikoPanes; ++i) {
        const std::uint64_t tag = makeTag2Digit(::Screen::tag("furiko00"), i);
        if (screen->search(tag)) setCallBack_Furiko(screen, tag);
    }
}

// Valid just for a pane that setCallBack_Furiko has prepared; any other user info would be cast to
// a meaningless pointer.
CallBack_Furiko* getCallBack_Furiko(Z2DScreen::Mgr* screen, std::uint64_t tag) {
    return reinterpret_cast<CallBack_Furiko*>(static_cast<std::uintptr_t>(searchPane(screen, tag)->getUserInfo()));
}

} // namespace dr::Screen
