/*
 * Runs a title creature that wanders, turns, walks and bites nearby Zibbet units, either by its
 * own state machine or under pad control. The manager loads the animation folder and parameters,
 * then hands the unit its area and flock; the unit reads all of these through its manager pointer.
 * Each update chooses pad steering or the state machine, then handles the edges of the visible
 * area, and advances the animation last. Movement and bites mostly depend on which animation is
 * playing, and a looping animation must run out before another kind can start, so a request may
 * take several frames to be met.
 */
#include "qil/Z2TitleDerede.h"

#include <cmath>

#include "QSystem/Q3D/Q3DModel.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/QUtility/QUTGamePad.h"
#include "Stream.h"
#include "qil/2DCallBack.h"
#include "qil/ScreenBase.h"
#include "qil/Z2TitleUnit.h"

namespace qil::title::Derede {

namespace {

constexpr const char* kQilZ2TitleDeredeSource = "qilZ2TitleDerede";
constexpr float kPi = 3.14159265f;
constexpr float kStick = 0.7f;
constexpr float kLockedWalk = 0.3f;
constexpr float kStandRate = 0.1f;
constexpr float kBiteFrom = 8.0f;
constexpr float kBiteTo = 10.0f;

float lengthOf(const Vector2f& v) { return std::sqrt(v.x * v.x + v.y * v.y); }
// A zero vector comes back unchanged, which avoids a division by zero.
Vector2f normalised(const Vector2f& v) {
    const float l = lengthOf(v);
    return l > 0.0f ? v * (1.0f / l) : v;
}

} // namespace

Parms::Parms()
    : Parameters("Parms"),
      scale(this, makeID32("b000"), "スケール", 2.0f, 0.0f, 10.0f),
      cullRadius(this, makeID32("b001"), "カリング半径", 100.0f, 0.0f, 500.0f),
      collisionRadius(this, makeID32("b002"), "コリジョン半径", 150.0f, 0.0f, 500.0f),
      reactionRadius(this, makeID32("b003"), "ジベット反応半径", 300.0f, 0.0f, 500.0f),
      biteOffset(this, makeID32("ch20"), "当たりOffset", 80.0f, 0.0f, 500.0f),
      biteRadius(this, makeID32("ch21"), "当たり半径", 100.0f, 0.0f, 500.0f),
      headingSpread(this, makeID32("ch00"), "歩行ランダム角度", 30.0f, 0.0f, 90.0f),
      walkSpeed(this, makeID32("ch01"), "歩行速度", 8.0f, 0.0f, 100.0f),
      turnRate(this, makeID32("ch23"), "旋回性能", 0.05f, 0.0f, 1.0f),
      waitMin(this, makeID32("ch10"), "待ち時間最小(秒)", 0.3f, 0.0f, 10.0f),
      waitMax(this, makeID32("ch11"), "待ち時間最大(秒)", 1.0f, 0.0f, 10.0f),
      walkMin(this, makeID32("ch12"), "移動時間最小(秒)", 0.5f, 0.0f, 10.0f),
      walkMax(this, makeID32("ch13"), "移動時間最大(秒)", 1.5f, 0.0f, 10.0f),
      padSeconds(this, makeID32("ch22"), "コントローラ状態時間(秒)", 5.0f, 0.0f, 60.0f) {}

// ---- animations ----

void TAnimFolder::setLoops() {
    // Only the walk and wait clips loop, over frames 5 to 34 and 8 to 19. The attack and
    // missed-bite clips get no loop here, because kAttacking waits for them to finish.
    entries[kMove].loops = true;
    entries[kMove].loopStart = 5.0f;
    entries[kMove].loopEnd = 34.0f;
    entries[kWaitAct1].loops = true;
    entries[kWaitAct1].loopStart = 8.0f;
    entries[kWaitAct1].loopEnd = 19.0f;
}

void TAnimFolder::load(QKRArchive* archive) {
    static const char* const kFiles[kEntries] = {"derede/move1.bck", "derede/waitact1.bck", "derede/attack.bck",
                                                 "derede/waitact2.bck"};
    // The model data comes first because each animation entry is loaded against it.
    modelData = loadSceneModel(archive, "derede/swallow_model.bmd", kQilZ2TitleDeredeSource);
    for (int i = 0; i < kEntries; ++i) entries[i].load(archive, kFiles[i], modelData);
    setLoops();
}

void TAnimFolder::setFrames(std::int16_t frames) {
    for (E3DAnimEntry& e : entries) e.setFrames(frames);
    // Set again so that the loop ranges hold whatever setFrames() did to the entries.
    setLoops();
}

// ---- the unit ----

void TUnit::init(TMgr* mgr_) {
    // Must be set before the next line, which reads the folder, shared data and area through it.
    mgr = mgr_;
    initVisitor(&mgr->folder, &mgr->shared, mgr->area);
}

void TUnit::enter(const Vector2f& point, const Vector2f& home_) {
    // A lock left from an earlier visit would make the entering creature ask for standing instead
    // of walking.
    locked = false;
    TVisitorBase::enter(point, home_);
}

// Switches at once, without waiting for the current clip. Standing and turning share one clip, and
// standing plays it at a tenth of the speed.
void TUnit::startAnim(std::int32_t kind) {
    anim = kind;
    switch (kind) {
    case kStand: player.selectEntry(TAnimFolder::kWaitAct1, kStandRate); break;
    case kTurn: player.selectEntry(TAnimFolder::kWaitAct1, 1.0f); break;
    case kBite:
        player.selectEntry(TAnimFolder::kAttack, 1.0f);
        // Each bite counts its own catches; biteRule() takes a count of zero as a miss.
        biteCount = 0;
        break;
    case kMissedBite: player.selectEntry(TAnimFolder::kWaitAct2, 1.0f); break;
    default: player.selectEntry(TAnimFolder::kMove, 1.0f); break;
    }
    player.play();
}

// Returns true once the wanted kind is playing. From standing it starts at once; from any other
// kind the current loop is told to finish and the unit is locked until it has. Standing then comes
// first, so going from walk to bite returns false until a later call finds the unit standing.
bool TUnit::want(std::int32_t kind) {
    if (anim == kind) return true;
    if (anim == kStand || anim == kNone) {
        startAnim(kind);
        return true;
    }
    player.finishLoop();
    if (!player.isFinished()) {
        locked = true;
        return false;
    }
    locked = false;
    startAnim(kStand);
    return kind == kStand;
}

// Brings the unit to a stand over as many calls as that takes. A walk that is still winding down
// keeps creeping forward at 0.3 of the speed, so the feet don't move on the spot.
bool TUnit::settle() {
    if (anim == kStand || anim == kNone) return true;
    const std::int32_t before = anim;
    want(kStand);
    if (anim != kStand && before == kWalk) walk(kLockedWalk * speed);
    return anim == kStand;
}

// Adds a perpendicular of length t and rescales. A positive t lowers the angle: (1, 0) with t =
// 0.05 becomes about (1, -0.05), a turn of some 2.9 degrees.
void TUnit::turn(float t) { direction = normalised(direction + Vector2f{direction.y, -direction.x} * t); }

// Tests the same circle as biteRule(), centred biteOffset ahead, so a bite is begun only for prey
// it could reach from here.
bool TUnit::preyAhead() const {
    const EGECircle2f bite{position.x + direction.x * mgr->parms.biteOffset.value,
                           position.y + direction.y * mgr->parms.biteOffset.value, mgr->parms.biteRadius.value};
    for (const Zibbet::TUnit& u : mgr->flock->units)
        if (!u.vanished && !bite.isOut(u.position)) return true;
    return false;
}

// Catches prey only while the frame lies strictly between 8 and 10, and counts a unit only if
// vanish() accepts it. If nothing was caught by frame 10, anything from 10.0 up to 11 triggers the
// missed-bite clip directly, cutting the attack short.
void TUnit::biteRule() {
    if (player.frame > kBiteFrom && player.frame < kBiteTo) {
        const EGECircle2f bite{position.x + direction.x * mgr->parms.biteOffset.value,
                               position.y + direction.y * mgr->parms.biteOffset.value, mgr->parms.biteRadius.value};
        for (Zibbet::TUnit& u : mgr->flock->units)
            if (!u.vanished && !bite.isOut(u.position) && u.vanish()) ++biteCount;
    }
    if (std::floor(player.frame) == kBiteTo && biteCount == 0) startAnim(kMissedBite);
}

void TUnit::steer(bool zPressed) {
    const QUTGamePad::StickState& stick = pad->getSubStick();
    // While a clip winds down, input is ignored and standing is requested, since that call is what
    // notices the end and clears the lock.
    if (locked) {
        want(kStand);
    } else if (zPressed) {
        if (anim == kBite)
            biteRule();
        else
            want(kBite);
    } else if (stick.y > kStick) {
        if (anim == kWalk)
            walk(stick.y * speed);
        else
            want(kWalk);
    } else {
        want(std::fabs(stick.x) > kStick ? kTurn : kStand);
        // The stick is tested again because the turn clip may still be winding down after release,
        // and the unit must not keep rotating then.
        if (anim == kTurn && std::fabs(stick.x) > kStick) turn(stick.x * mgr->parms.turnRate.value);
    }
}

void TUnit::stepState(bool zPressed) {
    switch (state) {
    case kWaiting:
        settle();
        if (countDown()) setState(kTurning);
        break;
    case kTurning: {
        // The angle left to turn, wrapped into -pi to pi so the unit takes the short way round.
        // Headings of 3.0 and -3.0 differ by 6.0, which wraps to about -0.28.
        float d = std::atan2(direction.y, direction.x) - std::atan2(targetDirection.y, targetDirection.x);
        while (d >= kPi) d -= 2.0f * kPi;
        while (d < -kPi) d += 2.0f * kPi;
        // About 5.6 degrees counts as facing the target. With a turn rate of 0.05 a step is about
        // 2.9 degrees, so it can't jump across this window.
        if (std::fabs(d) < kPi / 32.0f) {
            setState(kWalking);
            break;
        }
        want(locked ? kStand : kTurn);
        if (anim == kTurn && !locked) turn((d > 0.0f ? 1.0f : -1.0f) * mgr->parms.turnRate.value);
        break;
    }
    case kWalking:
        if (!countDown()) {
            want(locked ? kStand : kWalk);
            // settle() can take several frames, so this branch needs countDown() to stay true once
            // the time is up. Prey is looked for only after the unit stands, which lets the bite
            // start without delay.
            if (anim == kWalk) walk(locked ? kLockedWalk * speed : speed);
        } else if (settle()) {
            setState(preyAhead() ? kAttacking : kTurning);
        }
        break;
    case kAttacking:
        if (anim == kBite && player.isFinished()) {
            setState(kTurning);
            break;
        }
        if (anim == kMissedBite && player.isFinished()) {
            setState(kTurning);
            break;
        }
        if (locked) {
            want(kStand);
        } else if (anim == kBite) {
            biteRule();
        } else if (anim != kMissedBite) {
            want(kBite);
        }
        break;
    case kEntering:
    case kLeaving:
        // Walks at full speed even when locked or still changing clips, so that entering and
        // leaving always make progress.
        want(locked ? kStand : kWalk);
        walk(speed);
        break;
    case kSteered:
        if (countDown()) {
            setState(kLeaving);
            break;
        }
        steer(zPressed);
        break;
    default: break;
    }
}

void TUnit::keepInPlace() {
    const EGEBox2f& visible = mgr->area->visible;
    if (state == kLeaving) {
        // A leaving unit is not clamped, as it has to cross the edge before it can be hidden.
        if (!isActive() || visible.isOutCircle(position, cullRadius)) setState(kHidden);
    } else if (state == kEntering) {
        if (visible.isInCircle(position, cullRadius)) setState(kWalking);
    } else if (state != kHidden) {
        visible.clampIn(position, cullRadius);
    }
}

void TUnit::update() {
    if (state == kHidden) return;
    const bool zPressed = pad && (pad->getTrigger() & PC_PAD_Z);
    const bool tilted = pad && pad->getSubStick().value > kStick;
    // Pad input is ignored while entering or leaving, so it can't interrupt either one.
    if (state != kEntering && state != kLeaving && pad && (tilted || zPressed)) {
        // Every frame of input restarts the pad's time; this frame's steering
        // runs even when it has just run out.
        setState(kSteered);
        if (countDown()) setState(kLeaving);
        steer(zPressed);
    } else {
        stepState(zPressed);
    }
    // Runs after all movement, so no step leaves the unit outside. The player advances afterwards,
    // so the bite rules see the frame reached in the previous update.
    keepInPlace();
    player.advance();
}

// ---- the manager ----

void TMgr::loadResource(QKRArchive* archive) {
    folder.load(archive);
    void* text = archive ? archive->getResource("param/param_derede.txt") : nullptr;
    // Without the text file the parameters keep the values they already have.
    if (!text) return;
    RamStream stream(text, archive->getResSize(text));
    stream.mode = STREAM_MODE_TEXT;
    stream.tabDepth = 0;
    parms.readChecked(stream);
}

void TMgr::create(const SceneArea* area_, Zibbet::TMgr* flock_) {
    area = area_;
    flock = flock_;
    // Needs the area set above, and the model below needs loadResource() to have run. The flock is
    // held by pointer and read during walks and bites, so it must outlive this use.
    unit.init(this);
    unit.model = makeSceneModel(folder.modelData);
}

} // namespace qil::title::Derede
