/*
 * Runs the states shared by the title screen's visitors, with a place, a heading and a frame count
 * for each one. initVisitor must come first, because the state changes read the parameters and
 * area it stores. changeState prepares the count or heading a new state needs, countDown runs the
 * count down on game ticks, and entry hands the placed model to the scene.
 */
#include "qil/Z2TitleVisitor.h"

#include <cmath>

#include "QSystem/Q3D/Q3DModel.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "qil/2DCallBack.h"
#include "qil/ScreenBase.h"
#include "qil/Z2TitleUnit.h"

namespace qil::title {

namespace {

constexpr float kVisitorRandMax = 32767.0f;
constexpr float kVisitorPi = 3.14159265f;

float visitorRandom01() { return static_cast<float>(pc_rand()) / kVisitorRandMax; }

// A zero vector comes back unchanged, which avoids a division by zero.
Vector2f visitorNormalised(const Vector2f& v) {
    const float l = std::sqrt(v.x * v.x + v.y * v.y);
    return l > 0.0f ? v * (1.0f / l) : v;
}

std::uint32_t visitorFramesBetween(float lo, float hi) { return Screen::framesOf(lo + (hi - lo) * visitorRandom01()); }

} // namespace

TVisitorBase::TVisitorBase(const StateIds& ids_) : ids(ids_) {}
TVisitorBase::~TVisitorBase() = default;

void TVisitorBase::entry() {
    if (!model || !isActive()) return;
    placeOnGround(*model, position, direction, scale);
    if (player.entry && player.entry->calc) driveRoot(model->modelData, player.entry->calc);
    enterSceneModel(*model);
}

// Both pointers are kept, so the parameters and the area must outlive the visitor. Speed, scale
// and radii are copied once here, while changeState reads its times and spread afresh.
void TVisitorBase::initVisitor(E3DAnimFolderBase* folder, const VisitorParms* parms_, const SceneArea* area_) {
    parms = parms_;
    area = area_;
    player.bindFolder(folder);
    speed = parms->walkSpeed.value;
    scale = parms->scale.value;
    cullRadius = parms->cullRadius.value;
    collisionRadius = parms->collisionRadius.value;
    reactionRadius = parms->reactionRadius.value;
    position = area->parking;
}

// Asking for the current state changes nothing, so a running count goes on; only the steered state
// can be restarted, on request.
void TVisitorBase::changeState(std::int32_t next, bool restartSteered) {
    if (next == state && !(restartSteered && next == ids.steered)) return;
    const VisitorParms& p = *parms;
    state = next;
    if (next == ids.waiting) {
        stateCount = stateTotal = visitorFramesBetween(p.waitMin.value, p.waitMax.value);
    } else if (next == ids.walking) {
        stateCount = stateTotal = visitorFramesBetween(p.walkMin.value, p.walkMax.value);
    } else if (next == ids.turning) {
        // Towards its home, give or take the heading spread.
        const Vector2f toHome = home - position;
        // With a spread of 30, a random value of 0.75 turns the heading by 0.5 * 30 = 15 degrees.
        const float spread = (2.0f * visitorRandom01() - 1.0f) * p.headingSpread.value * kVisitorPi / 180.0f;
        const float theta = std::atan2(toHome.y, toHome.x) + spread;
        targetDirection = {std::cos(theta), std::sin(theta)};
    } else if (next == ids.entering) {
        direction = visitorNormalised(position * -1.0f);
    } else if (next == ids.hidden) {
        position = area->parking;
        stateCount = stateTotal = Screen::framesOf(p.padSeconds.value);
    } else if (next == ids.steered) {
        stateCount = stateTotal = Screen::framesOf(p.padSeconds.value);
    }
}

void TVisitorBase::enter(const Vector2f& point, const Vector2f& home_) {
    // Set before the state, since changeState takes the entering heading from the position towards
    // the origin.
    position = point;
    home = home_;
    anim = kNoAnim;
    if (state != ids.entering) setState(ids.entering);
}

void TVisitorBase::leave() {
    if (state != ids.hidden && state != ids.leaving) setState(ids.leaving);
}

void TVisitorBase::hide() {
    if (state != ids.hidden) setState(ids.hidden);
}

// Stays true once the count is 0, and is true at once for a count that started at 0.
bool TVisitorBase::countDown() {
    if (stateCount > 0 && isGameTick()) --stateCount;
    return stateCount == 0;
}

} // namespace qil::title
