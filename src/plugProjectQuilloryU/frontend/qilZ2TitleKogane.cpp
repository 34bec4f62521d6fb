/*
 * Moves a single title creature that wanders between waiting, turning and walking until the pad's
 * stick takes over. The manager loads the model, clips and parameters before creating the unit,
 * which reads them through its manager pointer. Each update first moves the unit and settles its
 * animation kind, then restarts the clip only if that kind changed. Unlike a unit that waits for
 * loops to end, this one changes clips immediately.
 */
#include "qil/Z2TitleKogane.h"

#include <cmath>

#include "QSystem/Q3D/Q3DModel.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/QUtility/QUTGamePad.h"
#include "Stream.h"
#include "qil/2DCallBack.h"
#include "qil/ScreenBase.h"
#include "qil/Z2TitleUnit.h"

namespace qil::title::Kogane {

namespace {

constexpr const char* kQilZ2TitleKoganeSource = "qilZ2TitleKogane";
constexpr float kStick = 0.7f;
// Each turning frame adds 0.05 of the target direction to the current one.
constexpr float kTurnBlend = 0.1f * 0.5f;
constexpr float kTurnDone = 0.1f;

float lengthOf(const Vector2f& v) { return std::sqrt(v.x * v.x + v.y * v.y); }
// Leaves a zero vector as it is instead of dividing by its length.
Vector2f normalised(const Vector2f& v) {
    const float l = lengthOf(v);
    return l > 0.0f ? v * (1.0f / l) : v;
}

} // namespace

Parms::Parms()
    : Parameters("Parms"),
      scale(this, makeID32("b000"), "スケール", 2.0f, 0.0f, 10.0f),
      cullRadius(this, makeID32("b001"), "カリング半径", 50.0f, 0.0f, 500.0f),
      collisionRadius(this, makeID32("b002"), "コリジョン半径", 50.0f, 0.0f, 500.0f),
      reactionRadius(this, makeID32("b003"), "ジベット反応半径", 150.0f, 0.0f, 500.0f),
      headingSpread(this, makeID32("kg00"), "歩行ランダム角度", 60.0f, 0.0f, 90.0f),
      walkSpeed(this, makeID32("kg01"), "歩行速度", 10.0f, 0.0f, 100.0f),
      turnRate(this, makeID32("kg15"), "旋回性能", 0.1f, 0.0f, 1.0f),
      waitMin(this, makeID32("kg10"), "待ち時間最小(秒)", 1.0f, 0.0f, 10.0f),
      waitMax(this, makeID32("kg11"), "待ち時間最大(秒)", 1.5f, 0.0f, 10.0f),
      walkMin(this, makeID32("kg12"), "移動時間最小(秒)", 0.3f, 0.0f, 10.0f),
      walkMax(this, makeID32("kg13"), "移動時間最大(秒)", 1.0f, 0.0f, 10.0f),
      padSeconds(this, makeID32("kg14"), "コントローラ状態時間(秒)", 5.0f, 0.0f, 60.0f) {}

void TAnimFolder::load(QKRArchive* archive) {
    modelData = loadSceneModel(archive, "kogane/kogane_title.bmd", kQilZ2TitleKoganeSource);
    entries[kMove].load(archive, "kogane/kogane_move.bck", modelData);
    entries[kWait].load(archive, "kogane/kogane_wait.bck", modelData);
    for (E3DAnimEntry& e : entries) e.loops = true;
}

void TAnimFolder::setFrames(std::int16_t frames) {
    for (E3DAnimEntry& e : entries) {
        e.setFrames(frames);
        // Repeated after setFrames() so both clips still loop whatever it changed.
        e.loops = true;
    }
}

void TUnit::init(TMgr* mgr_) {
    mgr = mgr_;
    initVisitor(&mgr->folder, &mgr->shared, mgr->area);
}

// Returns false and changes nothing if there is no pad or the stick is at 0.7 or less, which
// leaves the frame to wander(). Otherwise it refills the steering time each frame, so the time
// only runs down after the stick is released.
bool TUnit::steerByPad() {
    if (!pad || pad->getSubStick().value <= kStick) return false;
    const QUTGamePad::StickState& stick = pad->getSubStick();
    state = kSteered;
    stateCount = stateTotal = Screen::framesOf(mgr->parms.padSeconds.value);
    countDown();
    anim = kStand;
    if (std::fabs(stick.x) > kStick) {
        // Tilting right turns clockwise: (0, 1) with a rate of 0.1 and a stick of 1.0 becomes
        // about (0.1, 1), roughly 5.7 degrees.
        direction = normalised(direction + Vector2f{direction.y, -direction.x} * (mgr->parms.turnRate.value * stick.x));
        anim = kTurn;
    }
    // Tested separately from the sideways tilt, so a diagonal stick turns first and then walks
    // along the new heading, with walking as the final animation kind.
    if (stick.y > kStick) {
        walk(stick.y * speed);
        anim = kWalk;
    }
    // Only a pad time shorter than two frames runs out here.
    if (stateCount == 0) setState(kLeaving);
    return true;
}

void TUnit::wander() {
    switch (state) {
    case kWaiting:
        anim = kStand;
        if (countDown()) setState(kTurning);
        break;
    case kTurning:
        anim = kTurn;
        direction = normalised(direction + targetDirection * kTurnBlend);
        // The gap between two unit vectors is below 0.1 at about 5.7 degrees, which is close
        // enough to start walking. The blend only creeps towards the target, so waiting for an
        // exact match could take very long.
        if (lengthOf(direction - targetDirection) < kTurnDone) setState(kWalking);
        break;
    case kWalking:
        anim = kWalk;
        if (countDown())
            setState(kWaiting);
        else
            walk(speed);
        break;
    // Reached when the stick is released: the unit stands until the remaining pad time is gone,
    // then leaves.
    case kSteered:
        anim = kStand;
        if (countDown()) setState(kLeaving);
        break;
    default: break;
    }
}

void TUnit::update() {
    if (state == kHidden) return;
    const std::int32_t before = anim;
    const EGEBox2f& visible = mgr->area->visible;
    // Entering and leaving skip both the pad and the clamp, since the unit must be able to cross
    // the edge of the visible area.
    if (state == kEntering || state == kLeaving) {
        anim = kWalk;
        direction = normalised(direction);
        walk(speed);
        if (state == kEntering && visible.isInCircle(position, cullRadius)) setState(kWalking);
        if (state == kLeaving && visible.isOutCircle(position, cullRadius)) setState(kHidden);
    } else {
        if (!steerByPad()) wander();
        // The state is checked again because steering or wandering may have just switched it to
        // leaving.
        if (state != kLeaving) visible.clampIn(position, cullRadius);
    }
    // A change of kind restarts the new kind's animation from its start.
    if (anim != before) {
        // Turning and walking share the move clip, yet passing from one to the other still
        // restarts it.
        player.selectEntry(anim == kStand ? TAnimFolder::kWait : TAnimFolder::kMove, 1.0f);
        player.play();
    }
    player.advance();
}

void TMgr::loadResource(QKRArchive* archive) {
    folder.load(archive);
    void* text = archive ? archive->getResource("param/param_kogane.txt") : nullptr;
    // With no text file the parameters stay as they were.
    if (!text) return;
    RamStream stream(text, archive->getResSize(text));
    stream.mode = STREAM_MODE_TEXT;
    stream.tabDepth = 0;
    parms.readChecked(stream);
}

void TMgr::create(const SceneArea* area_) {
    area = area_;
    // init() reads the area, so that is set first; the model needs the data from loadResource().
    unit.init(this);
    unit.model = makeSceneModel(folder.modelData);
}

} // namespace qil::title::Kogane
